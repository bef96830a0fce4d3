/*
 * Tests MakeScalarProduct, which builds the scalar product of two vector functions. When both
 * sides are vector sets, it expands into a sum of coordinate products over the shorter dimension
 * and folds away absent coordinates and constants. With a proxy on one side the tests get a
 * product node instead, which evaluates both sides into blocks, left side first. The fixture
 * offers a proxy holding [1, 2, 3] and five scalar proxies. The tests cover the expansion, node
 * evaluation and failure order, node slots and Rebuild, and the derivative by the product rule.
 */
#include "math/ac/Functions/Structures/Vector/VectorArithmetic/ScalarProduct/AcVectorScalarProduct.h"

#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Functions/Structures/Vector/VectorPrimitives/VectorProxy/AcVectorProxy.h"
#include "math/ac/tests/AcTestSupport.h"
#include "math/ac/tests/AcVectorTestSupport.h"
#include "math/ac/tests/AcrArithmeticTestSupport.h"
#include "testing/LeakCheck.h"

#include <gtest/gtest.h>

namespace {

using namespace zor_ac_test;

class AcVectorScalarProductTest : public ZorLeakCheckTest {
protected:
    // The proxy holding [1, 2, 3].
    static CZorPtr<IZorAcVectorProxy> Holding123()
    {
        const auto proxy = ZorNew<CZorAcVectorProxy>(3);
        for (uint64_t i = 0; i < 3; ++i)
            proxy->SetValue(i, 1.0 + static_cast<double>(i));
        return proxy;
    }

    // Every pair the tests pass, null sides included, must give code 0.
    static RealPtr ScalarProduct(IZorAcVector* left, IZorAcVector* right)
    {
        RealPtr out;
        EXPECT_EQ(MakeScalarProduct(left, right, out), 0u);
        return out;
    }

    const CZorPtr<IZorAcrProxy> a = Proxy(u"a");
    const CZorPtr<IZorAcrProxy> b = Proxy(u"b");
    const CZorPtr<IZorAcrProxy> c = Proxy(u"c");
    const CZorPtr<IZorAcrProxy> p = Proxy(u"p");
    const CZorPtr<IZorAcrProxy> q = Proxy(u"q");
};

TEST_F(AcVectorScalarProductTest, TwoVectorSetsExpandIntoASumOverTheShorterDimension)
{
    const auto left = VectorSetOf({a.Get(), b.Get(), c.Get()});
    const auto right = VectorSetOf({p.Get(), q.Get()});
    // c has no partner in [p, q], so [a, b, c]·[p, q] is a·p + b·q.
    const RealPtr expected = Sum({Product({a.Get(), p.Get()}).Get(), Product({b.Get(), q.Get()}).Get()});
    EXPECT_TRUE(Equal(ScalarProduct(left.Get(), right.Get()).Get(), expected.Get()));

    // The sum folds what the coordinates allow: [a, absent]·[2, q] is 2·a.
    const auto sparse = VectorSetOf({a.Get(), nullptr});
    const auto scaled = VectorSetOf({Const(2).Get(), q.Get()});
    EXPECT_TRUE(Equal(ScalarProduct(sparse.Get(), scaled.Get()).Get(), Product({a.Get(), Const(2).Get()}).Get()));

    // An absent side is the zero vector.
    EXPECT_TRUE(IsConstant(ScalarProduct(left.Get(), nullptr).Get(), 0));
    // An absent side gives the zero constant even when the other side is a proxy that would
    // otherwise need a node.
    EXPECT_TRUE(IsConstant(ScalarProduct(nullptr, Holding123().Get()).Get(), 0));
}

TEST_F(AcVectorScalarProductTest, ANodeEvaluatesBothSidesIntoBlocks)
{
    const auto proxy = Holding123();
    const auto right = VectorSetOf({Const(4).Get(), Const(5).Get(), Const(6).Get()});
    const RealPtr product = ScalarProduct(proxy.Get(), right.Get());
    ASSERT_EQ(ClassOf(product.Get()), CZorAcVectorScalarProduct::kClassId);
    // 1·4 + 2·5 + 3·6 = 32.
    EXPECT_EQ(Value(product.Get()), 32);

    // The proxy's error ends the evaluation before the other side is asked.
    const auto error = ZorRcNew(ZOR_SITE("AcVectorScalarProductTest.cpp:Error"), ZorErrAcEvaluation, 0x4001);
    proxy->SetError(error.Get());
    const auto probe = NewProbeVector({4, 5, 6});
    // The probe on the right is never evaluated, which shows that the left side runs first and
    // stops the node.
    const RealPtr guarded = ScalarProduct(proxy.Get(), probe->AsVector());
    ZorAcEvaluationContext context;
    EXPECT_EQ(guarded->Evaluate(context), 0);
    EXPECT_EQ(context.Error(), error.Get());
    EXPECT_EQ(probe->Evaluations(), 0);

    // A failing right side: 0 with its code. Dimensions 3 and 2: the shorter.
    proxy->SetError(nullptr);
    const auto shorter = NewProbeVector({10, 100});
    const RealPtr truncated = ScalarProduct(proxy.Get(), shorter->AsVector());
    // Dimensions 3 and 2 give 1·10 + 2·100 = 210; the proxy's third value is unused.
    EXPECT_EQ(Value(truncated.Get()), 210);
    shorter->SetFails(true);
    context.Clear();
    EXPECT_EQ(truncated->Evaluate(context), 0);
    EXPECT_EQ(FailureCode(context), kProbeCode);
}

TEST_F(AcVectorScalarProductTest, FunctionSlotsOfANode)
{
    const auto proxy = Holding123();
    const auto right = VectorSetOf({a.Get(), b.Get()});
    const RealPtr product = ScalarProduct(proxy.Get(), right.Get());
    EXPECT_EQ(TextOf(product.Get()), u"VectorScalarProduct");
    EXPECT_EQ(product->ValueType(), ZorAcValueType::kReal);
    // 1 + (3 + 3 · 6.5 + 1) + (2 + 1 + 1 + 1).
    EXPECT_EQ(product->Cost(), 1 + 23.5 + 5);

    const auto node = CZorPtr<IZorAcVectorScalarProduct>::Query(product);
    ASSERT_TRUE(node);
    CZorPtr<IZorAcVector> left;
    // GetOperands takes two out pointers, and null skips the right one.
    node->GetOperands(&left, nullptr);
    EXPECT_EQ(left.Get(), static_cast<IZorAcVector*>(proxy.Get()));

    CZorPtr<IZorArray> operands;
    product->Operands(operands);
    CZorPtr<IZorAcFunction> rebuilt;
    // Rebuild from its own operands makes a new object that is equal to the original and hashes
    // alike.
    product->Rebuild(operands.Get(), rebuilt);
    EXPECT_NE(rebuilt.Get(), static_cast<IZorAcFunction*>(product.Get()));
    EXPECT_TRUE(Equal(rebuilt.Get(), product.Get()));
    EXPECT_EQ(ZorComparable::Hash(rebuilt.Get()), ZorComparable::Hash(product.Get()));
    // Swapped sides are another formula.
    EXPECT_FALSE(Equal(ScalarProduct(right.Get(), proxy.Get()).Get(), product.Get()));
}

TEST_F(AcVectorScalarProductTest, DerivativeFollowsTheProductRule)
{
    // proxy · [x, x·x, 1]: the proxy's derivative is the zero vector, so the
    // derivative is proxy · [1, 2x, 0] = 1 + 4x.
    const auto proxy = Holding123();
    const auto x = Proxy(u"x");
    const auto right = VectorSetOf({x.Get(), Product({x.Get(), x.Get()}).Get(), Const(1).Get()});
    const RealPtr product = ScalarProduct(proxy.Get(), right.Get());
    // Evaluating the derivative at x = 0.5 gives 1 + 4·0.5 = 3, and NumericSlope checks the same
    // slope on the product within 1e-6.
    const RealPtr d = Derivative(product.Get(), x.Get());
    x->SetValue(0.5);
    EXPECT_DOUBLE_EQ(Value(d.Get()), 3);
    EXPECT_NEAR(NumericSlope(product.Get(), x.Get(), 0.5), 3, 1e-6);

    // Neither side depends on the variable: the zero constant.
    EXPECT_TRUE(IsConstant(Derivative(product.Get(), Proxy(u"y").Get()).Get(), 0));
}

} // namespace
