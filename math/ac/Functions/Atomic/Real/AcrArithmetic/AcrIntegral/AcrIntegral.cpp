/*
 * Approximates a definite integral by the trapezoid rule over a fixed number of equally spaced
 * samples of a body that depends on a bound real proxy. Evaluation writes each sample point into
 * the proxy and then evaluates the body, so the body sees the variable only through that shared
 * proxy. Hash and comparison rebind the body onto one placeholder proxy, so integrals that differ
 * only in their bound variable compare equal. Rebuild and Derivative rebind onto a fresh proxy, so
 * a new node never shares its bound variable with the old one. MakeIntegral filters all inputs
 * before any node is built.
 */
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrIntegral/AcrIntegral.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/String.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrValueList.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/NodeMemo.h"
#include "math/ac/Optimization/AcOptimization.h"

#include <utility>

namespace {

// body moved from one variable onto another; the body itself when it
// neither is nor contains from (moved is then false).
CZorPtr<IZorAcFunction> Rebind(IZorAcFunction* body, IZorAcFunction* from, IZorAcFunction* to, bool* moved = nullptr)
{
    // moved starts true and is cleared only when neither the whole-body match nor the substitution
    // changed anything.
    if (moved)
        *moved = true;
    if (body && ZorComparable::Compare(body, from) == 0)
        return CZorPtr<IZorAcFunction>(to);
    CZorPtr<IZorAcFunction> replaced;
    // A null replaced result is read as no occurrence of from inside body.
    SubstituteFunction(body, from, to, replaced);
    if (replaced)
        return replaced;
    if (moved)
        *moved = false;
    return CZorPtr<IZorAcFunction>(body);
}

CZorPtr<IZorAcrProxy> Placeholder()
{
    return ZorAcMakeStdRealProxy(CZorAcrIntegral::kClassId);
}

CZorPtr<IZorAcrProxy> FreshVariable()
{
    return CZorPtr<IZorAcrProxy>(ZorNew<CZorAcrProxy>(u"Integral").Get());
}

double IntegralCost(IZorAcrValue* body, IZorAcrValue* lower, IZorAcrValue* upper, uint64_t points)
{
    const auto n = static_cast<double>(points);
    // The body is counted once per sample. Example: 5 points, body cost 2 and each limit cost 1
    // give 1 + 1 + 5 × 2 + 5 + 1 = 18.
    return lower->Cost() + upper->Cost() + n * body->Cost() + n + 1;
}

uint64_t IntegralHash(IZorAcrValue* body, IZorAcrProxy* variable, IZorAcrValue* lower, IZorAcrValue* upper)
{
    bool moved = false;
    const auto placeholder = Placeholder();
    const auto rebound = Rebind(body, variable, placeholder.Get(), &moved);
    // A body that never mentions its variable is traced but still hashed as it stands.
    if (!moved)
        ZOR_TRACE();
    return CZorAcrIntegral::kClassId + ZorComparable::Hash(rebound.Get()) + ZorComparable::Hash(lower) +
           ZorComparable::Hash(upper);
}

} // namespace

CZorAcrIntegral::CZorAcrIntegral(Key, IZorAcrValue* body, IZorAcrProxy* variable, IZorAcrValue* lower,
                                 IZorAcrValue* upper, uint64_t points)
    : body_(body), variable_(variable), lower_(lower), upper_(upper), points_(points)
{
    SetStructure(IntegralHash(body, variable, lower, upper), IntegralCost(body, lower, upper, points));
}

void CZorAcrIntegral::Operands(CZorPtr<IZorArray>& out)
{
    out = ZorAcrArrayOf({body_.Get(), lower_.Get(), upper_.Get()});
}

void CZorAcrIntegral::Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out)
{
    const uint64_t count = operands ? operands->GetCount() : 0;
    if (count != 3)
        ZOR_TRACE();
    CZorPtr<IZorAcFunction> body;
    CZorPtr<IZorAcrValue> lower;
    CZorPtr<IZorAcrValue> upper;
    if (count > 0)
        body = ZorArrayGetAs<IZorAcFunction>(operands, 0);
    if (count > 1)
        lower = ZorArrayGetAs<IZorAcrValue>(operands, 1);
    if (count > 2)
        upper = ZorArrayGetAs<IZorAcrValue>(operands, 2);
    const auto fresh = FreshVariable();
    // The edited body may still refer to this node's variable. Moving it onto a fresh proxy keeps
    // the rebuilt node from sharing a variable with this one.
    const auto moved = Rebind(body.Get(), variable_.Get(), fresh.Get());
    CZorPtr<IZorAcrValue> rebuilt;
    MakeIntegral(moved.Get(), fresh.Get(), lower.Get(), upper.Get(), points_, rebuilt);
    out = std::move(rebuilt);
}

void CZorAcrIntegral::BoundVariables(CZorPtr<IZorArray>& out)
{
    XZorArray::Builder b;
    XZorArray::NewSized(b, 1);
    b->Set(0, variable_.Get());
    XZorArray::Freeze(b, out);
}

void CZorAcrIntegral::Text(CZorPtr<IZorString>& out)
{
    XZorString::Builder b;
    XZorString::New(b);
    // Shows the sample count, for example "Integral[5]".
    XZorString::Format(b, u"Integral[%I64u]", points_);
    XZorString::Freeze(b, out);
}

double CZorAcrIntegral::Evaluate(ZorAcEvaluationContext& context)
{
    const double a = lower_->Evaluate(context);
    if (context.Failed())
        return 0;
    const double b = upper_->Evaluate(context);
    if (context.Failed())
        return 0;
    // m is the number of intervals, points - 1, and at least one. Example: a = 0, b = 1 and 3
    // points give m = 2 and h = 0.5. For the body t the sum is 0·0.25 + 1·0.25 + 0.5·0.5 = 0.5.
    const uint64_t m = points_ > 1 ? points_ - 1 : 1;
    const double h = (b - a) / static_cast<double>(m);

    // The endpoints are sampled first, a and then b, each weighted h/2. The interior points follow
    // from a toward b, each with weight h. A failure at any sample returns 0 at once.
    variable_->SetValue(a);
    const double fa = body_->Evaluate(context);
    if (context.Failed())
        return 0;
    variable_->SetValue(b);
    const double fb = body_->Evaluate(context);
    if (context.Failed())
        return 0;
    double sum = fa * h * 0.5 + fb * h * 0.5;
    // Interior points by repeated addition, so that each point is the one
    // the integral has always sampled, whatever rounding a + i·h would give.
    double t = a;
    for (uint64_t i = 1; i < m; ++i) {
        t += h;
        variable_->SetValue(t);
        const double v = body_->Evaluate(context);
        if (context.Failed())
            return 0;
        sum += v * h;
    }
    return sum;
}

void CZorAcrIntegral::Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out)
{
    ZorAcMemoized(ZorAcMemoOperation::kDerivative, AsBase(), variable, nullptr, out,
                  [&](CZorPtr<IZorAcrValue>& result) {
                      if (ZorComparable::Compare(AsBase(), variable) == 0) {
                          result = ZorAcMakeRealConstant(1);
                          return;
                      }
                      CZorPtr<IZorAcrValue> d;
                      // The derivative is formed under the integral sign, with the limits kept as
                      // they are.
                      body_->Derivative(variable, d);
                      // Moving limits would add boundary terms this node
                      // does not form; such a use is flagged, not mended.
                      for (IZorAcrValue* limit : {lower_.Get(), upper_.Get()}) {
                          CZorPtr<IZorAcrValue> dl;
                          limit->Derivative(variable, dl);
                          if (!ZorAcIsZeroConstant(dl.Get()))
                              ZOR_TRACE();
                      }
                      const auto fresh = FreshVariable();
                      // The body derivative is built over the old bound variable, so it is moved
                      // onto a fresh proxy before the new integral is made.
                      const auto moved = Rebind(d.Get(), variable_.Get(), fresh.Get());
                      MakeIntegral(moved.Get(), fresh.Get(), lower_.Get(), upper_.Get(), points_, result);
                  });
}

int64_t CZorAcrIntegral::CompareSameClass(CZorObject& other)
{
    auto& that = static_cast<CZorAcrIntegral&>(other);
    const auto placeholder = Placeholder();
    // Both bodies are rebound onto the same placeholder, so the order goes by body shape, then
    // lower limit, upper limit and sample count.
    const auto mine = Rebind(body_.Get(), variable_.Get(), placeholder.Get());
    const auto theirs = Rebind(that.body_.Get(), that.variable_.Get(), placeholder.Get());
    if (const int64_t order = ZorComparable::Compare(mine.Get(), theirs.Get()))
        return order;
    if (const int64_t order = ZorComparable::Compare(lower_.Get(), that.lower_.Get()))
        return order;
    if (const int64_t order = ZorComparable::Compare(upper_.Get(), that.upper_.Get()))
        return order;
    return ZorComparable::CompareUnsigned(points_, that.points_);
}

void MakeIntegral(IZorAcFunction* body, IZorAcFunction* variable, IZorAcrValue* lower, IZorAcrValue* upper,
                  uint64_t points, CZorPtr<IZorAcrValue>& out)
{
    const auto realBody = CZorPtr<IZorAcrValue>::Query(body);
    // A null real body reads as zero, so the wrong kind is told apart first.
    if (!body || (realBody && ZorAcIsZeroConstant(realBody.Get()))) {
        out = ZorAcMakeZeroConstant();
        return;
    }
    const auto proxy = CZorPtr<IZorAcrProxy>::Query(variable);
    if (!realBody || !proxy || !lower || !upper) {
        ZOR_TRACE();
        out = ZorAcMakeZeroConstant();
        return;
    }
    // Fewer than two points cannot give a sample at both ends, so the default count replaces them,
    // with a trace.
    if (points < 2) {
        ZOR_TRACE();
        points = kZorAcIntegralDefaultPoints;
    }
    // Structurally equal limits give an empty range and the zero constant, whatever the body.
    if (ZorComparable::Compare(lower, upper) == 0) {
        out = ZorAcMakeZeroConstant();
        return;
    }
    out = ZorNew<CZorAcrIntegral>(CZorAcrIntegral::Key(), realBody.Get(), proxy.Get(), lower, upper, points);
}
