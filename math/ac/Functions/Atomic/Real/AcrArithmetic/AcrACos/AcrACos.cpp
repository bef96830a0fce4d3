/*
 * Arc cosine of a real function. MakeACos folds an absent argument and any constant, setting a
 * code for constants outside [-1, 1]. Nodes evaluate through Apply, which fails the context in the
 * same case. Chain builds the derivative from the product, sum and power factories.
 */
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrACos/AcrACos.h"

#include "core/common/Object/Tracer.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrPower/AcrPower.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrProduct/AcrProduct.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrSum/AcrSum.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrValueList.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"

#include <cmath>

namespace {

constexpr uint64_t kDomainSite = 0x75a9c1020f23d11c;

// Written so that NaN passes: it is neither above 1 nor below -1.
bool OutsideDomain(double value)
{
    return value > 1 || value < -1;
}

} // namespace

double CZorAcrACos::Apply(double value, ZorAcEvaluationContext& context)
{
    if (OutsideDomain(value)) {
        // After failing the context, 0 is returned as a placeholder value.
        context.Fail(kDomainSite, ZorAccErrorCode::kInvalidArgument, kText);
        return 0;
    }
    return std::acos(value);
}

// No shortcut for a zero d: the product factory folds the zero factor.
void CZorAcrACos::Chain(IZorAcrValue* d, CZorPtr<IZorAcrValue>& out)
{
    // w = 1 + (-1)·u·u, and the result is (-1·w^0.5·d)·w^-1 = -d/sqrt(w). With w = 0.75:
    // 0.866/0.75 = 1.1547 = 1/0.866.
    IZorAcrValue* u = Arg();
    const auto minusOne = ZorAcMakeRealConstant(-1);
    CZorPtr<IZorAcrValue> square;
    MakeProduct(u, u, square);
    CZorPtr<IZorAcrValue> negatedSquare;
    MakeProduct(minusOne.Get(), square.Get(), negatedSquare);
    CZorPtr<IZorAcrValue> w;
    MakeSum(ZorAcMakeRealConstant(1).Get(), negatedSquare.Get(), w);
    CZorPtr<IZorAcrValue> root;
    MakePower(w.Get(), 0.5, true, root);
    CZorPtr<IZorAcrValue> numerator;
    MakeProductOfList(ZorAcrArrayOf({minusOne.Get(), root.Get(), d}).Get(), numerator);
    CZorPtr<IZorAcrValue> reciprocal;
    MakePower(w.Get(), -1, true, reciprocal);
    MakeProduct(numerator.Get(), reciprocal.Get(), out);
}

void MakeACos(IZorAcrValue* argument, uint32_t& code, CZorPtr<IZorAcrValue>& out)
{
    code = 0;
    if (!argument) {
        // An absent real function is zero, here as everywhere; a node over
        // nothing would have nothing to evaluate.
        ZOR_TRACE();
        // acos(0) is pi/2, about 1.5708.
        out = ZorAcMakeRealConstant(std::acos(0.0));
        return;
    }
    if (const auto constant = CZorPtr<IZorAcrConstant>::Query(argument)) {
        const double c = constant->Value();
        // c = 2 sets kInvalidArgumentValue and gives zero; c = 0.5 folds to about 1.0472; a NaN
        // constant folds to NaN.
        if (OutsideDomain(c)) {
            code = ZorAccErrorCode::kInvalidArgumentValue;
            out = ZorAcMakeZeroConstant();
            return;
        }
        out = ZorAcMakeRealConstant(std::acos(c));
        return;
    }
    // Only here, with the Key, is a node made; its argument is present and not constant.
    out = ZorNew<CZorAcrACos>(CZorAcrACos::Key(), argument);
}
