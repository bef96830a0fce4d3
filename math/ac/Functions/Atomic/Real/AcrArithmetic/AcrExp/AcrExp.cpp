/*
 * Computes the exponential of a real function through the shared elementary template. It has a
 * range-checked Apply, a chain rule that reuses the node, and a factory that folds constants and
 * cancels exp of ln.
 */
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrExp/AcrExp.h"

#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrLn/AcrLn.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrProduct/AcrProduct.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"

#include <cmath>

namespace {

constexpr uint64_t kOverflowSite = 0x1a7a66f55192706e;
constexpr double kLimit = 700;
// What an overflowing exponential answers beside its failure.
constexpr double kOverflowValue = 1e99;

} // namespace

double CZorAcrExp::Apply(double value, ZorAcEvaluationContext& context)
{
    // Example: -800 gives exactly 0 and never calls std::exp. 800 fails the context at this site
    // and returns kOverflowValue beside the failure.
    if (value < -kLimit)
        return 0;
    if (value > kLimit) {
        context.Fail(kOverflowSite, ZorAccErrorCode::kOverflow, kText);
        return kOverflowValue;
    }
    return std::exp(value);
}

void CZorAcrExp::Chain(IZorAcrValue* d, CZorPtr<IZorAcrValue>& out)
{
    if (ZorAcIsZeroConstant(d)) {
        out = ZorAcMakeZeroConstant();
        return;
    }
    // d/dv exp u = u'·exp u, and this node is exp u, so no new exponential is built.
    MakeProduct(d, this, out);
}

void MakeExp(IZorAcrValue* argument, CZorPtr<IZorAcrValue>& out)
{
    if (!argument) {
        out = ZorAcMakeRealConstant(1);
        return;
    }
    if (const auto constant = CZorPtr<IZorAcrConstant>::Query(argument)) {
        out = ZorAcMakeRealConstant(std::exp(constant->Value()));
        return;
    }
    // Example: exp(ln(x + 1)) returns the x + 1 node itself, with no check on its domain.
    if (const auto logarithm = CZorPtr<IZorAcrLn>::Query(argument)) {
        CZorPtr<IZorAcrValue> inner;
        logarithm->Argument(inner);
        out = std::move(inner);
        return;
    }
    out = ZorNew<CZorAcrExp>(CZorAcrExp::Key(), argument);
}
