#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrProduct/AcrProduct.h"

#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrPower/AcrPower.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrSum/AcrSum.h"
#include "math/ac/Functions/Atomic/Real/AcrUnknown.h"
#include "math/ac/tests/AcTestSupport.h"
#include "math/ac/tests/AcrArithmeticTestSupport.h"
#include "testing/LeakCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace zor_ac_test;

class AcrProductTest : public ZorLeakCheckTest {
protected:
    const CZorPtr<IZorAcrProxy> a = Proxy(u"a");
    const CZorPtr<IZorAcrProxy> b = Proxy(u"b");
    const CZorPtr<IZorAcrProxy> x = Proxy(u"x");
    const CZorPtr<IZorAcrProxy> y = Proxy(u"y");
};

TEST_F(AcrProductTest, DegenerateListsAndAbsentOperands)
{
    // No factors: a new constant 1 each time.
    const RealPtr one = Product({});
    EXPECT_TRUE(IsConstant(one.Get(), 1));
    EXPECT_FALSE(Same(one.Get(), Product({}).Get()));
    RealPtr none;
    MakeProductOfList(nullptr, none);
    EXPECT_TRUE(IsConstant(none.Get(), 1));

    // An absent, zero or non-real operand anywhere makes the product zero.
    XZorArray::Builder builder;
    XZorArray::New(builder);
    XZorArray::Append(builder, x.Get());
    XZorArray::Append(builder, XZorString::Of(u"not a real").Get());
    CZorPtr<IZorArray> withText;
    XZorArray::Freeze(builder, withText);
    RealPtr zero;
    MakeProductOfList(withText.Get(), zero);
    EXPECT_TRUE(IsConstant(zero.Get(), 0));
    EXPECT_TRUE(IsConstant(Product({x.Get(), nullptr, y.Get()}).Get(), 0));
    EXPECT_TRUE(IsConstant(Product({x.Get(), Const(0).Get()}).Get(), 0));
    RealPtr product;
    MakeProduct(nullptr, nullptr, product);
    EXPECT_TRUE(IsConstant(product.Get(), 0));
    MakeProduct(x.Get(), nullptr, product);
    EXPECT_TRUE(IsConstant(product.Get(), 0));

    // One non-constant operand is the result itself; so is a lone constant.
    EXPECT_TRUE(Same(Product({x.Get()}).Get(), x.Get()));
    const RealPtr seven = Const(7);
    EXPECT_TRUE(Same(Product({seven.Get()}).Get(), seven.Get()));
    // Several constants fold into a new one; a folded 1 vanishes beside
    // other factors.
    EXPECT_TRUE(IsConstant(Product({Const(2).Get(), Const(-3).Get()}).Get(), -6));
    EXPECT_TRUE(Same(Product({Const(4).Get(), x.Get(), Const(0.25).Get()}).Get(), x.Get()));
    EXPECT_TRUE(IsConstant(Product({Const(4).Get(), Const(0.25).Get()}).Get(), 1));
    // Underflow of non-zero constants is zero; NaN is kept.
    EXPECT_TRUE(IsConstant(Product({Const(1e-200).Get(), Const(1e-200).Get()}).Get(), 0));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(ConstantValue(Product({Const(nan).Get(), Const(2).Get()}).Get())));
}

TEST_F(AcrProductTest, EqualBasesMergeIntoPowers)
{
    const RealPtr square = Product({x.Get(), x.Get()});
    const auto power = CZorPtr<IZorAcrPower>::Query(square);
    ASSERT_TRUE(power);
    EXPECT_EQ(power->Exponent(), 2);
    EXPECT_EQ(TextOf(square.Get()), u"**[2]");
    RealPtr base;
    power->Base(base);
    EXPECT_TRUE(Same(base.Get(), x.Get()));

    // x · x^-1 cancels to the constant 1; with a further factor the 1 stays,
    // because the constant folding saw no constant operand.
    const RealPtr inverse = Power(x.Get(), -1);
    EXPECT_TRUE(IsConstant(Product({x.Get(), inverse.Get()}).Get(), 1));
    const RealPtr xy = Product({x.Get(), y.Get()});
    const ZorAcrValueList left = OperandsOf(Product({xy.Get(), inverse.Get()}).Get());
    ASSERT_EQ(left.size(), 2u);
    EXPECT_TRUE(Same(left[0].Get(), y.Get()));
    EXPECT_TRUE(IsConstant(left[1].Get(), 1));

    // Powers of one base add their exponents, whichever side they come from.
    const RealPtr merged = Product({Power(x.Get(), 2).Get(), x.Get(), Power(x.Get(), 0.5).Get()});
    EXPECT_TRUE(Equal(merged.Get(), Power(x.Get(), 3.5).Get()));
    EXPECT_TRUE(Same(Product({Power(x.Get(), 0.5).Get(), Power(x.Get(), 0.5).Get()}).Get(), x.Get()));
}

TEST_F(AcrProductTest, FactorsAreFlatAndInCanonicalOrder)
{
    // The constant sorts after a proxy but before a sum.
    const ZorAcrValueList twoX = OperandsOf(Product({Const(2).Get(), x.Get()}).Get());
    ASSERT_EQ(twoX.size(), 2u);
    EXPECT_TRUE(Same(twoX[0].Get(), x.Get()));
    EXPECT_TRUE(IsConstant(twoX[1].Get(), 2));

    const RealPtr sum = Sum({a.Get(), b.Get()});
    RealPtr twoSum;
    MakeProduct(Const(2).Get(), sum.Get(), twoSum);
    const ZorAcrValueList twoSumFactors = OperandsOf(twoSum.Get());
    ASSERT_EQ(twoSumFactors.size(), 2u);
    EXPECT_TRUE(IsConstant(twoSumFactors[0].Get(), 2));
    EXPECT_TRUE(Same(twoSumFactors[1].Get(), sum.Get()));

    // Nested products are merged, with their constants, in any grouping.
    const RealPtr left = Product({Product({y.Get(), Const(3).Get()}).Get(), Product({x.Get(), a.Get()}).Get()});
    const RealPtr right = Product({a.Get(), Const(1.5).Get(), Product({Const(2).Get(), x.Get(), y.Get()}).Get()});
    const ZorAcrValueList factors = OperandsOf(left.Get());
    ASSERT_EQ(factors.size(), 4u);
    EXPECT_TRUE(Same(factors[0].Get(), a.Get()));
    EXPECT_TRUE(Same(factors[1].Get(), x.Get()));
    EXPECT_TRUE(Same(factors[2].Get(), y.Get()));
    EXPECT_TRUE(IsConstant(factors[3].Get(), 3));
    EXPECT_TRUE(Equal(left.Get(), right.Get()));
    EXPECT_EQ(ZorComparable::Hash(left.Get()), ZorComparable::Hash(right.Get()));
}

TEST_F(AcrProductTest, StructuralOrderAndHash)
{
    const RealPtr ab = Product({a.Get(), b.Get()});
    // Structurally equal factors from other objects: proxies of one name.
    CZorPtr<IZorString> textA;
    a->Text(textA);
    CZorPtr<IZorString> textB;
    b->Text(textB);
    const RealPtr a2 = ZorNew<CZorAcrProxy>(static_cast<IZorBase*>(textA.Get()));
    const RealPtr b2 = ZorNew<CZorAcrProxy>(static_cast<IZorBase*>(textB.Get()));
    const RealPtr again = Product({b2.Get(), a2.Get()});
    EXPECT_FALSE(Same(ab.Get(), again.Get()));
    EXPECT_EQ(ZorComparable::Compare(ab.Get(), again.Get()), 0);
    EXPECT_EQ(ZorComparable::Hash(ab.Get()), ZorComparable::Hash(again.Get()));

    // A prefix sorts first; the first differing factor decides.
    const RealPtr abx = Product({a.Get(), b.Get(), x.Get()});
    EXPECT_LT(ZorComparable::Compare(ab.Get(), abx.Get()), 0);
    EXPECT_GT(ZorComparable::Compare(abx.Get(), ab.Get()), 0);
    EXPECT_LT(ZorComparable::Compare(abx.Get(), Product({a.Get(), x.Get()}).Get()), 0);
    EXPECT_NE(ZorComparable::Hash(ab.Get()), ZorComparable::Hash(abx.Get()));
}

TEST_F(AcrProductTest, NodeContract)
{
    const RealPtr product = Product({x.Get(), y.Get(), Const(2).Get()});
    EXPECT_EQ(ClassOf(product.Get()), CZorAcrProduct::kClassId);
    for (const uint64_t iid : {IZorAcOperator::kIid, IZorAcFunction::kIid, IZorAcrValue::kIid, IZorAcrProduct::kIid,
                               IZorComparable::kIid})
        EXPECT_TRUE(product->QueryInterface(iid)) << std::hex << iid;
    EXPECT_FALSE(product->QueryInterface(IZorAcrSum::kIid));
    EXPECT_EQ(TextOf(product.Get()), u"*");
    EXPECT_EQ(product->ValueType(), ZorAcValueType::kReal);
    EXPECT_DOUBLE_EQ(product->Cost(), 1 + 1 + 1 + 0.75);
    CZorPtr<IZorArray> bound;
    product->BoundVariables(bound);
    EXPECT_FALSE(bound);

    // Rebuild takes any count and folds like the factory.
    CZorPtr<IZorArray> operands;
    product->Operands(operands);
    CZorPtr<IZorAcFunction> rebuilt;
    product->Rebuild(operands.Get(), rebuilt);
    EXPECT_TRUE(Equal(rebuilt.Get(), product.Get()));
    product->Rebuild(ZorAcrArrayOf({y.Get()}).Get(), rebuilt);
    EXPECT_TRUE(Same(rebuilt.Get(), y.Get()));
    product->Rebuild(ZorAcrArrayOf({}).Get(), rebuilt);
    EXPECT_TRUE(IsConstant(rebuilt.Get(), 1));
}

TEST_F(AcrProductTest, SplitConstantLooksAtTheFirstFactorOnly)
{
    const RealPtr sum = Sum({a.Get(), b.Get()});
    RealPtr twoSum;
    MakeProduct(Const(2).Get(), sum.Get(), twoSum);
    const auto split = CZorPtr<IZorAcrProduct>::Query(twoSum);
    RealPtr constant;
    RealPtr rest;
    double value = 0;
    ASSERT_TRUE(split->SplitConstant(&constant, &rest, &value));
    EXPECT_EQ(value, 2);
    EXPECT_TRUE(IsConstant(constant.Get(), 2));
    EXPECT_TRUE(Same(rest.Get(), sum.Get()));
    EXPECT_TRUE(split->SplitConstant(nullptr, nullptr, nullptr));

    // Three factors: the rest is the product of the other two.
    const RealPtr sum2 = Sum({x.Get(), y.Get()});
    const auto three = CZorPtr<IZorAcrProduct>::Query(Product({Const(3).Get(), sum.Get(), sum2.Get()}));
    ASSERT_TRUE(three->SplitConstant(nullptr, &rest, &value));
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(Equal(rest.Get(), Product({sum.Get(), sum2.Get()}).Get()));

    // A constant that is not first does not split, and nothing is written.
    const auto twoX = CZorPtr<IZorAcrProduct>::Query(Product({Const(2).Get(), x.Get()}));
    rest = x;
    value = 5;
    EXPECT_FALSE(twoX->SplitConstant(&constant, &rest, &value));
    EXPECT_TRUE(Same(rest.Get(), x.Get()));
    EXPECT_EQ(value, 5);
}

TEST_F(AcrProductTest, EvaluatesInOrderAndStopsAtTheFirstFailure)
{
    x->SetValue(3);
    y->SetValue(-0.5);
    EXPECT_EQ(Value(Product({x.Get(), y.Get(), Const(4).Get()}).Get()), -6);

    // a fails; b would replace a's code, so finding a's code shows that b
    // was never evaluated.
    const auto failA = ZorRcNew(1, 2);
    const auto failB = ZorRcNew(3, 4);
    a->SetError(failA.Get());
    b->SetError(failB.Get());
    a->SetValue(2);
    ZorAcEvaluationContext context;
    EXPECT_EQ(Product({a.Get(), b.Get()})->Evaluate(context), 0.0);
    EXPECT_TRUE(Same(context.Error(), failA.Get()));
}

TEST_F(AcrProductTest, DerivativeByTheProductRule)
{
    const RealPtr product = Product({x.Get(), y.Get(), Const(3).Get()});
    // d/dx (3·x·y) = 3·y.
    EXPECT_TRUE(Equal(Derivative(product.Get(), x.Get()).Get(), Product({y.Get(), Const(3).Get()}).Get()));
    EXPECT_TRUE(IsConstant(Derivative(product.Get(), a.Get()).Get(), 0));
    EXPECT_TRUE(IsConstant(Derivative(product.Get(), product.Get()).Get(), 1));

    // d/dx (x² · y) at x = 1.5, y = -2 against a central difference.
    const RealPtr f = Product({x.Get(), x.Get(), y.Get()});
    x->SetValue(1.5);
    y->SetValue(-2);
    EXPECT_NEAR(Value(Derivative(f.Get(), x.Get()).Get()), NumericSlope(f.Get(), x.Get(), 1.5), 1e-7);
}

} // namespace
