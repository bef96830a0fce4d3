/*
 * Checks that SortOperands orders an array of values by class id first and then by each class's
 * own comparison. It also checks that the sort copes with a comparison that is not strict. Values
 * come from the shared test helpers and are wrapped in a growable array, which is sorted in place
 * and read back element by element. The comparator object is also called directly on pairs.
 */
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcSortingComparator.h"

#include "core/common/Sets/Arrays/ArrayV.h"
#include "math/ac/tests/AcrArithmeticTestSupport.h"
#include "testing/LeakCheck.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using namespace zor_ac_test;

using AcSortingComparatorTest = ZorLeakCheckTest;

// Wraps the raw value pointers in a new growable array in the given order, so the sort sees
// exactly this input sequence.
CZorPtr<CZorArrayV> ValueArrayOf(const std::vector<IZorAcrValue*>& elements)
{
    auto array = ZorNew<CZorArrayV>();
    for (IZorAcrValue* element : elements)
        array->Append(element);
    return array;
}

TEST_F(AcSortingComparatorTest, SortsByClassIdThenByTheClassOwnOrder)
{
    const auto a = Proxy(u"a");
    const auto b = Proxy(u"b");
    const RealPtr sum = Sum({a.Get(), b.Get()});
    const RealPtr power = Power(a.Get(), 2);
    const RealPtr one = Const(1);
    const RealPtr two = Const(2);
    // The input mixes classes and puts members of each class out of their own order, so one sort
    // exercises both keys.
    const auto array = ValueArrayOf({two.Get(), sum.Get(), b.Get(), one.Get(), power.Get(), a.Get()});
    SortOperands(array.Get());
    // Powers, proxies, constants and sums, in that order of class ids.
    IZorBase* const expected[] = {power.Get(), a.Get(), b.Get(), one.Get(), two.Get(), sum.Get()};
    ASSERT_EQ(array->GetCount(), 6u);
    for (uint64_t i = 0; i < 6; ++i) {
        CZorPtr<IZorBase> element;
        array->Get(element, i);
        // Same checks identity, so this proves the sort moved the original objects rather than
        // producing equal copies.
        EXPECT_TRUE(Same(element.Get(), expected[i])) << i;
    }

    const auto comparator = ZorNew<CZorAcSortingComparator>();
    EXPECT_EQ(comparator->GetClassId(), 0x7a62dadbde7211fdu);
    EXPECT_LT(comparator->Compare(power.Get(), a.Get()), 0);
    EXPECT_GT(comparator->Compare(two.Get(), one.Get()), 0);
    // A separately built constant with the same value compares 0, so ties inside a class are
    // decided by value, not identity.
    EXPECT_EQ(comparator->Compare(one.Get(), Const(1).Get()), 0);
    // A null operand sorts before a real one.
    EXPECT_LT(comparator->Compare(nullptr, one.Get()), 0);
}

// NaN constants compare 0 with every constant, so the order is not strict;
// the sort must still end, keep every element and order the rest.
TEST_F(AcSortingComparatorTest, ToleratesAnOrderThatIsNotStrict)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto x = Proxy(u"x");
    std::vector<RealPtr> held;
    std::vector<IZorAcrValue*> elements;
    for (int i = 0; i < 40; ++i) {
        // For i from 0 to 39, i % 3 == 0 gives 14 NaN constants (0, 3, …, 39), i % 3 == 1 gives 13
        // constants 40 - i, and the other 13 are powers of x, so NaNs are spread through the
        // input.
        held.push_back(i % 3 == 0 ? Const(nan) : (i % 3 == 1 ? Const(40 - i) : Power(x.Get(), i)));
        elements.push_back(held.back().Get());
    }
    const auto array = ValueArrayOf(elements);
    SortOperands(array.Get());
    ASSERT_EQ(array->GetCount(), 40u);
    // Every power comes before every constant.
    bool constantSeen = false;
    for (uint64_t i = 0; i < 40; ++i) {
        CZorPtr<IZorBase> element;
        array->Get(element, i);
        // Only the class is checked, because the NaNs leave the order among constants undefined.
        const bool isConstant = ClassOf(element.Get()) == CZorAcrConstant::kClassId;
        // Once a constant has been seen, any later non-constant would mean a power landed after a
        // constant.
        EXPECT_FALSE(constantSeen && !isConstant) << i;
        constantSeen = constantSeen || isConstant;
    }

    // Fewer than two elements and no array are left alone.
    SortOperands(nullptr);
    const auto single = ValueArrayOf({x.Get()});
    SortOperands(single.Get());
    EXPECT_EQ(single->GetCount(), 1u);
}

} // namespace
