/*
 * Tests that MakeSet holds the very array it is given, duplicates and elements of other kinds
 * included. That array serves as both Elements and Operands. Contains finds elements that compare
 * equal, even when built separately. Cost, value type and text are checked, and two sets are equal
 * only when their arrays are equal in the same order. Rebuild makes a new set that holds the
 * operand array passed to it.
 */
#include "math/ac/Functions/Structures/Set/AcSet.h"

#include "math/ac/Functions/Structures/String/StringPrimitives/StringConstant/AcStringConstant.h"
#include "math/ac/tests/AcTestSupport.h"
#include "math/ac/tests/AcVectorTestSupport.h"
#include "math/ac/tests/AcrArithmeticTestSupport.h"
#include "testing/LeakCheck.h"

#include <gtest/gtest.h>

namespace {

using namespace zor_ac_test;

using AcSetTest = ZorLeakCheckTest;

// Wraps MakeSet so each test gets the set as a return value.
CZorPtr<IZorAcSet> SetOf(IZorArray* elements)
{
    CZorPtr<IZorAcSet> out;
    MakeSet(elements, out);
    return out;
}

TEST_F(AcSetTest, HoldsItsArrayAsGivenAndTestsMembershipStructurally)
{
    const auto x = Proxy(u"x");
    const auto text = MakeStringConstant(u"a");
    const RealPtr sum = Sum({x.Get(), Const(1).Get()});
    // The same element twice, and an element of another kind.
    const auto elements = ArrayOf({sum.Get(), text.Get(), sum.Get()});
    const auto set = SetOf(elements.Get());
    CZorPtr<IZorArray> held;
    set->Elements(held);
    // The identical array object comes back, not a copy, so the duplicate sum is kept and the
    // count is 3.
    EXPECT_EQ(held.Get(), elements.Get());
    EXPECT_EQ(held->GetCount(), 3u);
    set->Operands(held);
    EXPECT_EQ(held.Get(), elements.Get());

    // Separately built objects that compare equal are members.
    EXPECT_TRUE(set->Contains(Sum({Const(1).Get(), x.Get()}).Get()));
    // Membership uses comparison, not identity: a new string constant "a" is found, while "A" is
    // not.
    EXPECT_TRUE(set->Contains(MakeStringConstant(u"a").Get()));
    EXPECT_FALSE(set->Contains(MakeStringConstant(u"A").Get()));
    EXPECT_FALSE(set->Contains(Sum({Const(2).Get(), x.Get()}).Get()));
    // Null is no member of a set without a null element, but a set whose array holds null does
    // contain it.
    EXPECT_FALSE(set->Contains(nullptr));
    EXPECT_TRUE(SetOf(ArrayOf({nullptr}).Get())->Contains(nullptr));
}

TEST_F(AcSetTest, FunctionSlots)
{
    const auto set = SetOf(ArrayOf({Const(1).Get(), Const(2).Get(), Const(3).Get()}).Get());
    EXPECT_EQ(set->Cost(), 3.25);
    // An element that is no function costs 1.
    EXPECT_EQ(SetOf(ArrayOf({nullptr, XZorString::Of(u"t").Get()}).Get())->Cost(), 3);
    EXPECT_EQ(set->ValueType(), 0x579c118db8e2f488u);
    EXPECT_EQ(TextOf(set.Get()), u"set");

    const auto again = SetOf(ArrayOf({Const(1).Get(), Const(2).Get(), Const(3).Get()}).Get());
    // Two sets built separately from equal constants compare equal and hash alike.
    EXPECT_TRUE(Equal(set.Get(), again.Get()));
    EXPECT_EQ(ZorComparable::Hash(set.Get()), ZorComparable::Hash(again.Get()));
    // Order counts: a set is its array.
    EXPECT_FALSE(Equal(set.Get(), SetOf(ArrayOf({Const(3).Get(), Const(2).Get(), Const(1).Get()}).Get()).Get()));

    const auto operands = ArrayOf({Const(7).Get()});
    CZorPtr<IZorAcFunction> rebuilt;
    // The rebuilt set takes the operand array itself as its elements, as the identity check on
    // held shows.
    set->Rebuild(operands.Get(), rebuilt);
    const auto rebuiltSet = CZorPtr<IZorAcSet>::Query(rebuilt);
    ASSERT_TRUE(rebuiltSet);
    CZorPtr<IZorArray> held;
    rebuiltSet->Elements(held);
    EXPECT_EQ(held.Get(), operands.Get());
}

} // namespace
