/*
 * Provides the shared block helpers. Zeros fills a builder of the given count and freezes it into
 * a settable block, Take queries the given object for the settable interface, and WriteBody
 * serializes through the block's own streamable interface.
 */
#include "numerics/Algebra/LinearAlgebra/MatrixBlock.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Values/Blocks/BlockBuilders.h"

namespace ZorLabMatrixBlock {

CZorPtr<IZorBlockRealM> Zeros(uint64_t count)
{
    XZorBlockRealM::Builder b;
    XZorBlockRealM::New(b, count);
    CZorPtr<IZorBlockRealM> block;
    XZorBlockReal::FreezeM(b, block);
    return block;
}

CZorPtr<IZorBlockRealM> Take(IZorBase* block)
{
    auto taken = CZorPtr<IZorBlockRealM>::Query(block);
    if (!taken) {
        ZOR_TRACE();
        // The empty block keeps block_ non-null, so later Get and GetCount calls still have an
        // object to reach.
        taken = Zeros(0);
    }
    return taken;
}

CZorPtr<IZorRc> WriteBody(IZorDataStreamO& out, IZorBlockRealM* block)
{
    // Blocks given from outside may be foreign implementations without a body.
    const auto streamable = CZorPtr<IZorDataStreamable>::Query(block);
    if (!streamable)
        return ZorRcNew(ZOR_SITE("MatrixBlock.cpp:WriteBody.NotStreamable"), ZorErrInvalidCall);
    return streamable->Serialize(out);
}

} // namespace ZorLabMatrixBlock
