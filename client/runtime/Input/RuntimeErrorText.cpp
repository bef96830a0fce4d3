/*
 * Gives the runtime's own error keys their desktop texts, and builds and recognizes failures
 * raised under the formula evaluation error id with one of those keys as extended code.
 */
#include "client/runtime/Input/RuntimeErrorText.h"

#include "core/common/ReturnCode/ReturnCode.h"
#include "math/ac/Compiler/Error/AccErrors.h"

CZorPtr<IZorString> QmrtRuntimeErrorText(uint64_t key)
{
    const char16_t* text = nullptr;
    switch (key) {
    case kQmrtErrSymbolQuoteNotFound:
        text = u"Symbol quote not found";
        break;
    case kQmrtErrNoModels:
        text = u"No models found";
        break;
    case kQmrtErrNotEnoughHistory:
        text = u"Not enough historical data";
        break;
    case kQmrtErrSolutionsExceedMemory:
        text = u"The solutions per model do not fit in this computer's memory.\r\n"
               u"Lower \"Optimization time\" on the strategy's Settings tab";
        break;
    default:
        // Any other key, a formula compiler key included, gets null rather than a generic text.
        return nullptr;
    }
    return XZorString::Of(text);
}

CZorPtr<IZorRc> QmrtRuntimeErrorNew(uint64_t site, uint64_t key, const char16_t* note)
{
    return ZorRcNew(site, ZorErrAcEvaluation, key, note);
}

bool QmrtIsMemoryRefusal(IZorRc* error)
{
    const auto ex = CZorPtr<IZorRcEx>::Query(error);
    // Both the error id and the extended code must match, so a different error that carries the
    // same key is not taken as a memory refusal.
    return ex && ex->GetErrorId() == ZorErrAcEvaluation && ex->GetExtCode() == kQmrtErrSolutionsExceedMemory;
}
