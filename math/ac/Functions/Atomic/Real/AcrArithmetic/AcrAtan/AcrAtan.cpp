/*
 * Arc tangent of a real function. MakeATan folds an absent argument to zero and a constant to its
 * atan. Nodes apply std::atan with no domain check, since every real is allowed. Chain builds the
 * derivative d/(u²+1) from the factories.
 */
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrAtan/AcrAtan.h"

#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrPower/AcrPower.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrProduct/AcrProduct.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrSum/AcrSum.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"

#include <cmath>

double CZorAcrAtan::Apply(double value, ZorAcEvaluationContext&)
{
    return std::atan(value);
}

void CZorAcrAtan::Chain(IZorAcrValue* d, CZorPtr<IZorAcrValue>& out)
{
    // A zero d gives zero at once, building no terms.
    if (ZorAcIsZeroConstant(d)) {
        out = ZorAcMakeZeroConstant();
        return;
    }
    IZorAcrValue* u = Arg();
    CZorPtr<IZorAcrValue> square;
    MakeProduct(u, u, square);
    CZorPtr<IZorAcrValue> denominator;
    MakeSum(square.Get(), ZorAcMakeRealConstant(1).Get(), denominator);
    CZorPtr<IZorAcrValue> reciprocal;
    // For u = 1: denominator 2, reciprocal 0.5, so the result is d·0.5.
    MakePower(denominator.Get(), -1, true, reciprocal);
    MakeProduct(d, reciprocal.Get(), out);
}

void MakeATan(IZorAcrValue* argument, CZorPtr<IZorAcrValue>& out)
{
    if (!argument) {
        // An absent argument reads as 0 and atan(0) is 0, so the zero constant is returned.
        out = ZorAcMakeZeroConstant();
        return;
    }
    if (const auto constant = CZorPtr<IZorAcrConstant>::Query(argument)) {
        out = ZorAcMakeRealConstant(std::atan(constant->Value()));
        return;
    }
    out = ZorNew<CZorAcrAtan>(CZorAcrAtan::Key(), argument);
}
