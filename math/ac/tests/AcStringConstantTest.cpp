/*
 * Tests string constants: evaluating one, asking for its value or asking for its text each hand
 * back the held string object itself. Constants with equal texts compare and hash as equal. Input
 * that is not a string gives the empty text.
 */
#include "math/ac/Functions/Structures/String/StringPrimitives/StringConstant/AcStringConstant.h"

#include "core/common/Values/Integers.h"
#include "math/ac/tests/AcTestSupport.h"
#include "testing/LeakCheck.h"

#include <gtest/gtest.h>

namespace {
using zor_ac_test::TextOf;

using AcStringConstantTest = ZorLeakCheckTest;

TEST_F(AcStringConstantTest, EvaluateTextAndValueHandOutTheHeldString)
{
    const auto text = XZorString::Of(u"MSFT");
    // Built from an existing string object so the identity of the results can be checked.
    const auto constant = MakeStringConstantFromString(text.Get());
    ZorAcEvaluationContext context;
    CZorPtr<IZorString> evaluated;
    constant->Evaluate(context, evaluated);
    CZorPtr<IZorString> value;
    constant->Value(value);
    CZorPtr<IZorString> shown;
    constant->Text(shown);
    // Pointer equality shows the very object is handed out, not a copy.
    EXPECT_EQ(evaluated.Get(), text.Get());
    EXPECT_EQ(value.Get(), text.Get());
    EXPECT_EQ(shown.Get(), text.Get());
    EXPECT_FALSE(context.Failed());
    EXPECT_EQ(constant->Cost(), 1);
    EXPECT_EQ(constant->ValueType(), ZorAcValueType::kString);
    // A string constant answers as a string variable but not as a real value.
    EXPECT_TRUE(constant->QueryInterface(IZorAcStringVariable::kIid));
    EXPECT_FALSE(constant->QueryInterface(IZorAcrValue::kIid));
}

TEST_F(AcStringConstantTest, EqualTextsAreOneFormula)
{
    const auto a = MakeStringConstant(u"abc");
    const auto b = MakeStringConstantFromString(XZorString::Of(u"abc").Get());
    const auto c = MakeStringConstant(u"abd");
    // Distinct objects that compare 0 and hash alike, so equality goes by text.
    EXPECT_NE(a.Get(), b.Get());
    EXPECT_EQ(ZorComparable::Compare(a.Get(), b.Get()), 0);
    EXPECT_EQ(ZorComparable::Hash(a.Get()), ZorComparable::Hash(b.Get()));
    // "abc" sorts before "abd", so the order follows the text.
    EXPECT_LT(ZorComparable::Compare(a.Get(), c.Get()), 0);
    EXPECT_GT(ZorComparable::Compare(c.Get(), a.Get()), 0);
}

TEST_F(AcStringConstantTest, NoStringGivesTheEmptyText)
{
    const auto box = ZorNew<CZorInteger>(7);
    // Both null and a non-string object give a constant with empty text rather than no constant.
    for (IZorBase* given : {static_cast<IZorBase*>(nullptr), box->AsBase()}) {
        const auto constant = MakeStringConstantFromString(given);
        ASSERT_TRUE(constant);
        EXPECT_EQ(TextOf(constant.Get()), u"");
    }
    // A null character pointer also gives the empty text.
    EXPECT_EQ(TextOf(MakeStringConstant(nullptr).Get()), u"");
}

} // namespace
