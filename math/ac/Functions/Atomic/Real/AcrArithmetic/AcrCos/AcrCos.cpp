/*
 * Computes the cosine of a real function through the shared elementary-function template. Apply
 * gives the value, Chain gives the chain-rule product, and MakeCos folds absent and constant
 * arguments before it builds a node.
 */
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrCos/AcrCos.h"

#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrProduct/AcrProduct.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrSin/AcrSin.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"

#include <cmath>

double CZorAcrCos::Apply(double value, ZorAcEvaluationContext&)
{
    return std::cos(value);
}

void CZorAcrCos::Chain(IZorAcrValue* d, CZorPtr<IZorAcrValue>& out)
{
    // A zero argument derivative gives the zero constant at once, without building sin u.
    if (ZorAcIsZeroConstant(d)) {
        out = ZorAcMakeZeroConstant();
        return;
    }
    CZorPtr<IZorAcrValue> sine;
    MakeSin(Arg(), sine);
    CZorPtr<IZorAcrValue> negated;
    MakeProduct(sine.Get(), ZorAcMakeRealConstant(-1).Get(), negated);
    MakeProduct(d, negated.Get(), out);
}

void MakeCos(IZorAcrValue* argument, CZorPtr<IZorAcrValue>& out)
{
    if (!argument) {
        // An absent argument reads as zero, and cos 0 = 1.
        out = ZorAcMakeRealConstant(1);
        return;
    }
    if (const auto constant = CZorPtr<IZorAcrConstant>::Query(argument)) {
        out = ZorAcMakeRealConstant(std::cos(constant->Value()));
        return;
    }
    out = ZorNew<CZorAcrCos>(CZorAcrCos::Key(), argument);
}
