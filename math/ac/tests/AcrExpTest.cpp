/*
 * Tests the exponential. MakeExp and MakeLn cancel each other and return the inner operand object
 * itself. Folding computes exp with no range check. Evaluation over a proxy accepts arguments up
 * to 700 and fails just above that.
 */
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrExp/AcrExp.h"

#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrLn/AcrLn.h"
#include "math/ac/tests/AcTestSupport.h"
#include "math/ac/tests/AcrArithmeticTestSupport.h"
#include "testing/LeakCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace zor_ac_test;

using AcrExpTest = ZorLeakCheckTest;

RealPtr Exp(IZorAcrValue* argument)
{
    RealPtr out;
    MakeExp(argument, out);
    return out;
}

TEST_F(AcrExpTest, CancelsTheLogarithmAndFoldsWithoutRangeCheck)
{
    const auto u = Proxy(u"u");
    RealPtr logarithm;
    // The code starts at 1 to show that MakeLn resets it to 0 when it succeeds.
    uint32_t code = 1;
    MakeLn(u.Get(), code, logarithm);
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(Same(Exp(logarithm.Get()).Get(), u.Get()));
    const RealPtr exponential = Exp(u.Get());
    MakeLn(exponential.Get(), code, logarithm);
    EXPECT_TRUE(Same(logarithm.Get(), u.Get()));
    EXPECT_EQ(code, 0u);

    // Folding overflows to infinity and underflows to 0, with no code or error.
    EXPECT_TRUE(std::isinf(ConstantValue(Exp(Const(1000).Get()).Get())));
    EXPECT_TRUE(IsConstant(Exp(Const(-1000).Get()).Get(), 0));
}

TEST_F(AcrExpTest, EvaluationLimits)
{
    const auto x = Proxy(u"x");
    const RealPtr f = Exp(x.Get());
    x->SetValue(700);
    EXPECT_EQ(Value(f.Get()), std::exp(700.0));
    x->SetValue(-700);
    EXPECT_EQ(Value(f.Get()), std::exp(-700.0));
    // Just past -700 the value is 0 rather than exp(-700.5), yet the context stays clear.
    x->SetValue(-700.5);
    EXPECT_EQ(Value(f.Get()), 0.0);
    x->SetValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(std::isnan(Value(f.Get())));

    x->SetValue(700.5);
    ZorAcEvaluationContext context;
    // Past the upper limit, evaluation returns 1e99, not 0, together with the error.
    EXPECT_EQ(f->Evaluate(context), 1e99);
    const RcFields fields = FieldsOf(context.Error());
    EXPECT_EQ(fields.site, 0x1a7a66f55192706eu);
    EXPECT_EQ(fields.errorId, ZorErrAcEvaluation);
    EXPECT_EQ(fields.extCode, 0x4004u);
    EXPECT_EQ(fields.note, u"Math.Exp");
}

} // namespace
