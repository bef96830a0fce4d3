// The check every Math procedure makes of what its factory built.
#pragma once

#include "math/ac/Functions/AcValues.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"

#include <cmath>

// False for a real constant that is NaN or infinite: the factories fold
// without checking their results (Math.Exp(710), Math.Sqrt(-1)), and such a
// constant would otherwise enter the model silently. Anything else is true.
inline bool ZorAcIsFiniteResult(IZorAcrValue* result)
{
    const auto constant = CZorPtr<IZorAcrConstant>::Query(result);
    return !constant || std::isfinite(constant->Value());
}
