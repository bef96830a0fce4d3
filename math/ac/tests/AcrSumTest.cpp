#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrSum/AcrSum.h"

#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrCos/AcrCos.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrProduct/AcrProduct.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrSin/AcrSin.h"
#include "math/ac/tests/AcTestSupport.h"
#include "math/ac/tests/AcrArithmeticTestSupport.h"
#include "testing/LeakCheck.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace zor_ac_test;

class AcrSumTest : public ZorLeakCheckTest {
protected:
    const CZorPtr<IZorAcrProxy> a = Proxy(u"a");
    const CZorPtr<IZorAcrProxy> b = Proxy(u"b");
    const CZorPtr<IZorAcrProxy> c = Proxy(u"c");
    const CZorPtr<IZorAcrProxy> x = Proxy(u"x");
    const CZorPtr<IZorAcrProxy> y = Proxy(u"y");
};

// Sum terms that are not sums themselves; fails on a nested sum.
ZorAcrValueList TermsOf(IZorAcrValue* sum)
{
    EXPECT_EQ(ClassOf(sum), CZorAcrSum::kClassId);
    const ZorAcrValueList terms = OperandsOf(sum);
    for (const auto& term : terms)
        EXPECT_NE(ClassOf(term.Get()), CZorAcrSum::kClassId) << "nested sum";
    return terms;
}

TEST_F(AcrSumTest, DegenerateListsAndAbsentOperands)
{
    EXPECT_TRUE(IsConstant(Sum({}).Get(), 0));
    RealPtr sum;
    MakeSum(nullptr, nullptr, sum);
    EXPECT_FALSE(sum);
    MakeSum(Const(0).Get(), nullptr, sum);
    EXPECT_FALSE(sum);
    MakeSum(nullptr, x.Get(), sum);
    EXPECT_TRUE(Same(sum.Get(), x.Get()));
    MakeSum(x.Get(), Const(0).Get(), sum);
    EXPECT_TRUE(Same(sum.Get(), x.Get()));

    // Absent, zero and non-real terms are dropped, not fatal.
    const auto text = XZorString::Of(u"t");
    XZorArray::Builder builder;
    XZorArray::New(builder);
    XZorArray::Append(builder, x.Get());
    XZorArray::Append(builder, nullptr);
    XZorArray::Append(builder, text.Get());
    XZorArray::Append(builder, Const(0).Get());
    CZorPtr<IZorArray> terms;
    XZorArray::Freeze(builder, terms);
    MakeSumOfList(terms.Get(), sum);
    EXPECT_TRUE(Same(sum.Get(), x.Get()));
    const RealPtr five = Const(5);
    EXPECT_TRUE(Same(Sum({five.Get()}).Get(), five.Get()));
}

TEST_F(AcrSumTest, CollectsLikeTermsAndConstants)
{
    // x + x = 2·x.
    EXPECT_TRUE(Equal(Sum({x.Get(), x.Get()}).Get(), Product({x.Get(), Const(2).Get()}).Get()));
    // Constants fold into one; opposite ones vanish.
    const ZorAcrValueList folded = TermsOf(Sum({Const(3).Get(), x.Get(), Const(4).Get()}).Get());
    ASSERT_EQ(folded.size(), 2u);
    EXPECT_TRUE(Same(folded[0].Get(), x.Get()));
    EXPECT_TRUE(IsConstant(folded[1].Get(), 7));
    EXPECT_TRUE(Same(Sum({Const(2).Get(), x.Get(), Const(-2).Get()}).Get(), x.Get()));

    // A product whose constant leads (its other factors all sort after
    // constants, as sums do) is filed under the rest: 3·st + st = 4·st, and
    // 3·st - 3·st vanishes.
    const RealPtr s1 = Sum({a.Get(), b.Get()});
    const RealPtr s2 = Sum({c.Get(), y.Get()});
    const RealPtr st = Product({s1.Get(), s2.Get()});
    const RealPtr threeSt = Product({Const(3).Get(), st.Get()});
    EXPECT_TRUE(Equal(Sum({threeSt.Get(), st.Get()}).Get(), Product({st.Get(), Const(4).Get()}).Get()));
    EXPECT_TRUE(IsConstant(Sum({threeSt.Get(), Product({Const(-3).Get(), st.Get()}).Get()}).Get(), 0));
    // Coefficients summing to 1 give the rest itself.
    EXPECT_TRUE(Equal(Sum({threeSt.Get(), Product({Const(-2).Get(), st.Get()}).Get()}).Get(), st.Get()));

    // x + (-1)·x keeps two terms: the constant stands second in (-1)·x, so
    // that product is filed under itself, not under x.
    const RealPtr minusX = Product({Const(-1).Get(), x.Get()});
    const RealPtr difference = Sum({x.Get(), minusX.Get()});
    EXPECT_EQ(TermsOf(difference.Get()).size(), 2u);
    x->SetValue(5);
    EXPECT_EQ(Value(difference.Get()), 0.0);
}

TEST_F(AcrSumTest, FlattensAndDistributesConstantFactors)
{
    const RealPtr left = Sum({a.Get(), b.Get()});
    const RealPtr right = Sum({c.Get(), x.Get()});
    const ZorAcrValueList flat = TermsOf(Sum({right.Get(), left.Get()}).Get());
    ASSERT_EQ(flat.size(), 4u);
    IZorAcrValue* const expected[] = {a.Get(), b.Get(), c.Get(), x.Get()};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(Same(flat[i].Get(), expected[i])) << i;

    // 2·(a + b) stays a product on its own and is distributed inside a sum.
    RealPtr twice;
    MakeProduct(Const(2).Get(), left.Get(), twice);
    EXPECT_EQ(ClassOf(twice.Get()), CZorAcrProduct::kClassId);
    const RealPtr distributed = Sum({twice.Get(), y.Get()});
    EXPECT_TRUE(Equal(distributed.Get(), Sum({Product({a.Get(), Const(2).Get()}).Get(),
                                              Product({b.Get(), Const(2).Get()}).Get(), y.Get()})
                                              .Get()));
    EXPECT_EQ(TermsOf(distributed.Get()).size(), 3u);
    // The distributed terms a·2 and a·(-2) have their constants second, so
    // they are filed under themselves and do not cancel.
    const RealPtr kept = Sum({twice.Get(), Product({a.Get(), Const(-2).Get()}).Get()});
    EXPECT_EQ(TermsOf(kept.Get()).size(), 3u);
}

TEST_F(AcrSumTest, OrderOfInputDoesNotMatter)
{
    const RealPtr xy = Product({x.Get(), y.Get()});
    const RealPtr minusC = Product({Const(-1).Get(), c.Get()});
    const RealPtr one = Sum({a.Get(), xy.Get(), Const(2).Get(), minusC.Get()});
    const RealPtr two = Sum({minusC.Get(), Const(2).Get(), xy.Get(), a.Get()});
    EXPECT_FALSE(Same(one.Get(), two.Get()));
    EXPECT_EQ(ZorComparable::Compare(one.Get(), two.Get()), 0);
    EXPECT_EQ(ZorComparable::Hash(one.Get()), ZorComparable::Hash(two.Get()));
    EXPECT_NE(ZorComparable::Compare(one.Get(), Sum({a.Get(), xy.Get(), Const(3).Get()}).Get()), 0);
}

TEST_F(AcrSumTest, NodeContract)
{
    const RealPtr sum = Sum({x.Get(), Product({y.Get(), Const(2).Get()}).Get()});
    EXPECT_EQ(ClassOf(sum.Get()), CZorAcrSum::kClassId);
    for (const uint64_t iid : {IZorAcOperator::kIid, IZorAcFunction::kIid, IZorAcrValue::kIid, IZorAcrSum::kIid})
        EXPECT_TRUE(sum->QueryInterface(iid)) << std::hex << iid;
    EXPECT_FALSE(sum->QueryInterface(IZorAcrProduct::kIid));
    EXPECT_EQ(TextOf(sum.Get()), u"+");
    EXPECT_EQ(sum->ValueType(), ZorAcValueType::kReal);
    EXPECT_DOUBLE_EQ(sum->Cost(), 1 + 1 + (1 + 1 + 0.75));

    CZorPtr<IZorArray> terms;
    CZorPtr<IZorAcFunction> rebuilt;
    sum->Operands(terms);
    sum->Rebuild(terms.Get(), rebuilt);
    EXPECT_TRUE(Equal(rebuilt.Get(), sum.Get()));
    sum->Rebuild(ZorAcrArrayOf({y.Get()}).Get(), rebuilt);
    EXPECT_TRUE(Same(rebuilt.Get(), y.Get()));
    sum->Rebuild(ZorAcrArrayOf({}).Get(), rebuilt);
    EXPECT_TRUE(IsConstant(rebuilt.Get(), 0));
}

TEST_F(AcrSumTest, EvaluationStopsAtTheFirstFailure)
{
    a->SetValue(1);
    b->SetValue(2);
    c->SetValue(4);
    const RealPtr sum = Sum({a.Get(), b.Get(), c.Get()});
    EXPECT_EQ(Value(sum.Get()), 7);

    // The second term fails; the third would put its own code in its place.
    const auto second = ZorRcNew(1, 2);
    const auto third = ZorRcNew(3, 4);
    b->SetError(second.Get());
    c->SetError(third.Get());
    ZorAcEvaluationContext context;
    EXPECT_EQ(sum->Evaluate(context), 0.0);
    EXPECT_TRUE(Same(context.Error(), second.Get()));

    // A code already in the context on entry: 0, and the code stays.
    b->SetError(nullptr);
    c->SetError(nullptr);
    const auto early = ZorRcNew(5, 6);
    ZorAcEvaluationContext failed;
    failed.SetError(early.Get());
    EXPECT_EQ(sum->Evaluate(failed), 0.0);
    EXPECT_TRUE(Same(failed.Error(), early.Get()));
}

TEST_F(AcrSumTest, Derivative)
{
    // d/dx (x·x + 3·x + y) = 2·x + 3.
    const RealPtr f = Sum({Product({x.Get(), x.Get()}).Get(), Product({Const(3).Get(), x.Get()}).Get(), y.Get()});
    EXPECT_TRUE(Equal(Derivative(f.Get(), x.Get()).Get(),
                      Sum({Product({x.Get(), Const(2).Get()}).Get(), Const(3).Get()}).Get()));
    EXPECT_TRUE(IsConstant(Derivative(f.Get(), a.Get()).Get(), 0));
    EXPECT_TRUE(IsConstant(Derivative(f.Get(), f.Get()).Get(), 1));
}

// a(k+1) = sin(a(k)) + cos(a(k)) uses a(k) twice, so a plain recursion over
// the operands costs 2^depth; 60 levels finish only if building, hashing,
// costing and differentiating are linear in the shared tree.
RealPtr SumChain(IZorAcrValue* start, int levels)
{
    RealPtr level(start);
    for (int k = 0; k < levels; ++k) {
        RealPtr sine;
        MakeSin(level.Get(), sine);
        RealPtr cosine;
        MakeCos(level.Get(), cosine);
        MakeSum(sine.Get(), cosine.Get(), level);
    }
    return level;
}

TEST_F(AcrSumTest, SharedSubtreesAreDifferentiatedInLinearTime)
{
    const RealPtr deep = SumChain(x.Get(), 60);
    EXPECT_GT(deep->Cost(), 1e15);
    EXPECT_EQ(ZorComparable::Hash(deep.Get()), ZorComparable::Hash(SumChain(x.Get(), 60).Get()));
    const RealPtr slope = Derivative(deep.Get(), x.Get());
    EXPECT_EQ(ClassOf(slope.Get()), CZorAcrSum::kClassId);

    const RealPtr shallow = SumChain(x.Get(), 6);
    x->SetValue(0.3);
    EXPECT_NEAR(Value(Derivative(shallow.Get(), x.Get()).Get()), NumericSlope(shallow.Get(), x.Get(), 0.3),
                1e-7);
}

} // namespace
