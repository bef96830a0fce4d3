/*
 * Builds the code that Fail stores, replacing whatever code the context already held.
 */
#include "math/ac/Functions/EvaluationContext.h"

#include "core/common/ReturnCode/ReturnCode.h"
#include "math/ac/Compiler/Error/AccErrors.h"

void ZorAcEvaluationContext::Fail(uint64_t siteId, uint32_t code, const char16_t* functionName)
{
    rc_ = ZorRcNew(siteId, ZorErrAcEvaluation, code, functionName);
}
