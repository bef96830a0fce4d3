/*
 * Tests the two-argument arc tangent built by MakeATan2. It covers folding of constant and absent
 * operands, the node's identity, order, hash and rebuild, and Y-before-X evaluation with failures.
 * It also checks derivatives against a central difference. Atan2 wraps the out-parameter factory
 * so each case fits in one expression. The fixture's proxies x and y order by their first letters.
 */
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrAtan2/AcrAtan2.h"

#include "core/common/ReturnCode/ReturnCode.h"
#include "math/ac/tests/AcTestSupport.h"
#include "math/ac/tests/AcrArithmeticTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace zor_ac_test;

class AcrAtan2Test : public ZorLeakCheckTest {
protected:
    const CZorPtr<IZorAcrProxy> x = Proxy(u"x");
    const CZorPtr<IZorAcrProxy> y = Proxy(u"y");
};

RealPtr Atan2(IZorAcrValue* y, IZorAcrValue* x)
{
    RealPtr out;
    MakeATan2(y, x, out);
    return out;
}

TEST_F(AcrAtan2Test, Folding)
{
    EXPECT_EQ(ConstantValue(Atan2(Const(0).Get(), Const(-1).Get()).Get()), M_PI);
    EXPECT_EQ(ConstantValue(Atan2(Const(1).Get(), Const(1).Get()).Get()), std::atan2(1.0, 1.0));
    // std::atan2(0, -0.0) would be pi, but Const turns -0.0 into +0, so the fold is atan2(0, +0) =
    // 0.
    EXPECT_TRUE(IsConstant(Atan2(Const(0).Get(), Const(-0.0).Get()).Get(), 0));
    // Absent operands: no node over nothing. An absent x reads as zero.
    ZorTraceCapture traces;
    EXPECT_TRUE(IsConstant(Atan2(nullptr, x.Get()).Get(), 0));
    EXPECT_TRUE(IsConstant(Atan2(nullptr, nullptr).Get(), 0));
    // atan2(-2, 0) = -pi/2, because the absent x folds as zero.
    EXPECT_EQ(ConstantValue(Atan2(Const(-2).Get(), nullptr).Get()), -M_PI / 2);
    // A proxy y over an absent x still builds a node, with a zero constant in place of x.
    const RealPtr overZero = Atan2(y.Get(), nullptr);
    const ZorAcrValueList operands = OperandsOf(overZero.Get());
    ASSERT_EQ(operands.size(), 2u);
    EXPECT_TRUE(Same(operands[0].Get(), y.Get()));
    EXPECT_TRUE(IsConstant(operands[1].Get(), 0));
    // The four calls above trace five times in all.
    EXPECT_EQ(traces.Count(), 5u);
}

TEST_F(AcrAtan2Test, NodeContract)
{
    const ZorTraceCapture traces;  // the wrong operand count and the absent x are traced
    const RealPtr node = Atan2(y.Get(), x.Get());
    EXPECT_EQ(ClassOf(node.Get()), 0xa022da001d34cfe4u);
    EXPECT_TRUE(node->QueryInterface(0x18b8346bd285c2abu));
    EXPECT_EQ(TextOf(node.Get()), u"Math.Atan2");
    // The cost is a unit for each proxy operand plus the node's own 6.
    EXPECT_EQ(node->Cost(), 1 + 1 + 6.0);
    EXPECT_EQ(node->ValueType(), ZorAcValueType::kReal);

    // Y decides before X; equal operands compare 0 and hash alike.
    EXPECT_LT(ZorComparable::Compare(Atan2(x.Get(), y.Get()).Get(), node.Get()), 0);
    // With Y equal, X decides: x sorts before y. Before this, Atan2(x, y) sorted first because its
    // Y operand, x, precedes y.
    EXPECT_LT(ZorComparable::Compare(Atan2(y.Get(), x.Get()).Get(), Atan2(y.Get(), y.Get()).Get()), 0);
    EXPECT_EQ(ZorComparable::Compare(Atan2(y.Get(), x.Get()).Get(), node.Get()), 0);
    // The hash is the class id plus the plain sum of the operand hashes, so swapping Y and X
    // leaves it unchanged, and only Compare tells them apart.
    EXPECT_EQ(ZorComparable::Hash(node.Get()),
              0xa022da001d34cfe4u + ZorComparable::Hash(y.Get()) + ZorComparable::Hash(x.Get()));

    CZorPtr<IZorAcFunction> rebuilt;
    // Rebuild takes operands in Y, X order, so the swapped array gives atan2(x, y).
    node->Rebuild(ZorAcrArrayOf({x.Get(), y.Get()}).Get(), rebuilt);
    EXPECT_TRUE(Equal(rebuilt.Get(), Atan2(x.Get(), y.Get()).Get()));
    // One element: x is absent, read as zero.
    node->Rebuild(ZorAcrArrayOf({x.Get()}).Get(), rebuilt);
    EXPECT_TRUE(Equal(rebuilt.Get(), Atan2(x.Get(), Const(0).Get()).Get()));
}

TEST_F(AcrAtan2Test, EvaluatesYThenX)
{
    const RealPtr node = Atan2(y.Get(), x.Get());
    y->SetValue(-1);
    x->SetValue(-1);
    EXPECT_EQ(Value(node.Get()), std::atan2(-1.0, -1.0));
    y->SetValue(0);
    x->SetValue(0);
    EXPECT_EQ(Value(node.Get()), std::atan2(0.0, 0.0));

    // Y fails, so X (which would replace the code) is never evaluated.
    const auto failY = ZorRcNew(1, 2);
    // Two distinct codes, so the test can tell which failure ends up in the context.
    const auto failX = ZorRcNew(3, 4);
    y->SetError(failY.Get());
    x->SetError(failX.Get());
    ZorAcEvaluationContext context;
    EXPECT_EQ(node->Evaluate(context), 0.0);
    // The context holds failY's own object, so evaluation stopped at the first failure.
    EXPECT_TRUE(Same(context.Error(), failY.Get()));
}

TEST_F(AcrAtan2Test, Derivative)
{
    const RealPtr node = Atan2(Product({x.Get(), y.Get()}).Get(), Sum({x.Get(), Const(-0.5).Get()}).Get());
    y->SetValue(1.7);
    x->SetValue(0.3);
    // The inner values are y·x = 0.51 and x - 0.5 = -0.2. The symbolic partials must match a
    // central difference within 1e-7.
    EXPECT_NEAR(Value(Derivative(node.Get(), x.Get()).Get()), NumericSlope(node.Get(), x.Get(), 0.3), 1e-7);
    EXPECT_NEAR(Value(Derivative(node.Get(), y.Get()).Get()), NumericSlope(node.Get(), y.Get(), 1.7), 1e-7);
    // A variable that appears nowhere in the node differentiates to constant 0.
    EXPECT_TRUE(IsConstant(Derivative(node.Get(), Proxy(u"z").Get()).Get(), 0));
    // Differentiating against the node itself gives constant 1.
    EXPECT_TRUE(IsConstant(Derivative(node.Get(), node.Get()).Get(), 1));
}

} // namespace
