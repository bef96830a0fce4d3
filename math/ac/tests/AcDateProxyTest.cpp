/*
 * Tests the date proxy, a single object that is both a date function and a class: the fixture
 * builds one per test and reaches its class side by querying the same pointer. Evaluation hands
 * back whatever date SetValue last stored, or nothing before any date is set. An error set with
 * SetError fails evaluations with that very error until a new value arrives or the error is
 * cleared with null. On the class side, the member StandardInterval gives a new real function that
 * reads the proxy, so its value follows later SetValue calls, and every other name is rejected.
 */
#include "math/ac/Functions/Structures/Date/DatePrimitives/DateProxy/AcDateProxy.h"

#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/System/Times/Date.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/Structures/Date/DatePrimitives/DateProxy/AcDateProxyInterval.h"
#include "math/ac/tests/AcTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TimeSpans.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace {
using zor_ac_test::Str;
using zor_ac_test::TextOf;

class AcDateProxyTest : public ZorLeakCheckTest {
protected:
    // The member named so, as the resolver would ask the placeholder.
    CZorPtr<IZorAcOperator> Member(const char16_t* name, uint32_t expectedCode)
    {
        // The out pointer is seeded with the proxy itself, so a failed lookup is seen to reset it
        // rather than merely leave it null.
        CZorPtr<IZorAcOperator> member = CZorPtr<IZorAcOperator>::Query(proxy_.Get());
        // GetMember reports through its return code; the tests expect 0 for the known name and
        // 0x3002 for every other one.
        const uint32_t code = Class()->GetMember(XZorString::Of(name).Get(), member);
        EXPECT_EQ(code, expectedCode);
        return member;
    }
    CZorPtr<IZorAcClass> Class() { return CZorPtr<IZorAcClass>::Query(proxy_.Get()); }

    // Whatever name is passed here, the text begins with _CurrentDate@.
    const CZorPtr<IZorAcDateProxy> proxy_ = ZorNew<CZorAcDateProxy>(u"Anything");
};

TEST_F(AcDateProxyTest, IsAFunctionAndAClassUnderOneName)
{
    const std::u16string name = TextOf(proxy_.Get());
    EXPECT_TRUE(name.starts_with(u"_CurrentDate@"));
    EXPECT_EQ(proxy_->Cost(), 2);
    EXPECT_EQ(proxy_->ValueType(), ZorAcValueType::kDate);
    ASSERT_TRUE(Class());
    CZorPtr<IZorString> classText;
    Class()->GetClassText(classText);
    EXPECT_EQ(Str(classText), u"DateProxy");
    // Asked for the operator, the object answers with its function part.
    EXPECT_EQ(proxy_->QueryInterface(IZorAcOperator::kIid), static_cast<IZorAcOperator*>(proxy_.Get()));

    // Even a proxy named with that very prefix gets a different text and compares unequal, so text
    // and comparison tell instances apart, not names.
    const CZorPtr<IZorAcDateProxy> other = ZorNew<CZorAcDateProxy>(u"_CurrentDate");
    EXPECT_NE(TextOf(other.Get()), name);
    EXPECT_NE(ZorComparable::Compare(proxy_.Get(), other.Get()), 0);
}

TEST_F(AcDateProxyTest, YieldsTheDateSetAndNothingBefore)
{
    ZorAcEvaluationContext context;
    // The out pointer starts non-null so the checks below prove that Evaluate clears it when no
    // date is set, and that this does not count as a failure.
    CZorPtr<IZorDate> out = XZorDate::New(1, 0);
    proxy_->Evaluate(context, out);
    EXPECT_FALSE(out);
    EXPECT_FALSE(context.Failed());

    const auto date = XZorDate::New(kDay, 3600000000);
    proxy_->SetValue(date.Get());
    proxy_->Evaluate(context, out);
    // Compared by pointer: the stored date object itself is handed out.
    EXPECT_EQ(out.Get(), date.Get());
    EXPECT_FALSE(context.Failed());
}

TEST_F(AcDateProxyTest, ErrorHoldsUntilTheNextValue)
{
    const auto date = XZorDate::New(kDay, 0);
    proxy_->SetValue(date.Get());
    const auto rc = ZorRcNew(ZOR_SITE("AcDateProxyTest.cpp:Error"), 0x99, 0x4001);
    // The context must later report this very error object, compared by pointer.
    proxy_->SetError(rc.Get());
    // Two rounds show that one evaluation does not use up the error.
    for (int round = 0; round < 2; ++round) {
        ZorAcEvaluationContext context;
        CZorPtr<IZorDate> out;
        proxy_->Evaluate(context, out);
        EXPECT_FALSE(out);
        EXPECT_EQ(context.Error(), rc.Get());
    }

    // A new date clears the error; clearing the error keeps the date.
    const auto next = XZorDate::New(2 * kDay, 0);
    proxy_->SetValue(next.Get());
    ZorAcEvaluationContext context;
    CZorPtr<IZorDate> out;
    proxy_->Evaluate(context, out);
    EXPECT_EQ(out.Get(), next.Get());
    EXPECT_FALSE(context.Failed());

    proxy_->SetError(rc.Get());
    proxy_->SetError(nullptr);
    // The context is reused from the evaluation above, which also shows that it was left unfailed
    // there.
    proxy_->Evaluate(context, out);
    EXPECT_EQ(out.Get(), next.Get());
    EXPECT_FALSE(context.Failed());
}

TEST_F(AcDateProxyTest, StandardIntervalFollowsLaterValues)
{
    const auto member = Member(u"StandardInterval", 0);
    const auto interval = CZorPtr<IZorAcrValue>::Query(member);
    ASSERT_TRUE(interval);
    EXPECT_EQ(TextOf(interval.Get()), u"DateProxyInterval");
    ZorAcEvaluationContext context;
    proxy_->SetValue(XZorDate::New(kDay, 0).Get());
    // One kDay after the origin gives 86400 and half a kDay before gives -43200, so the interval
    // counts seconds and reads the date current at each evaluation.
    EXPECT_EQ(interval->Evaluate(context), 86400.0);
    proxy_->SetValue(XZorDate::New(-kDay / 2, 0).Get());
    EXPECT_EQ(interval->Evaluate(context), -43200.0);
    EXPECT_FALSE(context.Failed());

    // Each request makes a new interval, and every one is the same formula.
    const auto again = Member(u"StandardInterval", 0);
    EXPECT_NE(again.Get(), member.Get());
    EXPECT_EQ(ZorComparable::Compare(again.Get(), member.Get()), 0);
}

TEST_F(AcDateProxyTest, OtherMemberNamesAreUnknown)
{
    // A case change, an extra letter, a missing letter and the empty name all fail, so the match
    // is exact.
    const char16_t* const names[] = {u"standardInterval", u"StandardIntervalX", u"StandardInterva", u""};
    for (size_t i = 0; i < std::size(names); ++i) {
        SCOPED_TRACE(testing::Message() << "name " << i);
        EXPECT_FALSE(Member(names[i], 0x3002));
    }
    CZorPtr<IZorAcOperator> member = CZorPtr<IZorAcOperator>::Query(proxy_.Get());
    // A null name fails with the same code and also empties the seeded out pointer.
    EXPECT_EQ(Class()->GetMember(nullptr, member), 0x3002u);
    EXPECT_FALSE(member);
}

} // namespace
