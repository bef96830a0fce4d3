/*
 * Tests the real proxy variable. Covers names made from a text plus an upper-case hex counter,
 * null or non-string names, standard proxies that compare as one variable, derivatives, and
 * evaluation that passes on a held error. NewProxy builds a proxy from text. CounterOf reads the
 * counter back out of a name, so tests can compare names made one after another.
 */
#include "math/ac/Functions/Atomic/Real/AcrProxy.h"

#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Values/Integers.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/tests/AcTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {
using zor_ac_test::TextOf;

using AcrProxyTest = ZorLeakCheckTest;

CZorPtr<IZorAcrProxy> NewProxy(const char16_t* text)
{
    return ZorNew<CZorAcrProxy>(text);
}

// The counter part of a unique name, as a number.
uint64_t CounterOf(const std::u16string& name)
{
    // Only the digits after the last '@' are read, so a text part that holds an '@' of its own
    // does not disturb the counter.
    const size_t at = name.rfind(u'@');
    EXPECT_NE(at, std::u16string::npos) << "no counter";
    uint64_t value = 0;
    for (size_t i = at + 1; i < name.size(); ++i) {
        const char16_t c = name[i];
        EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')) << "not upper-case hexadecimal";
        // Example: "x@1A" gives 1·16 + 10 = 26. A bad character is reported but still folded in,
        // so the loop always runs to the end of the name.
        value = value * 16 + (c <= u'9' ? c - u'0' : c - u'A' + 10);
    }
    return value;
}

TEST_F(AcrProxyTest, NamesCountUpByOneInUpperCaseHex)
{
    auto previous = NewProxy(u"x");
    std::u16string text = TextOf(previous.Get());
    ASSERT_EQ(text.substr(0, 2), u"x@");
    // Go on until the counter turns from ...9 to ...A.
    for (int made = 0; made < 16 && !text.ends_with(u"A"); ++made) {
        const auto next = NewProxy(u"x");
        const std::u16string nextText = TextOf(next.Get());
        EXPECT_EQ(CounterOf(nextText), CounterOf(text) + 1);
        EXPECT_EQ(nextText.substr(0, 2), u"x@");
        // A name ending in A must follow one ending in 9, which shows the step from 9 goes to A
        // and not to 10.
        if (nextText.ends_with(u"A")) {
            EXPECT_TRUE(text.ends_with(u"9"));
        }
        previous = next;
        text = nextText;
    }
    EXPECT_TRUE(text.ends_with(u"A"));
}

TEST_F(AcrProxyTest, NullTextGivesABareCounterName)
{
    const ZorTraceCapture traces;  // the missing text is traced
    const auto proxy = NewProxy(nullptr);
    const std::u16string text = TextOf(proxy.Get());
    ASSERT_FALSE(text.empty());
    // With no text there is no prefix, so the name starts at the '@'.
    EXPECT_EQ(text[0], u'@');
    EXPECT_GT(CounterOf(text), 0u);
}

TEST_F(AcrProxyTest, FinishedNameIsTakenWholeAndANonStringLeavesNone)
{
    const ZorTraceCapture traces;  // the name that is no string is traced
    const auto name = XZorString::Of(u"rate");
    // Casting to IZorBase* selects the constructor that takes a finished name, with no counter
    // added.
    const CZorPtr<IZorAcrProxy> named = ZorNew<CZorAcrProxy>(static_cast<IZorBase*>(name.Get()));
    EXPECT_EQ(TextOf(named.Get()), u"rate");
    // The hash of a named proxy is its class id plus the hash of its name string. An unnamed proxy
    // below hashes to the class id alone.
    EXPECT_EQ(ZorComparable::Hash(named.Get()), CZorAcrProxy::kClassId + ZorComparable::Hash(name.Get()));

    const auto box = ZorNew<CZorInteger>(1);
    const CZorPtr<IZorAcrProxy> unnamed = ZorNew<CZorAcrProxy>(box->AsBase());
    CZorPtr<IZorString> text;
    unnamed->Text(text);
    EXPECT_FALSE(text);
    EXPECT_EQ(ZorComparable::Hash(unnamed.Get()), CZorAcrProxy::kClassId);
}

TEST_F(AcrProxyTest, StandardProxiesAreStructurallyOne)
{
    const auto a = ZorAcMakeStdRealProxy(0x1F);
    const auto b = ZorAcMakeStdRealProxy(0x1F);
    EXPECT_EQ(TextOf(a.Get()), u"@#1F#W7vEn3U8SwzGL9bDf_StdRealProxy");
    // Two separate objects from one number still compare equal and hash equal, while a different
    // number compares unequal.
    EXPECT_NE(a.Get(), b.Get());
    EXPECT_EQ(ZorComparable::Compare(a.Get(), b.Get()), 0);
    EXPECT_EQ(ZorComparable::Hash(a.Get()), ZorComparable::Hash(b.Get()));
    EXPECT_NE(ZorComparable::Compare(a.Get(), ZorAcMakeStdRealProxy(0x20).Get()), 0);

    for (const auto& [of, against] : {std::pair{a, b}, std::pair{b, a}}) {
        CZorPtr<IZorAcrValue> d;
        // Because the two compare equal, the derivative is 1 whichever proxy is differentiated by
        // the other.
        of->Derivative(against.Get(), d);
        const auto one = CZorPtr<IZorAcrConstant>::Query(d);
        ASSERT_TRUE(one);
        EXPECT_EQ(one->Value(), 1);
    }
    CZorPtr<IZorAcrValue> d;
    ZorAcMakeRealConstant(2)->Derivative(a.Get(), d);
    EXPECT_TRUE(ZorAcIsZeroConstant(d.Get()));
}

TEST_F(AcrProxyTest, ProxiesOfTheSameTextAreDifferentVariables)
{
    const auto x1 = NewProxy(u"x");
    const auto x2 = NewProxy(u"x");
    // The counter makes the two names differ, so equal text does not mean an equal variable.
    EXPECT_NE(ZorComparable::Compare(x1.Get(), x2.Get()), 0);
    CZorPtr<IZorAcrValue> d;
    x1->Derivative(x2.Get(), d);
    EXPECT_TRUE(ZorAcIsZeroConstant(d.Get()));
    x1->Derivative(x1.Get(), d);
    EXPECT_FALSE(ZorAcIsZeroConstant(d.Get()));
    EXPECT_EQ(x1->Cost(), 1);
    EXPECT_EQ(x1->ValueType(), ZorAcValueType::kReal);
}

TEST_F(AcrProxyTest, HeldErrorIsPassedOnWithTheValue)
{
    const auto proxy = NewProxy(u"v");
    ZorAcEvaluationContext context;
    EXPECT_EQ(proxy->Evaluate(context), 0);  // a new proxy holds 0 and no error
    EXPECT_FALSE(context.Failed());

    proxy->SetValue(5);
    const auto error = ZorRcNew(0x11, ZorErrBadData);
    proxy->SetError(error.Get());
    context.SetError(ZorAcUnknownValueRc());  // replaced, not kept
    // The stored value is returned even when an error is held. The context receives the proxy's
    // own error object, checked by identity.
    EXPECT_EQ(proxy->Evaluate(context), 5);
    EXPECT_TRUE(ZorComparable::IsSame(context.Error(), error.Get()));

    // A null error clears the held one, so the same value now evaluates without failure.
    proxy->SetError(nullptr);
    context.Clear();
    EXPECT_EQ(proxy->Evaluate(context), 5);
    EXPECT_FALSE(context.Failed());

    // Something that is no return code clears the error as well.
    proxy->SetError(error.Get());
    proxy->SetError(XZorString::Of(u"no code").Get());
    EXPECT_EQ(proxy->Evaluate(context), 5);
    EXPECT_FALSE(context.Failed());
}

} // namespace
