/*
 * Drives compilation from a source factory. CompileSources walks the factory's cursor and hands
 * each source to CompileSource, stopping at the first return code or at cancellation.
 * CompileSource tokenizes the text, parses the tokens into one operation tree, and resolves that
 * tree into context.result against context.map.
 */
#include "math/ac/Interface/AcInterface.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/GenericOperations/AccOperationsParser.h"
#include "math/ac/Compiler/LinearInput/AccLinearParser.h"
#include "math/ac/Resolution/GAResolver/AcGAResolver.h"

namespace {

constexpr uint64_t kSiteCancelled = 0xc30e9606f09b4f77;
constexpr uint64_t kSiteNoTokens = 0x70b61fc97cab0b26;
constexpr uint64_t kSiteNoRoot = 0x3a90e0a94d8d628a;

} // namespace

CZorPtr<IZorRc> CompileSources(ZorAcCompileContext& context, IZorAcSourceFactory* sources)
{
    // A null factory is traced but counts as nothing to compile, unlike a factory without a
    // cursor, which fails.
    if (!sources) {
        ZOR_TRACE();
        return nullptr;
    }
    CZorPtr<IZorAcSourceCursor> cursor;
    sources->GetCursor(cursor);
    if (!cursor) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("AcInterface.cpp:NoCursor"), ZorErrInvalidCall);
    }
    for (;;) {
        // The break flag is checked before each source is fetched, the first one included.
        if (context.breakFlag && context.breakFlag->IsSet())
            return ZorRcNew(kSiteCancelled, ZorErrCancelled, 0);
        bool more = false;
        CZorPtr<IZorBase> source;
        CZorPtr<IZorString> text;
        if (auto rc = cursor->Next(more, source, text))
            return rc;
        if (!more)
            return nullptr;
        if (auto rc = CompileSource(context, source.Get(), text.Get()))
            return rc;
    }
}

CZorPtr<IZorRc> CompileSource(ZorAcCompileContext& context, IZorBase* source, IZorString* text)
{
    // A null text is traced and compiled as the empty string.
    CZorPtr<IZorString> scanned(text);
    if (!scanned) {
        ZOR_TRACE();
        scanned = XZorString::Of(u"");
    }
    CZorPtr<IZorArrayV> tokens;
    if (auto rc = TokenizeSource(source, scanned.Get(), tokens))
        return rc;
    if (!tokens) {
        ZOR_TRACE();
        return ZorRcNew(kSiteNoTokens, ZorErrInvalidCall, 0);
    }
    // A source with no tokens compiles to nothing and succeeds without needing context.map.
    if (tokens->GetCount() == 0)
        return nullptr;
    CZorPtr<IZorAccGOperation> root;
    if (auto rc = ParseOperations(tokens.Get(), root))
        return rc;
    if (!root) {
        ZOR_TRACE();
        return ZorRcNew(kSiteNoRoot, ZorErrInvalidCall, 0);
    }
    // The map is checked only after parsing, so tokenizing and parsing errors surface even when
    // the map is missing.
    if (!context.map) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("AcInterface.cpp:NoMap"), ZorErrInvalidCall);
    }
    return CZorAcGAResolver::ResolveOperation(root.Get(), context.map.Get(), context.result);
}
