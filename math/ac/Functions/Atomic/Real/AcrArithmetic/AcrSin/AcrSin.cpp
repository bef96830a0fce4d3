/*
 * Handles sines. Apply returns std::sin and records no failure. Chain gives the derivative factor
 * d·cos u. MakeSin returns zero for an absent argument and folds constants.
 */
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrSin/AcrSin.h"

#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrCos/AcrCos.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrProduct/AcrProduct.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"

#include <cmath>

double CZorAcrSin::Apply(double value, ZorAcEvaluationContext&)
{
    return std::sin(value);
}

void CZorAcrSin::Chain(IZorAcrValue* d, CZorPtr<IZorAcrValue>& out)
{
    // A zero derivative skips building the cosine.
    if (ZorAcIsZeroConstant(d)) {
        out = ZorAcMakeZeroConstant();
        return;
    }
    CZorPtr<IZorAcrValue> cosine;
    MakeCos(Arg(), cosine);
    MakeProduct(d, cosine.Get(), out);
}

void MakeSin(IZorAcrValue* argument, CZorPtr<IZorAcrValue>& out)
{
    if (!argument) {
        out = ZorAcMakeZeroConstant();
        return;
    }
    if (const auto constant = CZorPtr<IZorAcrConstant>::Query(argument)) {
        // A constant folds, for example sin 0 becomes the constant 0.
        out = ZorAcMakeRealConstant(std::sin(constant->Value()));
        return;
    }
    out = ZorNew<CZorAcrSin>(CZorAcrSin::Key(), argument);
}
