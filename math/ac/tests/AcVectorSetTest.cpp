/*
 * Tests vector sets, vector functions made by MakeVectorSet from an array of scalar elements,
 * where a null element is an absent coordinate that counts as zero. The tests cover which arrays
 * the factory accepts and how it refuses the others. They also cover evaluation into blocks of any
 * width, stopping at the first failing element, and derivatives taken element by element. The rest
 * covers function slots and Coordinate lookup, comparison and hashing, Rebuild, and the Dimension
 * and Coordinate members answered as a class. Arrays and sets come from ArrayOf and VectorSetOf in
 * the vector test support.
 */
#include "math/ac/Functions/Structures/Vector/VectorPrimitives/VectorSet/AcVectorSet.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "math/ac/Functions/Atomic/Bool/AcbConstant.h"
#include "math/ac/Functions/Structures/String/StringPrimitives/StringConstant/AcStringConstant.h"
#include "math/ac/tests/AcTestSupport.h"
#include "math/ac/tests/AcValueProbes.h"
#include "math/ac/tests/AcVectorTestSupport.h"
#include "math/ac/tests/AcrArithmeticTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace {

using namespace zor_ac_test;

class AcVectorSetTest : public ZorLeakCheckTest {
protected:
    const CZorPtr<IZorAcrProxy> x = Proxy(u"x");
    const CZorPtr<IZorAcrProxy> y = Proxy(u"y");
};

TEST_F(AcVectorSetTest, FactoryRejectsEveryPresentElementThatIsNotReal)
{
    const RealPtr zero = Const(0);
    const auto flag = MakeBoolConstant(true);
    const auto text = MakeStringConstant(u"a");
    struct Row {
        const char* what;
        CZorPtr<IZorArray> elements;
        uint32_t code;
        bool made;
    };
    // An empty array, or one holding only zeros and absents, gives code 0 and no vector; any bool
    // or string element fails with 0x3005.
    const Row rows[] = {
        {"no elements", ArrayOf({}), 0, false},
        {"zero, absent, zero", ArrayOf({zero.Get(), nullptr, Const(0).Get()}), 0, false},
        {"zero, bool, x", ArrayOf({zero.Get(), flag.Get(), x.Get()}), 0x3005, false},
        {"x, string", ArrayOf({x.Get(), text.Get()}), 0x3005, false},
        {"absent, x, y", ArrayOf({nullptr, x.Get(), y.Get()}), 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The out pointer starts filled, so a row expecting no vector shows that the factory
        // cleared it.
        CZorPtr<IZorAcVectorSet> vector = VectorSetOf({x.Get()});
        EXPECT_EQ(MakeVectorSet(row.elements.Get(), vector), row.code);
        ASSERT_EQ(static_cast<bool>(vector), row.made);
        if (!vector)
            continue;
        // The array is held as given.
        CZorPtr<IZorArray> operands;
        vector->Operands(operands);
        // The vector keeps the very array it was given.
        EXPECT_EQ(operands.Get(), row.elements.Get());
        // Absent elements count toward the dimension, so it is 3.
        EXPECT_EQ(vector->Dimension(), 3u);
        RealPtr first = Const(7);
        // Coordinate of an absent element writes null, clearing the 7 put there first.
        vector->Coordinate(0, first);
        EXPECT_FALSE(first);
        x->SetValue(4);
        y->SetValue(5);
        const auto block = NewBlock(3, 9);
        ZorAcEvaluationContext context;
        vector->Evaluate(block.Get(), context);
        EXPECT_FALSE(context.Failed());
        // The absent first element evaluates to 0, followed by x = 4 and y = 5.
        EXPECT_EQ(ValuesOf(block.Get()), (std::vector<double>{0, 4, 5}));
    }
}

TEST_F(AcVectorSetTest, EvaluatesAsManyElementsAsTheBlockHas)
{
    const auto a = NewProbeReal(1);
    const auto b = NewProbeReal(2);
    const auto c = NewProbeReal(3);
    const auto vector = VectorSetOf({a->AsValue(), b->AsValue(), c->AsValue()});
    ZorAcEvaluationContext context;

    const auto wide = NewBlock(5, 9);
    vector->Evaluate(wide.Get(), context);
    // A wider block is padded with zeros after the three elements.
    EXPECT_EQ(ValuesOf(wide.Get()), (std::vector<double>{1, 2, 3, 0, 0}));

    const auto narrow = NewBlock(2, 9);
    vector->Evaluate(narrow.Get(), context);
    EXPECT_EQ(ValuesOf(narrow.Get()), (std::vector<double>{1, 2}));
    // The two-wide block asks only the first two elements, so c's count stays at 1 from the wide
    // pass.
    EXPECT_EQ(c->Evaluations(), 1);
    EXPECT_FALSE(context.Failed());

    // A failing coordinate leaves itself and the rest unwritten and unasked.
    b->SetFails(true);
    const auto partial = NewBlock(3, 9);
    vector->Evaluate(partial.Get(), context);
    EXPECT_EQ(FailureCode(context), kProbeCode);
    // Position 1 failed and position 2 was never reached, so both keep the fill value 9; position
    // 0 was written before the failure.
    EXPECT_EQ(ValuesOf(partial.Get()), (std::vector<double>{1, 9, 9}));
    EXPECT_EQ(c->Evaluations(), 1);
}

TEST_F(AcVectorSetTest, DerivativeIsTheVectorSetOfCoordinateDerivatives)
{
    const auto vector = VectorSetOf({x.Get(), Const(2).Get()});
    CZorPtr<IZorAcVector> d;
    // d/dx of [x, 2] is [1, 0], compared structurally against a set built by hand.
    vector->Derivative(x.Get(), d);
    const auto expected = VectorSetOf({Const(1).Get(), Const(0).Get()});
    ASSERT_TRUE(d);
    EXPECT_EQ(ZorComparable::Compare(d.Get(), expected.Get()), 0);

    // Absent coordinates differentiate to zero; nothing of x left: null.
    const auto free = VectorSetOf({y.Get(), nullptr, Const(3).Get()});
    // No element depends on x, so the result is null rather than a zero vector; for y it is [1, 0,
    // 0], with the absent element giving 0.
    free->Derivative(x.Get(), d);
    EXPECT_FALSE(d);
    free->Derivative(y.Get(), d);
    ASSERT_TRUE(d);
    EXPECT_EQ(ZorComparable::Compare(d.Get(), VectorSetOf({Const(1).Get(), Const(0).Get(), Const(0).Get()}).Get()), 0);
}

TEST_F(AcVectorSetTest, FunctionSlotsAndCoordinates)
{
    const auto vector = VectorSetOf({x.Get(), nullptr, Const(2).Get()});
    EXPECT_EQ(vector->ValueType(), ZorAcValueType::kVectorSet);
    EXPECT_EQ(vector->ValueType(), 0x6cf24d0d2a013525u);
    EXPECT_EQ(TextOf(vector.Get()), u"VectorSet");
    // 1 + proxy 1 + absent 1 + constant 0.75.
    EXPECT_EQ(vector->Cost(), 3.75);
    CZorPtr<IZorArray> bound = ArrayOf({});
    // The array filled beforehand is cleared to null: a vector set binds no variables.
    vector->BoundVariables(bound);
    EXPECT_FALSE(bound);

    RealPtr coordinate;
    vector->Coordinate(0, coordinate);
    // Coordinate hands back the element object itself.
    EXPECT_EQ(coordinate.Get(), static_cast<IZorAcrValue*>(x.Get()));
    vector->Coordinate(2, coordinate);
    EXPECT_TRUE(IsConstant(coordinate.Get(), 2));
    ZorTraceCapture traces;
    // Index 3 lies past the dimension: the zero constant and one trace.
    vector->Coordinate(3, coordinate);
    EXPECT_TRUE(IsConstant(coordinate.Get(), 0));
    EXPECT_EQ(traces.Count(), 1u);
}

TEST_F(AcVectorSetTest, ComparesHashesAndRebuildsByItsElements)
{
    const auto a = VectorSetOf({x.Get(), Const(2).Get()});
    // A fresh proxy that is also named x counts as a different element, so the sets differ.
    const auto b = VectorSetOf({Proxy(u"x").Get(), Const(2).Get()});
    const auto sameShape = VectorSetOf({x.Get(), Const(2).Get()});
    EXPECT_NE(ZorComparable::Compare(a.Get(), b.Get()), 0);
    // The same x with a new constant 2 compares equal and hashes alike, so constants match by
    // value.
    EXPECT_EQ(ZorComparable::Compare(a.Get(), sameShape.Get()), 0);
    EXPECT_EQ(ZorComparable::Hash(a.Get()), ZorComparable::Hash(sameShape.Get()));
    // The shorter array first when one is a prefix of the other.
    EXPECT_LT(ZorComparable::Compare(VectorSetOf({x.Get()}).Get(), a.Get()), 0);

    CZorPtr<IZorAcFunction> rebuilt;
    // Rebuild takes the given array as the new elements.
    a->Rebuild(ArrayOf({y.Get()}).Get(), rebuilt);
    EXPECT_EQ(ZorComparable::Compare(rebuilt.Get(), VectorSetOf({y.Get()}).Get()), 0);
    // An array of only zeros and absents rebuilds to null, as the factory would give.
    a->Rebuild(ArrayOf({Const(0).Get(), nullptr}).Get(), rebuilt);
    EXPECT_FALSE(rebuilt);
}

TEST_F(AcVectorSetTest, AnswersItsMembersAsAClass)
{
    const auto vector = VectorSetOf({x.Get(), y.Get(), Const(2).Get()});
    const auto asClass = CZorPtr<IZorAcClass>::Query(vector);
    ASSERT_TRUE(asClass);
    CZorPtr<IZorString> classText;
    asClass->GetClassText(classText);
    EXPECT_EQ(Str(classText), u"Class.VectorSet");
    // A query for IZorAcOperator gives the same pointer as a static cast of the set.
    EXPECT_EQ(vector->QueryInterface(IZorAcOperator::kIid), static_cast<IZorAcOperator*>(vector.Get()));

    CZorPtr<IZorAcOperator> member;
    EXPECT_EQ(asClass->GetMember(XZorString::Of(u"Dimension").Get(), member), 0u);
    EXPECT_TRUE(IsConstant(member.Get(), 3));
    // Lookup is exact: another case, a plural, a prefix and the empty name all fail with 0x3002
    // and a null member, and so does a null name.
    const char16_t* const unknown[] = {u"dimension", u"Dimensions", u"Coord", u""};
    for (size_t i = 0; i < std::size(unknown); ++i) {
        const char16_t* name = unknown[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(asClass->GetMember(XZorString::Of(name).Get(), member), 0x3002u);
        EXPECT_FALSE(member);
    }
    EXPECT_EQ(asClass->GetMember(nullptr, member), 0x3002u);

    // "Coordinate" reaches the elements through the array procedure.
    EXPECT_EQ(asClass->GetMember(XZorString::Of(u"Coordinate").Get(), member), 0u);
    const auto procedure = CZorPtr<IZorAcProcedurePointer>::Query(member);
    ASSERT_TRUE(procedure);
    const auto arguments = ZorNew<CZorObjectMapV>();
    // The index is passed under "Index"; index 2 gives y, the second element, so indices count
    // from one and the element itself comes back.
    arguments->Set(XZorString::Of(u"Index").Get(), Const(2).Get());
    CZorPtr<IZorAcOperator> second;
    EXPECT_FALSE(procedure->Call(arguments.Get(), second));
    EXPECT_EQ(second.Get(), static_cast<IZorAcOperator*>(y.Get()));
}

} // namespace
