/*
 * Implements the fixed-exponent power node. Construction derives a structure hash from the
 * exponent bits and the base. Rebuild and every derivative go back through MakePower, so results
 * stay normalised. Evaluate runs the base first and then Apply. Ordering compares exponents before
 * bases.
 */
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrPower/AcrPower.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Values/String.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrProduct/AcrProduct.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrValueList.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/NodeMemo.h"

#include <bit>
#include <cmath>
#include <utility>

CZorAcrPower::CZorAcrPower(Key, IZorAcrValue* base, double exponent) : exponent_(exponent), base_(base)
{
    // Adding the exponent's bit pattern gives x² and x³ different hashes. The cost is the base's
    // cost plus 23.8 for the pow call.
    SetStructure(kClassId + std::bit_cast<uint64_t>(exponent) + ZorComparable::Hash(base), base->Cost() + 23.8);
}

void CZorAcrPower::Operands(CZorPtr<IZorArray>& out)
{
    // A new one-element array is built on each call.
    out = ZorAcrArrayOf({base_.Get()});
}

void CZorAcrPower::Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out)
{
    // Null operands count as zero elements. The base then stays absent, and MakePower returns the
    // zero constant for it.
    const uint64_t count = operands ? operands->GetCount() : 0;
    if (count != 1)
        ZOR_TRACE();
    CZorPtr<IZorAcrValue> base;
    if (count > 0)
        base = ZorArrayGetAs<IZorAcrValue>(operands, 0);
    CZorPtr<IZorAcrValue> rebuilt;
    MakePower(base.Get(), exponent_, true, rebuilt);
    out = std::move(rebuilt);
}

void CZorAcrPower::Text(CZorPtr<IZorString>& out)
{
    CZorPtr<CZorString> b;
    XZorString::New(b);
    // An exponent of 0.5 prints as "**[0.5]".
    XZorString::Format(b, u"**[%.*g]", 16, exponent_);
    XZorString::Freeze(b, out);
}

double CZorAcrPower::Evaluate(ZorAcEvaluationContext& context)
{
    const double value = base_->Evaluate(context);
    // A failure inside the base stops here, before pow is called.
    if (context.Failed())
        return 0;
    return Apply(value, exponent_, context);
}

double CZorAcrPower::Apply(double value, double exponent, ZorAcEvaluationContext& context)
{
    const double result = std::pow(value, exponent);
    if (std::isfinite(result))
        return result;
    context.Fail(kEvaluationSite, ZorAccErrorCode::kInvalidArgument, u"Math.Power");
    return 0;
}

void CZorAcrPower::Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out)
{
    // The memo is keyed by the derivative operation, this node and the variable. The lambda
    // computes the result only when the memo supplies none.
    ZorAcMemoized(ZorAcMemoOperation::kDerivative, AsBase(), variable, nullptr, out,
                  [&](CZorPtr<IZorAcrValue>& result) {
                      // The node is itself the variable being differentiated by, so the derivative
                      // is 1.
                      if (ZorComparable::Compare(AsBase(), variable) == 0) {
                          result = ZorAcMakeRealConstant(1);
                          return;
                      }
                      CZorPtr<IZorAcrValue> d;
                      base_->Derivative(variable, d);
                      // A base that does not depend on the variable makes the whole derivative
                      // zero without building n·u^(n-1).
                      if (ZorAcIsZeroConstant(d.Get())) {
                          result = ZorAcMakeZeroConstant();
                          return;
                      }
                      CZorPtr<IZorAcrValue> lowered;
                      // Power rule: for u³ this builds u², then the list [3, u², u'].
                      MakePower(base_.Get(), exponent_ - 1, true, lowered);
                      const auto factors =
                          ZorAcrArrayOf({ZorAcMakeRealConstant(exponent_).Get(), lowered.Get(), d.Get()});
                      // The product factory folds the constants. For u = x with u' = 1, the 1
                      // disappears and 3·x² is left.
                      MakeProductOfList(factors.Get(), result);
                  });
}

int64_t CZorAcrPower::CompareSameClass(CZorObject& other)
{
    auto& theirs = static_cast<CZorAcrPower&>(other);
    if (exponent_ > theirs.exponent_)
        return 1;
    if (exponent_ < theirs.exponent_)
        return -1;
    return ZorComparable::Compare(base_.Get(), theirs.base_.Get());
}

void MakePower(IZorAcrValue* base, double exponent, bool splitProducts, CZorPtr<IZorAcrValue>& out)
{
    // Asked anew, so that an object that is no real function counts as
    // absent, like an absent base.
    const auto real = CZorPtr<IZorAcrValue>::Query(base);
    // This test comes before the exponent tests, so a zero base with exponent 0 gives 0, not 1.
    if (ZorAcIsZeroConstant(real.Get())) {
        out = ZorAcMakeZeroConstant();
        return;
    }
    if (exponent == 0) {
        out = ZorAcMakeRealConstant(1);
        return;
    }
    if (exponent == 1) {
        out = real;
        return;
    }
    if (splitProducts) {
        // (x·y)² becomes x²·y². Each factor goes through the same rules, so (x²·y)³ becomes x⁶·y³.
        if (const auto product = CZorPtr<IZorAcrProduct>::Query(real)) {
            CZorPtr<IZorArray> factors;
            product->Factors(factors);
            ZorAcrValueList powers = ZorAcrValuesOf(factors.Get());
            for (auto& factor : powers) {
                CZorPtr<IZorAcrValue> power;
                MakePower(factor.Get(), exponent, true, power);
                factor = std::move(power);
            }
            MakeProductOfList(ZorAcrArrayOf(powers).Get(), out);
            return;
        }
    }
    // Exponents multiply: (x²)³ becomes x⁶. The recursive call applies the rules again to the
    // combined exponent, so (x²)^0.5 reaches rule 3 and gives x.
    if (const auto power = CZorPtr<IZorAcrPower>::Query(real)) {
        CZorPtr<IZorAcrValue> inner;
        power->Base(inner);
        MakePower(inner.Get(), power->Exponent() * exponent, true, out);
        return;
    }
    if (const auto constant = CZorPtr<IZorAcrConstant>::Query(real)) {
        // Example: constant 4 with exponent -0.5 folds to the constant 0.5.
        out = ZorAcMakeRealConstant(std::pow(constant->Value(), exponent));
        return;
    }
    out = ZorNew<CZorAcrPower>(CZorAcrPower::Key(), real.Get(), exponent);
}
