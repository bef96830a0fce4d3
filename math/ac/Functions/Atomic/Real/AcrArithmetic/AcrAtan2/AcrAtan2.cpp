/*
 * Builds, evaluates and differentiates atan2(y, x) nodes over two real functions. MakeATan2 is the
 * only way in: it fills in absent operands, folds two constants and otherwise builds a
 * CZorAcrAtan2 through the private key. Rebuild sends edited operands back through that same
 * factory, so a rebuilt node folds exactly as a fresh one would. Derivative builds a new
 * expression from the product, sum and power factories and memoizes it per variable.
 */
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrAtan2/AcrAtan2.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Values/String.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrPower/AcrPower.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrProduct/AcrProduct.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrSum/AcrSum.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrValueList.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/NodeMemo.h"

#include <cmath>
#include <utility>

CZorAcrAtan2::CZorAcrAtan2(Key, IZorAcrValue* y, IZorAcrValue* x) : y_(y), x_(x)
{
    // The hash is the class id plus both operand hashes. The sum is symmetric, so atan2(a, b) and
    // atan2(b, a) share a hash, and only CompareSameClass, which looks at y first, tells them
    // apart. The cost adds a fixed own cost to both operands' costs.
    SetStructure(kClassId + ZorComparable::Hash(y) + ZorComparable::Hash(x), y->Cost() + x->Cost() + 6);
}

void CZorAcrAtan2::Operands(CZorPtr<IZorArray>& out)
{
    out = ZorAcrArrayOf({y_.Get(), x_.Get()});
}

void CZorAcrAtan2::Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out)
{
    // A null array counts as empty: nothing is read, both operands stay absent, and MakeATan2
    // answers the zero constant with two traces.
    const uint64_t count = operands ? operands->GetCount() : 0;
    if (count != 2)
        ZOR_TRACE();
    CZorPtr<IZorAcrValue> y;
    CZorPtr<IZorAcrValue> x;
    if (count > 0)
        y = ZorArrayGetAs<IZorAcrValue>(operands, 0);
    if (count > 1)
        x = ZorArrayGetAs<IZorAcrValue>(operands, 1);
    CZorPtr<IZorAcrValue> rebuilt;
    MakeATan2(y.Get(), x.Get(), rebuilt);
    out = std::move(rebuilt);
}

void CZorAcrAtan2::Text(CZorPtr<IZorString>& out)
{
    out = XZorString::Of(u"Math.Atan2");
}

double CZorAcrAtan2::Evaluate(ZorAcEvaluationContext& context)
{
    const double y = y_->Evaluate(context);
    // A failure in y returns before x is evaluated, so x never runs in a context that has already
    // failed.
    if (context.Failed())
        return 0;
    const double x = x_->Evaluate(context);
    if (context.Failed())
        return 0;
    return std::atan2(y, x);
}

void CZorAcrAtan2::Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out)
{
    ZorAcMemoized(ZorAcMemoOperation::kDerivative, AsBase(), variable, nullptr, out,
                  [&](CZorPtr<IZorAcrValue>& result) {
                      // Differentiating by the node itself gives 1, before any operand is
                      // differentiated.
                      if (ZorComparable::Compare(AsBase(), variable) == 0) {
                          result = ZorAcMakeRealConstant(1);
                          return;
                      }
                      // No shortcut for zero derivatives: the product and sum
                      // factories fold zero factors and terms away.
                      IZorAcrValue* y = y_.Get();
                      IZorAcrValue* x = x_.Get();
                      CZorPtr<IZorAcrValue> dy;
                      // Worked example: y = v and x = constant 1 give dy = 1 and dx = 0. The
                      // expression built then has the value (1·1 - v·0) / (1·1 + v·v) = 1/(1 +
                      // v²), the derivative of atan v.
                      y->Derivative(variable, dy);
                      CZorPtr<IZorAcrValue> dx;
                      x->Derivative(variable, dx);
                      CZorPtr<IZorAcrValue> minusYdx;
                      // -y·dx is built as one product list of -1, dx and y rather than as a
                      // separate negation.
                      MakeProductOfList(ZorAcrArrayOf({ZorAcMakeRealConstant(-1).Get(), dx.Get(), y}).Get(),
                                        minusYdx);
                      CZorPtr<IZorAcrValue> xdy;
                      MakeProductOfList(ZorAcrArrayOf({dy.Get(), x}).Get(), xdy);
                      CZorPtr<IZorAcrValue> numerator;
                      MakeSum(minusYdx.Get(), xdy.Get(), numerator);
                      CZorPtr<IZorAcrValue> xx;
                      MakeProduct(x, x, xx);
                      CZorPtr<IZorAcrValue> yy;
                      MakeProduct(y, y, yy);
                      CZorPtr<IZorAcrValue> radius;
                      MakeSum(xx.Get(), yy.Get(), radius);
                      CZorPtr<IZorAcrValue> reciprocal;
                      MakePower(radius.Get(), -1, true, reciprocal);
                      MakeProduct(numerator.Get(), reciprocal.Get(), result);
                  });
}

int64_t CZorAcrAtan2::CompareSameClass(CZorObject& other)
{
    auto& theirs = static_cast<CZorAcrAtan2&>(other);
    if (const int64_t order = ZorComparable::Compare(y_.Get(), theirs.y_.Get()))
        return order;
    return ZorComparable::Compare(x_.Get(), theirs.x_.Get());
}

int64_t CZorAcrAtan2::CompareOtherClass(IZorClassId* other)
{
    return other ? ZorComparable::CompareUnsigned(kClassId, other->GetClassId()) : 1;
}

void MakeATan2(IZorAcrValue* y, IZorAcrValue* x, CZorPtr<IZorAcrValue>& out)
{
    if (!y) {
        ZOR_TRACE();
        if (!x)
            ZOR_TRACE();
        out = ZorAcMakeZeroConstant();
        return;
    }
    if (!x) {
        // An absent real function is zero; a node over nothing would have
        // nothing to evaluate.
        ZOR_TRACE();
        // Example: y = constant 3 with x absent recurs with x = 0 and folds to the constant
        // atan2(3, 0), that is pi/2.
        MakeATan2(y, ZorAcMakeZeroConstant().Get(), out);
        return;
    }
    const auto cy = CZorPtr<IZorAcrConstant>::Query(y);
    const auto cx = CZorPtr<IZorAcrConstant>::Query(x);
    if (cy && cx) {
        const double vy = cy->Value();
        const double vx = cx->Value();
        // The exact-zero test is also true for -0.0, so every pair of signed zeros folds to the
        // zero constant rather than to the platform's atan2 of that pair.
        out = vy == 0 && vx == 0 ? ZorAcMakeZeroConstant() : ZorAcMakeRealConstant(std::atan2(vy, vx));
        return;
    }
    out = ZorNew<CZorAcrAtan2>(CZorAcrAtan2::Key(), y, x);
}
