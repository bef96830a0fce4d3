/*
 * Implements the unknown real, a leaf with a fixed structure value. Every evaluation fails with
 * the unknown-value code under its own name and returns 0.
 */
#include "math/ac/Functions/Atomic/Real/AcrUnknown.h"

#include "core/common/Values/String.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"

namespace {

constexpr const char16_t* kName = u"System.Unknown";

} // namespace

CZorAcrUnknown::CZorAcrUnknown() noexcept
{
    SetStructure(kClassId, 10);
}

void CZorAcrUnknown::Text(CZorPtr<IZorString>& out)
{
    out = XZorString::Of(kName);
}

double CZorAcrUnknown::Evaluate(ZorAcEvaluationContext& context)
{
    // Each call makes a new code through Fail, so no two failures share one code object.
    context.Fail(kEvaluationSite, ZorAccErrorCode::kUnknownValue, kName);
    return 0;
}

void CZorAcrUnknown::Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out)
{
    ZorAcLeafDerivative(AsBase(), variable, out);
}
