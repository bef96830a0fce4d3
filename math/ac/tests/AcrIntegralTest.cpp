/*
 * Exercises the integral node built by MakeIntegral: a body integrated over one bound proxy
 * variable between two limits, using a fixed count of sample points and the trapezoid rule. The
 * tests cover which inputs fold to the zero constant and which are traced, and the cost, text and
 * operand layout. They also check exact trapezoid values and how a failing limit or body ends
 * evaluation. The rest cover equality that ignores which proxy is the variable, rebuilding over a
 * fresh variable, and differentiation. Every evaluation goes through Eval, so the shared context
 * starts each run empty.
 */
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrIntegral/AcrIntegral.h"

#include "core/common/Object/Tracer.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrLn/AcrLn.h"
#include "math/ac/tests/AcTestSupport.h"
#include "math/ac/tests/AcValueProbes.h"
#include "math/ac/tests/AcrArithmeticTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using namespace zor_ac_test;

// Turns MakeIntegral's out parameter into a return value, so calls can be nested inside
// assertions.
RealPtr Integral(IZorAcFunction* body, IZorAcFunction* variable, IZorAcrValue* lower, IZorAcrValue* upper,
                 uint64_t points)
{
    RealPtr out;
    MakeIntegral(body, variable, lower, upper, points, out);
    return out;
}

// Clears the context first, so a failure left by an earlier evaluation in the same test is not
// taken for one from this call.
double Eval(IZorAcrValue* f, ZorAcEvaluationContext& context)
{
    context.Clear();
    return f->Evaluate(context);
}

// The integration variable is not an operand; it comes only from BoundVariables, which must hold
// exactly one entry.
CZorPtr<IZorAcFunction> VariableOf(IZorAcFunction* integral)
{
    CZorPtr<IZorArray> bound;
    integral->BoundVariables(bound);
    EXPECT_TRUE(bound && bound->GetCount() == 1);
    return ZorArrayGetAs<IZorAcFunction>(bound.Get(), 0);
}

class AcrIntegralTest : public ZorLeakCheckTest {
protected:
    const CZorPtr<IZorAcrProxy> x_ = Proxy(u"x");
    const CZorPtr<IZorAcrProxy> y_ = Proxy(u"y");
    ZorAcEvaluationContext context_;
};

TEST_F(AcrIntegralTest, FactoryRules)
{
    ZorTraceCapture traces;
    const auto body = Power(x_.Get(), 2);
    const RealPtr zero = Const(0);
    const RealPtr one = Const(1);
    // A missing body and a zero body both fold to the zero constant.
    EXPECT_TRUE(IsConstant(Integral(nullptr, x_.Get(), zero.Get(), one.Get(), 5).Get(), 0));
    EXPECT_TRUE(IsConstant(Integral(zero.Get(), x_.Get(), zero.Get(), one.Get(), 5).Get(), 0));
    // Limits of equal structure but distinct objects.
    EXPECT_TRUE(IsConstant(Integral(body.Get(), x_.Get(), Const(2).Get(), Const(2).Get(), 5).Get(), 0));
    // None of the three foldings above is traced.
    EXPECT_EQ(traces.Count(), 0u);

    // Wrong kinds and missing pieces: the zero constant, each traced.
    const auto probeBool = NewProbeBool(true, 3);
    // A real probe stands where a proxy is required, so it is refused as a variable.
    const auto notProxy = NewProbeReal(1, 3);
    const struct {
        IZorAcFunction* body;
        IZorAcFunction* variable;
        IZorAcrValue* lower;
        IZorAcrValue* upper;
    } refused[] = {
        {body.Get(), nullptr, zero.Get(), one.Get()},
        {probeBool->AsValue(), x_.Get(), zero.Get(), one.Get()},
        {body.Get(), notProxy->AsValue(), zero.Get(), one.Get()},
        {body.Get(), x_.Get(), nullptr, one.Get()},
        {body.Get(), x_.Get(), zero.Get(), nullptr},
    };
    // Clearing before each row keeps one row's trace from counting for the next.
    for (const auto& row : refused) {
        traces.Clear();
        const auto made = Integral(row.body, row.variable, row.lower, row.upper, 5);
        EXPECT_TRUE(IsConstant(made.Get(), 0));
        EXPECT_GT(traces.Count(), 0u);
    }

    // Point counts of 0 and 1 are not refused: an integral is still built, its text shows 100
    // points, and the substitution is traced.
    for (const uint64_t points : {0u, 1u}) {
        traces.Clear();
        const auto made = Integral(body.Get(), x_.Get(), zero.Get(), one.Get(), points);
        ASSERT_EQ(ClassOf(made.Get()), CZorAcrIntegral::kClassId);
        EXPECT_EQ(TextOf(made.Get()), u"Integral[100]");
        EXPECT_GT(traces.Count(), 0u);
    }
}

TEST_F(AcrIntegralTest, FunctionSlots)
{
    const ZorTraceCapture traces;  // hashing a body without its variable is traced
    const auto body = NewProbeReal(1, 7);
    const auto lower = NewProbeReal(0, 2);
    const auto upper = NewProbeReal(1, 3);
    const auto made = Integral(body->AsValue(), x_.Get(), lower->AsValue(), upper->AsValue(), 10);
    // Lower limit 2, upper limit 3, ten body evaluations at 7 each, then 10 and 1: 2 + 3 + 70 + 10
    // + 1 = 86.
    EXPECT_EQ(made->Cost(), 2 + 3 + 10 * 7 + 10 + 1);
    EXPECT_EQ(TextOf(made.Get()), u"Integral[10]");
    EXPECT_EQ(made->ValueType(), ZorAcValueType::kReal);
    EXPECT_NE(made->QueryInterface(IZorAcrIntegral::kIid), nullptr);

    // Operands are body, lower and upper in that order; the variable is reached only through
    // VariableOf.
    const auto operands = OperandsOf(made.Get());
    ASSERT_EQ(operands.size(), 3u);
    EXPECT_TRUE(Same(operands[0].Get(), body->AsValue()));
    EXPECT_TRUE(Same(operands[1].Get(), lower->AsValue()));
    EXPECT_TRUE(Same(operands[2].Get(), upper->AsValue()));
    EXPECT_TRUE(Same(VariableOf(made.Get()).Get(), x_.Get()));
}

TEST_F(AcrIntegralTest, TrapezoidValues)
{
    const ZorTraceCapture traces;  // hashing a body without its variable is traced
    // The body t is exact under the rule; 2 points sample only the limits.
    EXPECT_EQ(Eval(Integral(x_.Get(), x_.Get(), Const(0).Get(), Const(1).Get(), 2).Get(), context_), 0.5);
    EXPECT_EQ(Eval(Integral(x_.Get(), x_.Get(), Const(1).Get(), Const(3).Get(), 2).Get(), context_), 4);
    EXPECT_FALSE(context_.Failed());

    // (b − a)(f(a) + f(b))/2 with f(t) = t² from 1 to 3, and exactly two
    // evaluations of a body that counts them.
    const auto square = Power(x_.Get(), 2);
    EXPECT_EQ(Eval(Integral(square.Get(), x_.Get(), Const(1).Get(), Const(3).Get(), 2).Get(), context_), 10);
    const auto probe = NewProbeReal(5, 1);
    // The probe returns 5 wherever it is sampled, so (3 − 1)(5 + 5)/2 = 10 again.
    const auto counted = Integral(probe->AsValue(), x_.Get(), Const(1).Get(), Const(3).Get(), 2);
    EXPECT_EQ(Eval(counted.Get(), context_), 10);
    EXPECT_EQ(probe->Evaluations(), 2);

    // A lower limit above the upper gives the signed result; the variable
    // keeps the last interior point.
    const auto reversed = Integral(square.Get(), x_.Get(), Const(2).Get(), Const(0).Get(), 201);
    EXPECT_NEAR(Eval(reversed.Get(), context_), -8.0 / 3, 1e-4);
    EXPECT_NEAR(Value(x_.Get()), 0.01, 1e-12);

    // Equal values of different structure: the body still runs n times.
    const auto sameValue = NewProbeReal(3, 1);
    // The upper limit 1 + y is a sum, not a constant, so nothing folds at build time; y is set to
    // 1 afterwards, making the interval [2, 2] with width zero.
    const auto flat = Integral(sameValue->AsValue(), x_.Get(), Const(2).Get(), Sum({Const(1).Get(), y_.Get()}).Get(),
                               7);
    y_->SetValue(1);
    EXPECT_EQ(Eval(flat.Get(), context_), 0);
    EXPECT_EQ(sameValue->Evaluations(), 7);
}

TEST_F(AcrIntegralTest, ConstantBodyGivesTheIntervalAndTracesItsHash)
{
    ZorTraceCapture traces;
    // A body of 1 over a width of 2 gives exactly 2; building alone is enough to produce the
    // trace.
    const auto made = Integral(Const(1).Get(), x_.Get(), Const(0.5).Get(), Const(2.5).Get(), 50);
    EXPECT_GT(traces.Count(), 0u);
    EXPECT_NEAR(Eval(made.Get(), context_), 2, 1e-12);
}

TEST_F(AcrIntegralTest, FailuresStopAtOnce)
{
    // ln(t²) fails only at t = 0, the one interior point of [-1, 1].
    RealPtr body;
    uint32_t code = 0;
    MakeLn(Power(x_.Get(), 2).Get(), code, body);
    ASSERT_EQ(code, 0u);
    // Three points on [−1, 1] sample −1, 0 and 1, so the middle sample is where the logarithm
    // fails.
    const auto made = Integral(body.Get(), x_.Get(), Const(-1).Get(), Const(1).Get(), 3);
    ZorTraceCapture quiet;
    EXPECT_EQ(Eval(made.Get(), context_), 0.0);
    EXPECT_EQ(FailureCode(context_), ZorAccErrorCode::kInvalidArgument);
    EXPECT_EQ(Value(x_.Get()), 0.0);

    // A failing limit: no body evaluation at all.
    const auto probe = NewProbeReal(1, 1);
    const auto lower = NewProbeReal(0, 1);
    lower->SetFails(true);
    // The failing lower limit ends evaluation before any sample, so its code reaches the context.
    const auto limited = Integral(probe->AsValue(), x_.Get(), lower->AsValue(), Const(1).Get(), 4);
    EXPECT_EQ(Eval(limited.Get(), context_), 0.0);
    EXPECT_EQ(FailureCode(context_), kProbeCode);
    EXPECT_EQ(probe->Evaluations(), 0);
}

TEST_F(AcrIntegralTest, VariableNameDoesNotCount)
{
    const auto overX = Integral(Power(x_.Get(), 2).Get(), x_.Get(), Const(0).Get(), Const(1).Get(), 10);
    const auto overY = Integral(Power(y_.Get(), 2).Get(), y_.Get(), Const(0).Get(), Const(1).Get(), 10);
    const auto morePoints = Integral(Power(y_.Get(), 2).Get(), y_.Get(), Const(0).Get(), Const(1).Get(), 11);
    const auto otherLimit = Integral(Power(y_.Get(), 2).Get(), y_.Get(), Const(0).Get(), Const(2).Get(), 10);
    EXPECT_TRUE(Equal(overX.Get(), overY.Get()));
    EXPECT_EQ(ZorComparable::Hash(overX.Get()), ZorComparable::Hash(overY.Get()));
    // The point count orders integrals, 10 before 11, but does not enter the hash.
    EXPECT_LT(ZorComparable::Compare(overY.Get(), morePoints.Get()), 0);
    EXPECT_GT(ZorComparable::Compare(morePoints.Get(), overY.Get()), 0);
    EXPECT_EQ(ZorComparable::Hash(overY.Get()), ZorComparable::Hash(morePoints.Get()));
    EXPECT_FALSE(Equal(overY.Get(), otherLimit.Get()));
    // Integrals of their own variable, over different proxies.
    EXPECT_TRUE(Equal(Integral(x_.Get(), x_.Get(), Const(0).Get(), Const(1).Get(), 4).Get(),
                      Integral(y_.Get(), y_.Get(), Const(0).Get(), Const(1).Get(), 4).Get()));
}

TEST_F(AcrIntegralTest, RebuildMakesANewVariable)
{
    for (const bool ownVariable : {true, false}) {
        // The body is either x itself or 2·x: one body that is only the variable, and one that
        // contains it.
        const RealPtr body = ownVariable ? RealPtr(x_.Get()) : Product({Const(2).Get(), x_.Get()});
        const auto made = Integral(body.Get(), x_.Get(), Const(1).Get(), Const(3).Get(), 5);
        CZorPtr<IZorArray> operands;
        made->Operands(operands);
        CZorPtr<IZorAcFunction> rebuilt;
        // Rebuilding from the node's own operands gives an equal integral, but over a new bound
        // variable.
        made->Rebuild(operands.Get(), rebuilt);
        ASSERT_EQ(ClassOf(rebuilt.Get()), CZorAcrIntegral::kClassId);
        EXPECT_TRUE(Equal(rebuilt.Get(), made.Get()));
        const auto fresh = VariableOf(rebuilt.Get());
        EXPECT_FALSE(Equal(fresh.Get(), x_.Get()));
        EXPECT_EQ(TextOf(fresh.Get()).rfind(u"Integral", 0), 0u);

        // Setting x no longer reaches the rebuilt body: (3² − 1²)/2 times 1 or 2.
        x_->SetValue(100);
        const auto value = Eval(CZorPtr<IZorAcrValue>::Query(rebuilt).Get(), context_);
        EXPECT_NEAR(value, ownVariable ? 4 : 8, 1e-12);
        EXPECT_EQ(Value(x_.Get()), 100);
    }
}

TEST_F(AcrIntegralTest, Derivative)
{
    // ∫ x·y dx over [0, 2] differentiated by y: ∫ x dx = 2, over a fresh variable.
    const auto made = Integral(Product({x_.Get(), y_.Get()}).Get(), x_.Get(), Const(0).Get(), Const(2).Get(), 3);
    // The derivative by y is itself an integral; samples 0, 1 and 2 with step 1 give (0 + 2)/2 + 1
    // = 2.
    const auto d = Derivative(made.Get(), y_.Get());
    ASSERT_EQ(ClassOf(d.Get()), CZorAcrIntegral::kClassId);
    EXPECT_FALSE(Same(VariableOf(d.Get()).Get(), x_.Get()));
    EXPECT_NEAR(Eval(d.Get(), context_), 2, 1e-12);
    // Differentiating the integral by itself gives the constant 1.
    EXPECT_TRUE(IsConstant(Derivative(made.Get(), made.Get()).Get(), 1));

    // Only the limits depend on y: nothing moves the result, the limits trace.
    ZorTraceCapture traces;
    const auto moving = Integral(Power(x_.Get(), 2).Get(), x_.Get(), y_.Get(), Const(2).Get(), 3);
    // Cleared after building so only the derivative's trace is counted; y appears only in the
    // lower limit.
    traces.Clear();
    EXPECT_TRUE(IsConstant(Derivative(moving.Get(), y_.Get()).Get(), 0));
    EXPECT_GT(traces.Count(), 0u);
}

} // namespace
