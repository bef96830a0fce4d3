#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrPower/AcrPower.h"

#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Functions/Atomic/Real/AcrUnknown.h"
#include "math/ac/tests/AcTestSupport.h"
#include "math/ac/tests/AcrArithmeticTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace {

using namespace zor_ac_test;

class AcrPowerTest : public ZorLeakCheckTest {
protected:
    const CZorPtr<IZorAcrProxy> x = Proxy(u"x");
    const CZorPtr<IZorAcrProxy> y = Proxy(u"y");
};

double ExponentOf(IZorBase* f)
{
    const auto power = CZorPtr<IZorAcrPower>::Query(f);
    EXPECT_TRUE(power) << "not a power";
    return power ? power->Exponent() : std::numeric_limits<double>::quiet_NaN();
}

RealPtr BaseOf(IZorBase* f)
{
    RealPtr base;
    if (const auto power = CZorPtr<IZorAcrPower>::Query(f))
        power->Base(base);
    return base;
}

TEST_F(AcrPowerTest, FoldingRulesInOrder)
{
    // A zero base wins over every exponent, 0 and negative ones included.
    EXPECT_TRUE(IsConstant(Power(Const(0).Get(), 0).Get(), 0));
    EXPECT_TRUE(IsConstant(Power(nullptr, -1).Get(), 0));
    EXPECT_TRUE(IsConstant(Power(x.Get(), 0).Get(), 1));
    EXPECT_TRUE(Same(Power(x.Get(), 1).Get(), x.Get()));

    // A product splits into the product of its factors' powers.
    const RealPtr twoY = Product({Const(2).Get(), y.Get()});
    const ZorAcrValueList split = OperandsOf(Power(twoY.Get(), 2).Get());
    ASSERT_EQ(split.size(), 2u);
    EXPECT_EQ(ExponentOf(split[0].Get()), 2);
    EXPECT_TRUE(Same(BaseOf(split[0].Get()).Get(), y.Get()));
    EXPECT_TRUE(IsConstant(split[1].Get(), 4));
    // Without splitting it is one power over the product.
    const RealPtr whole = Power(twoY.Get(), 2, false);
    EXPECT_EQ(ExponentOf(whole.Get()), 2);
    EXPECT_TRUE(Same(BaseOf(whole.Get()).Get(), twoY.Get()));

    // A power of a power multiplies the exponents, always splitting: the
    // square root of x² is x.
    EXPECT_TRUE(Same(Power(Power(x.Get(), 2).Get(), 0.5, false).Get(), x.Get()));
    const RealPtr nested = Power(Power(x.Get(), 3).Get(), -2);
    EXPECT_EQ(ExponentOf(nested.Get()), -6);
    EXPECT_TRUE(Same(BaseOf(nested.Get()).Get(), x.Get()));
    // A power of a square root over a product splits it after all.
    EXPECT_EQ(ClassOf(Power(whole.Get(), 3, false).Get()), CZorAcrProduct::kClassId);

    // Constants fold unchecked.
    EXPECT_TRUE(IsConstant(Power(Const(2).Get(), 10).Get(), 1024));
    EXPECT_TRUE(std::isnan(ConstantValue(Power(Const(-8).Get(), 1.0 / 3).Get())));
    EXPECT_TRUE(std::isinf(ConstantValue(Power(Const(10).Get(), 400).Get())));

    // A NaN exponent is neither 0 nor 1.
    EXPECT_TRUE(std::isnan(ExponentOf(Power(x.Get(), std::numeric_limits<double>::quiet_NaN()).Get())));
}

TEST_F(AcrPowerTest, EvaluationFailsOnResultsThatAreNotFinite)
{
    const RealPtr cubeRoot = Power(x.Get(), 1.0 / 3);
    x->SetValue(8);
    EXPECT_DOUBLE_EQ(Value(cubeRoot.Get()), 2);

    const struct {
        double base;
        double exponent;
    } failures[] = {{-8, 1.0 / 3}, {0, -1}, {1e200, 2}, {std::numeric_limits<double>::quiet_NaN(), 2}};
    for (const auto& row : failures) {
        x->SetValue(row.base);
        ZorAcEvaluationContext context;
        EXPECT_EQ(Power(x.Get(), row.exponent)->Evaluate(context), 0.0) << row.base;
        const RcFields fields = FieldsOf(context.Error());
        EXPECT_EQ(fields.site, 0xeb100c5171f19514u);
        EXPECT_EQ(fields.errorId, ZorErrAcEvaluation);
        EXPECT_EQ(fields.extCode, 0x4005u);
        EXPECT_EQ(fields.note, u"Math.Power");
    }

    // A failing base: its code, and pow is not reached.
    const RealPtr unknown = ZorNew<CZorAcrUnknown>();
    ZorAcEvaluationContext context;
    EXPECT_EQ(Power(unknown.Get(), -1)->Evaluate(context), 0.0);
    EXPECT_TRUE(ZorAcIsUnknownValueRc(context.Error()));
}

TEST_F(AcrPowerTest, Derivative)
{
    const RealPtr cube = Power(x.Get(), 3);
    const ZorAcrValueList d = OperandsOf(Derivative(cube.Get(), x.Get()).Get());
    ASSERT_EQ(d.size(), 2u);
    EXPECT_TRUE(Equal(d[0].Get(), Power(x.Get(), 2).Get()));
    EXPECT_TRUE(IsConstant(d[1].Get(), 3));
    EXPECT_TRUE(IsConstant(Derivative(cube.Get(), y.Get()).Get(), 0));
    EXPECT_TRUE(IsConstant(Derivative(cube.Get(), Power(x.Get(), 3).Get()).Get(), 1));

    // Chain rule through a composite base: d/dx (x·y + x)^-1.5 at x = 0.7.
    const RealPtr f = Power(Sum({Product({x.Get(), y.Get()}).Get(), x.Get()}).Get(), -1.5);
    y->SetValue(2);
    x->SetValue(0.7);
    EXPECT_NEAR(Value(Derivative(f.Get(), x.Get()).Get()), NumericSlope(f.Get(), x.Get(), 0.7), 1e-7);
}

TEST_F(AcrPowerTest, OrderedByExponentBeforeBase)
{
    const RealPtr x2 = Power(x.Get(), 2);
    const RealPtr x3 = Power(x.Get(), 3);
    const RealPtr y2 = Power(y.Get(), 2);
    const RealPtr y3 = Power(y.Get(), 3);
    EXPECT_LT(ZorComparable::Compare(x2.Get(), y3.Get()), 0);
    EXPECT_LT(ZorComparable::Compare(y2.Get(), x3.Get()), 0);
    EXPECT_LT(ZorComparable::Compare(x2.Get(), y2.Get()), 0);
    EXPECT_GT(ZorComparable::Compare(y2.Get(), x2.Get()), 0);

    const RealPtr again = Power(x.Get(), 2);
    EXPECT_EQ(ZorComparable::Compare(x2.Get(), again.Get()), 0);
    EXPECT_EQ(ZorComparable::Hash(x2.Get()), ZorComparable::Hash(again.Get()));
    EXPECT_EQ(ZorComparable::Hash(x2.Get()),
              CZorAcrPower::kClassId + std::bit_cast<uint64_t>(2.0) + ZorComparable::Hash(x.Get()));

    // An unordered exponent leaves the order to the bases.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_LT(ZorComparable::Compare(Power(x.Get(), nan).Get(), y3.Get()), 0);
    EXPECT_GT(ZorComparable::Compare(Power(y.Get(), nan).Get(), x2.Get()), 0);
}

TEST_F(AcrPowerTest, NodeContract)
{
    const ZorTraceCapture traces;  // the wrong operand counts are traced
    const RealPtr power = Power(x.Get(), -0.5);
    EXPECT_EQ(ClassOf(power.Get()), CZorAcrPower::kClassId);
    EXPECT_TRUE(power->QueryInterface(IZorAcrPower::kIid));
    EXPECT_TRUE(power->QueryInterface(IZorAcFunction::kIid));
    EXPECT_EQ(TextOf(power.Get()), u"**[-0.5]");
    EXPECT_EQ(TextOf(Power(x.Get(), 1.0 / 3).Get()), u"**[0.3333333333333333]");
    EXPECT_DOUBLE_EQ(power->Cost(), 1 + 23.8);
    EXPECT_EQ(power->ValueType(), ZorAcValueType::kReal);
    const ZorAcrValueList operands = OperandsOf(power.Get());
    ASSERT_EQ(operands.size(), 1u);
    EXPECT_TRUE(Same(operands[0].Get(), x.Get()));

    // Rebuild keeps the exponent and splits products, even for a node built
    // without splitting; a wrong count uses element 0 or an absent base.
    const RealPtr twoY = Product({Const(2).Get(), y.Get()});
    const auto root = CZorPtr<IZorAcFunction>::Query(Power(twoY.Get(), 0.5, false));
    CZorPtr<IZorAcFunction> rebuilt;
    root->Rebuild(ZorAcrArrayOf({twoY.Get()}).Get(), rebuilt);
    EXPECT_TRUE(Equal(rebuilt.Get(), Power(twoY.Get(), 0.5).Get()));
    power->Rebuild(ZorAcrArrayOf({y.Get(), x.Get()}).Get(), rebuilt);
    EXPECT_TRUE(Equal(rebuilt.Get(), Power(y.Get(), -0.5).Get()));
    power->Rebuild(ZorAcrArrayOf({}).Get(), rebuilt);
    EXPECT_TRUE(IsConstant(rebuilt.Get(), 0));
}

} // namespace
