/*
 * Tests the string placeholder, which evaluates to whatever string was last set. A placeholder's
 * name is unique, and a set error takes precedence over the value until the error is cleared.
 */
#include "math/ac/Functions/Structures/String/StringPrimitives/StringProxy/AcStringProxy.h"

#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "math/ac/tests/AcTestSupport.h"
#include "testing/LeakCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using zor_ac_test::TextOf;

using AcStringProxyTest = ZorLeakCheckTest;

// The default text is the one the other string tests use.
CZorPtr<IZorAcStringProxy> NewPlaceholder(const char16_t* text = u"_CurrentSymbol")
{
    return ZorNew<CZorAcStringProxy>(text);
}

TEST_F(AcStringProxyTest, NamedAfterTheCurrentSymbolWhateverTheText)
{
    const auto p = NewPlaceholder(u"Other");
    const std::u16string name = TextOf(p.Get());
    // The name always starts with "_CurrentSymbol@" and has more after it, whatever text was
    // passed.
    ASSERT_TRUE(name.starts_with(u"_CurrentSymbol@"));
    EXPECT_GT(name.size(), std::u16string(u"_CurrentSymbol@").size());
    EXPECT_EQ(p->Cost(), 2);
    EXPECT_EQ(p->ValueType(), ZorAcValueType::kString);

    const auto q = NewPlaceholder();
    // Two placeholders get different names and compare unequal, while each compares equal to
    // itself.
    EXPECT_NE(TextOf(q.Get()), name);
    EXPECT_NE(ZorComparable::Compare(p.Get(), q.Get()), 0);
    EXPECT_EQ(ZorComparable::Compare(p.Get(), p.Get()), 0);
}

TEST_F(AcStringProxyTest, YieldsTheVeryStringSetAndNothingBefore)
{
    const auto p = NewPlaceholder();
    ZorAcEvaluationContext context;
    CZorPtr<IZorString> out = XZorString::Of(u"stale");
    p->Evaluate(context, out);
    // Before any value is set, evaluation clears out without failing the context.
    EXPECT_FALSE(out);
    EXPECT_FALSE(context.Failed());

    const auto symbol = XZorString::Of(u"IBM");
    p->SetValue(symbol.Get());
    p->Evaluate(context, out);
    EXPECT_EQ(out.Get(), symbol.Get());
    EXPECT_FALSE(context.Failed());

    // Setting null goes back to having no value.
    p->SetValue(nullptr);
    p->Evaluate(context, out);
    EXPECT_FALSE(out);
}

TEST_F(AcStringProxyTest, ErrorOutlastsSetValueUntilCleared)
{
    const auto p = NewPlaceholder();
    const auto rc = ZorRcNew(ZOR_SITE("AcStringProxyTest.cpp:Error"), 0x1234, 5);
    p->SetError(rc.Get());
    const auto symbol = XZorString::Of(u"IBM");
    p->SetValue(symbol.Get());
    // Two rounds show that evaluation does not consume the error, even though a value was set
    // after it.
    for (int round = 0; round < 2; ++round) {
        ZorAcEvaluationContext context;
        CZorPtr<IZorString> out;
        p->Evaluate(context, out);
        EXPECT_FALSE(out);
        EXPECT_EQ(context.Error(), rc.Get());
    }
    // Clearing the error lets the held value through again.
    p->SetError(nullptr);
    ZorAcEvaluationContext context;
    CZorPtr<IZorString> out;
    p->Evaluate(context, out);
    EXPECT_EQ(out.Get(), symbol.Get());
    EXPECT_FALSE(context.Failed());
}

} // namespace
