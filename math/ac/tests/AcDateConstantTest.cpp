/*
 * Tests CZorAcDateConstant, a date function over a fixed XZorDate. Its Text shows local time,
 * which is the UTC time shifted by the offset and cut to milliseconds. It evaluates to the date it
 * holds without touching the context, and it exposes StandardInterval as a real constant of
 * seconds. Constants order by UTC time, then by offset. Times and offsets are counts of
 * microseconds, as the helpers build them.
 */
#include "math/ac/Functions/Structures/Date/DatePrimitives/DateConstant/AcDateConstant.h"

#include "core/common/System/Times/Date.h"
#include "core/common/System/Times/Date/DateFields.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/tests/AcTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TimeSpans.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using zor_ac_test::Str;
using zor_ac_test::TextOf;

using AcDateConstantTest = ZorLeakCheckTest;

// Builds a UTC time in microseconds from the date fields and hour given, with offset 0; minutes
// and seconds keep their defaults.
int64_t UtcTime(int64_t year, uint64_t month, uint64_t day, uint64_t hour)
{
    XZorDateFields fields;
    fields.year = year;
    fields.month = month;
    fields.day = day;
    fields.hour = hour;
    int64_t time = 0;
    XZorDateFields::ToTime(fields, 0, time);
    return time;
}

CZorPtr<IZorAcDateConstant> NewConstant(int64_t time, int64_t offset)
{
    const auto date = XZorDate::New(time, offset);
    // The date is passed as IZorBase, the form the constructor takes.
    return ZorNew<CZorAcDateConstant>(static_cast<IZorBase*>(date.Get()));
}

TEST_F(AcDateConstantTest, TextShowsLocalTime)
{
    const struct {
        int64_t time;
        int64_t offset;
        std::u16string text;
    } rows[] = {
        {UtcTime(2024, 3, 15, 21), -5 * kHour, u"Date[2024-03-15T16:00:00.000]"},
        {UtcTime(2024, 3, 15, 21), 0, u"Date[2024-03-15T21:00:00.000]"},
        {UtcTime(1999, 12, 31, 23) + 1500, 2 * kHour, u"Date[2000-01-01T01:00:00.001]"},
    };
    // 21:00 UTC at -5 h shows 16:00. 23:00 on 1999-12-31 plus 1500 µs at +2 h shows
    // 2000-01-01T01:00:00.001, so the half millisecond is dropped.
    for (const auto& row : rows) {
        EXPECT_EQ(TextOf(NewConstant(row.time, row.offset).Get()), row.text);
    }
    const CZorPtr<IZorAcDateConstant> none = ZorNew<CZorAcDateConstant>(nullptr);
    // A constant over no date reads as the 2000-01-01 origin.
    EXPECT_EQ(TextOf(none.Get()), u"Date[2000-01-01T00:00:00.000]");
}

TEST_F(AcDateConstantTest, EvaluatesToItsDateWithoutTouchingTheContext)
{
    const auto date = XZorDate::New(kHour, kHour);
    const CZorPtr<IZorAcDateConstant> constant = ZorNew<CZorAcDateConstant>(static_cast<IZorBase*>(date.Get()));
    ZorAcEvaluationContext context;
    CZorPtr<IZorDate> out;
    constant->Evaluate(context, out);
    // The very object that was held comes back, from both Evaluate and Value.
    EXPECT_EQ(out.Get(), date.Get());
    EXPECT_FALSE(context.Failed());
    constant->Value(out);
    EXPECT_EQ(out.Get(), date.Get());
    EXPECT_EQ(constant->Cost(), 1);
    EXPECT_EQ(constant->ValueType(), ZorAcValueType::kDate);
}

TEST_F(AcDateConstantTest, StandardIntervalIsAFixedRealConstant)
{
    // 1500000 µs gives a StandardInterval of 1.5 seconds; the +7 h offset plays no part.
    const auto constant = NewConstant(1500000, 7 * kHour);
    const auto asClass = CZorPtr<IZorAcClass>::Query(constant);
    ASSERT_TRUE(asClass);
    CZorPtr<IZorString> classText;
    asClass->GetClassText(classText);
    EXPECT_EQ(Str(classText), u"DateConstant");

    CZorPtr<IZorAcOperator> member;
    EXPECT_EQ(asClass->GetMember(XZorString::Of(u"StandardInterval").Get(), member), 0u);
    const auto real = CZorPtr<IZorAcrConstant>::Query(member);
    ASSERT_TRUE(real);
    EXPECT_EQ(real->Value(), 1.5);

    // Member names are case-sensitive: a lower-case i fails with 0x3002 and leaves member empty.
    EXPECT_EQ(asClass->GetMember(XZorString::Of(u"Standardinterval").Get(), member), 0x3002u);
    EXPECT_FALSE(member);
}

TEST_F(AcDateConstantTest, OrdersByUtcTimeThenOffset)
{
    const auto a = NewConstant(kHour, 0);
    EXPECT_EQ(ZorComparable::Compare(a.Get(), NewConstant(kHour, 0).Get()), 0);
    EXPECT_EQ(ZorComparable::Hash(a.Get()), ZorComparable::Hash(NewConstant(kHour, 0).Get()));
    // Two hours at -1 h is later in UTC than one hour at 0, so it orders after.
    EXPECT_LT(ZorComparable::Compare(a.Get(), NewConstant(2 * kHour, -kHour).Get()), 0);
    // Same UTC time but a different offset: not equal.
    EXPECT_NE(ZorComparable::Compare(a.Get(), NewConstant(kHour, kHour).Get()), 0);
}

} // namespace
