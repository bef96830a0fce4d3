/*
 * Tests the scalar function that picks one coordinate out of a vector function, built through
 * MakeVectorCoordinate. The fixture wraps that factory and shares a probe vector holding [1, 2, 3]
 * at cost 40. Each test can change the probe's values, make it fail, give it a derivative and read
 * its evaluation count. The tests cover the factory's zero-constant fallback, reading a value
 * through a full evaluation of the vector, derivatives, structural comparison and Rebuild from the
 * node's own operands.
 */
#include "math/ac/Functions/Structures/Vector/VectorPrimitives/VectorCoordinate/AcVectorCoordinate.h"

#include "core/common/Object/Tracer.h"
#include "math/ac/Functions/Structures/Vector/VectorPrimitives/VectorProxy/AcVectorProxy.h"
#include "math/ac/tests/AcTestSupport.h"
#include "math/ac/tests/AcVectorTestSupport.h"
#include "math/ac/tests/AcrArithmeticTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

namespace {

using namespace zor_ac_test;

class AcVectorCoordinateTest : public ZorLeakCheckTest {
protected:
    // Wraps the out-parameter factory so a test gets its result as a value; the result may be a
    // constant rather than a coordinate node.
    static RealPtr Coordinate(IZorAcVector* vector, uint64_t index)
    {
        RealPtr out;
        MakeVectorCoordinate(vector, index, out);
        return out;
    }

    // Three values, so indices 0 to 2 lie inside the vector; the cost 40 lets a test show that the
    // coordinate's cost does not follow the vector's.
    const CZorPtr<CProbeVector> probe_ = NewProbeVector({1, 2, 3}, 40);
};

TEST_F(AcVectorCoordinateTest, FactoryGivesZeroOutsideTheVector)
{
    // A null vector and any index at or past the dimension (3 and UINT64_MAX here) give the zero
    // constant instead of a node.
    EXPECT_TRUE(IsConstant(Coordinate(nullptr, 0).Get(), 0));
    EXPECT_TRUE(IsConstant(Coordinate(probe_->AsVector(), 3).Get(), 0));
    EXPECT_TRUE(IsConstant(Coordinate(probe_->AsVector(), UINT64_MAX).Get(), 0));

    // Index 2 is the last inside the vector, so a real coordinate node comes back.
    const RealPtr last = Coordinate(probe_->AsVector(), 2);
    ASSERT_EQ(ClassOf(last.Get()), CZorAcVectorCoordinate::kClassId);
    // A fixed cost, whatever the vector's own; the default text.
    EXPECT_EQ(last->Cost(), 100);
    EXPECT_EQ(TextOf(last.Get()), u"?");
    EXPECT_EQ(last->ValueType(), ZorAcValueType::kReal);
}

TEST_F(AcVectorCoordinateTest, EvaluatesTheWholeVectorAndPicksOneValue)
{
    const RealPtr second = Coordinate(probe_->AsVector(), 1);
    // One value read costs exactly one evaluation of the whole probe, from which element 1 is
    // taken.
    EXPECT_EQ(Value(second.Get()), 2);
    EXPECT_EQ(probe_->Evaluations(), 1);
    // The node reads the vector at each evaluation, so values changed after building show through.
    probe_->SetValues({1, -7, 3});
    EXPECT_EQ(Value(second.Get()), -7);

    // A failing vector makes Evaluate return 0 and leaves the probe's code in the context.
    probe_->SetFails(true);
    ZorAcEvaluationContext context;
    EXPECT_EQ(second->Evaluate(context), 0);
    EXPECT_EQ(FailureCode(context), kProbeCode);
}

TEST_F(AcVectorCoordinateTest, DerivativeIsTheSameCoordinateOfTheVectorsDerivative)
{
    const auto x = Proxy(u"x");
    const RealPtr second = Coordinate(probe_->AsVector(), 1);
    // The zero vector as derivative: the zero constant.
    EXPECT_TRUE(IsConstant(Derivative(second.Get(), x.Get()).Get(), 0));

    // Once the probe hands out this vector as its derivative, the coordinate's derivative equals
    // index 1 of it.
    const auto derivative = NewProbeVector({5, 6, 7});
    probe_->SetDerivative(derivative->AsVector());
    EXPECT_TRUE(Equal(Derivative(second.Get(), x.Get()).Get(), Coordinate(derivative->AsVector(), 1).Get()));

    // The coordinate of a vector set's derivative, worked through.
    const auto vector = VectorSetOf({Const(1).Get(), Product({x.Get(), x.Get(), Const(3).Get()}).Get()});
    // Element 1 is x·x·3, whose derivative 6x is 12 at x = 2.
    const RealPtr d = Derivative(Coordinate(vector.Get(), 1).Get(), x.Get());
    x->SetValue(2);
    EXPECT_EQ(Value(d.Get()), 12);
}

TEST_F(AcVectorCoordinateTest, ComparesByVectorThenIndexAndRebuilds)
{
    const auto vector = VectorSetOf({Proxy(u"a").Get(), Proxy(u"b").Get()});
    // One element only, so index 0 of it differs from index 0 of vector through the vector operand
    // alone.
    const auto sameShape = VectorSetOf({Const(1).Get()});
    const RealPtr first = Coordinate(vector.Get(), 0);
    const RealPtr second = Coordinate(vector.Get(), 1);
    // Over the same vector, index 0 sorts before index 1, and the order reverses with the
    // arguments.
    EXPECT_LT(ZorComparable::Compare(first.Get(), second.Get()), 0);
    EXPECT_GT(ZorComparable::Compare(second.Get(), first.Get()), 0);
    // A coordinate built again over the same vector and index compares equal and hashes alike.
    const RealPtr again = Coordinate(vector.Get(), 1);
    EXPECT_TRUE(Equal(again.Get(), second.Get()));
    EXPECT_EQ(ZorComparable::Hash(again.Get()), ZorComparable::Hash(second.Get()));
    EXPECT_FALSE(Equal(Coordinate(sameShape.Get(), 0).Get(), first.Get()));

    // Operands holds the vector alone; rebuilding from it gives a node equal to the original.
    CZorPtr<IZorArray> operands;
    second->Operands(operands);
    ASSERT_EQ(operands->GetCount(), 1u);
    CZorPtr<IZorAcFunction> rebuilt;
    second->Rebuild(operands.Get(), rebuilt);
    EXPECT_TRUE(Equal(rebuilt.Get(), second.Get()));
    // Over a vector too short for the index: the zero constant.
    second->Rebuild(ArrayOf({sameShape.Get()}).Get(), rebuilt);
    EXPECT_TRUE(IsConstant(rebuilt.Get(), 0));

    // An extra element past the vector is traced once and otherwise ignored.
    ZorTraceCapture traces;
    second->Rebuild(ArrayOf({vector.Get(), nullptr}).Get(), rebuilt);
    EXPECT_TRUE(Equal(rebuilt.Get(), second.Get()));
    EXPECT_EQ(traces.Count(), 1u);
}

} // namespace
