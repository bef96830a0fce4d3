/*
 * Checks the bool constants made by MakeBoolConstant. For both values, the value, evaluation in a
 * fresh context, text, cost, value type and hash must agree. Two constants with the same value are
 * distinct objects that still compare equal, and false orders before true.
 */
#include "math/ac/Functions/Atomic/Bool/AcbConstant.h"

#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/tests/AcTestSupport.h"
#include "testing/LeakCheck.h"

#include <gtest/gtest.h>

namespace {

using zor_ac_test::TextOf;

using AcbConstantTest = ZorLeakCheckTest;

TEST_F(AcbConstantTest, ValueEvaluateAndTextAgree)
{
    for (const bool value : {false, true}) {
        const auto constant = CZorPtr<IZorAcbConstant>::Query(MakeBoolConstant(value));
        ASSERT_TRUE(constant);
        EXPECT_EQ(constant->Value(), value);
        ZorAcEvaluationContext context;
        EXPECT_EQ(constant->Evaluate(context), value);
        EXPECT_FALSE(context.Failed());
        EXPECT_EQ(TextOf(constant.Get()), value ? u"true" : u"false");
        EXPECT_EQ(constant->Cost(), 1);
        EXPECT_EQ(constant->ValueType(), ZorAcValueType::kBool);
        // The hash is the class id plus the value, so false gives kClassId and true gives kClassId
        // + 1.
        EXPECT_EQ(ZorComparable::Hash(constant.Get()), CZorAcbConstant::kClassId + (value ? 1 : 0));
    }
}

TEST_F(AcbConstantTest, NeverSharedButEqualByValueFalseFirst)
{
    const auto t1 = MakeBoolConstant(true);
    const auto t2 = MakeBoolConstant(true);
    const auto f = MakeBoolConstant(false);
    EXPECT_NE(t1.Get(), t2.Get());
    EXPECT_EQ(ZorComparable::Compare(t1.Get(), t2.Get()), 0);
    EXPECT_LT(ZorComparable::Compare(f.Get(), t1.Get()), 0);
    EXPECT_GT(ZorComparable::Compare(t1.Get(), f.Get()), 0);
    // Another class orders by class id alone.
    const auto real = ZorAcMakeRealConstant(1);
    // Only the direction is checked, so this holds whichever of the two class ids is smaller.
    EXPECT_EQ(ZorComparable::Compare(t1.Get(), real.Get()) < 0, CZorAcbConstant::kClassId < CZorAcrConstant::kClassId);
}

} // namespace
