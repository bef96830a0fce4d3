/*
 * Checks the time value conversions. These cover file times and the clock, and the calendar fields
 * that FromTime and ToTime translate to and from microseconds since 2000-01-01. They also cover
 * text output and parsing, interval splitting, and the timestamp and date objects with their
 * ordering, hashing and stored form. Calendar results are cross-checked against std::chrono civil
 * dates through Oracle. Extreme or out-of-range inputs must wrap rather than overflow and are
 * reported through traces counted by ZorTraceCapture. The store tests write through a fake data
 * stream that records each value and can fail from a chosen value on, tying each failure to one
 * field.
 */
#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/System/Times/Date.h"
#include "core/common/System/Times/Date/DateFields.h"
#include "core/common/System/Times/Time/TimeFields.h"
#include "core/common/System/Times/TimeValue.h"
#include "core/common/System/Times/TimeZone.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/String.h"
#include "testing/FakeDataStream.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/Strings.h"
#include "testing/TimeSpans.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace {

constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// Leaves weekday and microsecond at their defaults; tests set them where they matter.
XZorDateFields Fields(int64_t year, uint64_t month, uint64_t day, uint64_t hour = 0, uint64_t minute = 0,
                      uint64_t second = 0, uint64_t millisecond = 0)
{
    XZorDateFields f;
    f.year = year;
    f.month = month;
    f.day = day;
    f.hour = hour;
    f.minute = minute;
    f.second = second;
    f.millisecond = millisecond;
    return f;
}

// The independent calendar: the standard library's civil dates.
int64_t Oracle(int year, unsigned month, unsigned day)
{
    using namespace std::chrono;
    // Counts days from 2000-01-01 and scales them by kDay, so Oracle(2000, 1, 2) is kDay and dates
    // before 2000 are negative.
    const sys_days date{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}};
    const sys_days origin{std::chrono::year{2000} / January / 1};
    return (date - origin).count() * kDay;
}

// ---- file times and the clock

TEST(TimeValueTest, FileTimesMapOntoTheTimeOrigin)
{
    // This file time maps to time 0, and ten file ticks make one microsecond, so 10 * kDay ticks
    // later is exactly one day.
    EXPECT_EQ(ZorTimeFromFileTime(0x1bf53eb256d4000), 0);
    EXPECT_EQ(ZorTimeToFileTime(0), 0x1bf53eb256d4000u);
    EXPECT_EQ(ZorTimeFromFileTime(0x1bf53eb256d4000 + 10 * kDay), kDay);
    // Ticks below a microsecond truncate toward zero, on both sides of the origin.
    EXPECT_EQ(ZorTimeFromFileTime(0x1bf53eb256d4000 + 19), 1);
    EXPECT_EQ(ZorTimeFromFileTime(0x1bf53eb256d4000 - 19), -1);
    // File time 0 is the calendar's first moment.
    EXPECT_EQ(ZorTimeFromFileTime(0), -static_cast<int64_t>(ZorMicrosecondsFrom1601));
}

TEST(TimeValueTest, NowIsTheSystemClockInWholeMilliseconds)
{
    using namespace std::chrono;
    const auto origin = sys_days{std::chrono::year{2000} / January / 1};
    // The bounds are cut to whole milliseconds the same way, so a millisecond-resolution reading
    // still falls between them.
    const int64_t before = duration_cast<milliseconds>(system_clock::now() - origin).count() * 1000;
    int64_t now = 0;
    ZorWinNowUtc(now);
    const int64_t after = duration_cast<milliseconds>(system_clock::now() - origin).count() * 1000;
    EXPECT_EQ(now % 1000, 0);
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
}

TEST(TimeValueTest, InstalledClocksReplaceTheSystemClockWhileTheyLive)
{
    int64_t now = 0;
    {
        // Clocks nest: the innermost living one answers, and leaving its scope restores the one
        // outside it.
        ZorScopedClock outer(5 * kDay + 1);
        ZorWinNowUtc(now);
        EXPECT_EQ(now, 5 * kDay + 1);
        {
            ZorScopedClock inner(-7);
            ZorWinNowUtc(now);
            EXPECT_EQ(now, -7);
        }
        ZorWinNowUtc(now);
        EXPECT_EQ(now, 5 * kDay + 1);
        // Set changes what an installed clock reads without installing it again.
        outer.Set(42);
        ZorWinNowUtc(now);
        EXPECT_EQ(now, 42);
    }
    // The system clock is back: the present, far after the values above.
    ZorWinNowUtc(now);
    // 700 * kDay * 10 is 7000 days after the origin, far above every value the clocks above
    // returned.
    EXPECT_GT(now, 700 * kDay * 10);
}

// ---- FromTime

struct FromTimeRow {
    const char* name;
    int64_t time;
    int64_t offset;
    XZorDateFields expected;
};

XZorDateFields WithWeekday(XZorDateFields f, int32_t weekday)
{
    f.weekday = weekday;
    return f;
}

TEST(DateFieldsTest, FromTimeGivesLocalCalendarFields)
{
    // Any time outside the calendar gives all fields zero, with weekday 7.
    const XZorDateFields outside = WithWeekday(XZorDateFields{}, 7);
    // Weekdays run from 1 for Monday to 7 for Sunday, and the origin 2000-01-01 is a Saturday, 6.
    // The offset is added before splitting: time 0 with -18000000000, five hours, is 19:00 on
    // Friday 1999-12-31.
    const FromTimeRow rows[] = {
        {"origin", 0, 0, WithWeekday(Fields(2000, 1, 1), 6)},
        {"five hours west", 0, -18000000000, WithWeekday(Fields(1999, 12, 31, 19), 5)},
        {"one microsecond before", -1, 0, WithWeekday(Fields(1999, 12, 31, 23, 59, 59, 999), 5)},
        {"microseconds dropped", kDay + 123456, 0, WithWeekday(Fields(2000, 1, 2, 0, 0, 0, 123), 7)},
        {"leap day", Oracle(2000, 2, 29) + 13 * kHour, 0, WithWeekday(Fields(2000, 2, 29, 13), 2)},
        {"calendar start", -static_cast<int64_t>(ZorMicrosecondsFrom1601), 0, WithWeekday(Fields(1601, 1, 1), 1)},
        {"before the calendar", -static_cast<int64_t>(ZorMicrosecondsFrom1601) - 1, 0, outside},
        {"calendar end", Oracle(30828, 1, 1) - 1, 0, WithWeekday(Fields(30827, 12, 31, 23, 59, 59, 999), 5)},
        {"after the calendar", Oracle(30828, 1, 1), 0, outside},
        {"no time", ZorNoTime, 0, outside},
        // The sum wraps instead of overflowing: near the maximum plus one
        // lands at the minimum.
        {"wrapping sum", kMax, 1, outside},
        {"offset carries into another year", Oracle(2014, 1, 1), -kHour, WithWeekday(Fields(2013, 12, 31, 23), 2)},
    };
    for (const FromTimeRow& row : rows) {
        // Every field starts non-zero, so any field the call leaves untouched shows up as a
        // mismatch; microsecond must always come back 0.
        XZorDateFields f = Fields(1, 2, 3, 4, 5, 6, 7);
        f.microsecond = 8;
        XZorDateFields::FromTime(f, row.time, row.offset);
        EXPECT_EQ(f.year, row.expected.year) << row.name;
        EXPECT_EQ(f.month, row.expected.month) << row.name;
        EXPECT_EQ(f.day, row.expected.day) << row.name;
        EXPECT_EQ(f.hour, row.expected.hour) << row.name;
        EXPECT_EQ(f.minute, row.expected.minute) << row.name;
        EXPECT_EQ(f.second, row.expected.second) << row.name;
        EXPECT_EQ(f.millisecond, row.expected.millisecond) << row.name;
        EXPECT_EQ(f.microsecond, 0u) << row.name;
        EXPECT_EQ(f.weekday, row.expected.weekday) << row.name;
    }
}

// Every few hundred days across the whole calendar, against the standard
// library's calendar, both ways.
TEST(DateFieldsTest, CalendarAgreesWithTheStandardCalendarAcrossItsRange)
{
    using namespace std::chrono;
    ZorTraceCapture capture;
    const sys_days origin{std::chrono::year{2000} / January / 1};
    const sys_days first{std::chrono::year{1601} / January / 1};
    const sys_days last{std::chrono::year{30827} / December / 31};
    // Stepping by 317 days from 1601 to 30827 visits about 33,700 dates.
    for (sys_days d = first; d <= last; d += days{317}) {
        const year_month_day ymd{d};
        // Every sample sits at 07:08:09.123 of its day, which packs below into 70809123: 7 *
        // 10000000 + 8 * 100000 + 9 * 1000 + 123.
        const int64_t time = (d - origin).count() * kDay + 7 * kHour + 8 * ZorMicrosecondsPerMinute + 9123000;
        XZorDateFields f;
        XZorDateFields::FromTime(f, time, 0);
        ASSERT_EQ(f.year, static_cast<int>(ymd.year())) << time;
        ASSERT_EQ(f.month, static_cast<unsigned>(ymd.month())) << time;
        ASSERT_EQ(f.day, static_cast<unsigned>(ymd.day())) << time;
        // iso_encoding counts Monday as 1 and Sunday as 7, the same numbering FromTime uses.
        ASSERT_EQ(f.weekday, static_cast<int32_t>(weekday{d}.iso_encoding())) << time;
        ASSERT_EQ(f.hour * 10000000 + f.minute * 100000 + f.second * 1000 + f.millisecond, 70809123u) << time;
        int64_t back = 0;
        // ToTime must turn the fields back into the same microsecond count.
        ASSERT_TRUE(XZorDateFields::ToTime(f, 0, back));
        ASSERT_EQ(back, time) << time;
    }
    EXPECT_EQ(capture.Count(), 0u);
}

// ---- ToTime

TEST(DateFieldsTest, ToTimeOfCalendarFieldsIsExactAndSubtractsTheOffset)
{
    ZorTraceCapture capture;
    int64_t time = -1;
    XZorDateFields f = Fields(2000, 1, 1);
    f.microsecond = 999;  // not part of the conversion
    // weekday is ignored as well.
    f.weekday = 3;
    EXPECT_TRUE(XZorDateFields::ToTime(f, 0, time));
    EXPECT_EQ(time, 0);
    EXPECT_TRUE(XZorDateFields::ToTime(Fields(2000, 1, 2), 0, time));
    EXPECT_EQ(time, 86400000000);
    // The offset is subtracted: local 19:00 on 1999-12-31 at five hours west is 00:00 UTC on
    // 2000-01-01, time 0.
    EXPECT_TRUE(XZorDateFields::ToTime(Fields(1999, 12, 31, 19), -18000000000, time));
    EXPECT_EQ(time, 0);
    EXPECT_TRUE(XZorDateFields::ToTime(Fields(2014, 3, 5, 16, 1, 2, 3), 0, time));
    // 1 minute, 2 seconds and 3 milliseconds add 62003000 microseconds.
    EXPECT_EQ(time, Oracle(2014, 3, 5) + 16 * kHour + 62003000);
    EXPECT_EQ(capture.Count(), 0u);
}

TEST(DateFieldsTest, FieldsOutsideTheCalendarTakeTheApproximateCountWithATrace)
{
    struct Row {
        const char* name;
        XZorDateFields fields;
        size_t traces;
    };
    // Each row breaks a calendar rule, so ToTime falls back to the approximate count and traces
    // once; a year that also does not fit 16 bits adds a second trace.
    const Row rows[] = {
        {"month 13", Fields(2014, 13, 1), 1},
        {"month 0", Fields(2014, 0, 1), 1},
        {"day 0", Fields(2014, 3, 0), 1},
        {"29 February of a common year", Fields(1900, 2, 29), 1},
        {"day 31 of a 30-day month", Fields(2014, 4, 31), 1},
        {"hour 24", Fields(2014, 3, 5, 24), 1},
        {"millisecond 1000", Fields(2014, 3, 5, 0, 0, 0, 1000), 1},
        {"before 1601", Fields(1600, 12, 31), 1},
        {"after 30827", Fields(30828, 1, 1), 1},
        // A year wider than 16 bits is reported on its own as well.
        {"year beyond 16 bits", Fields(65536, 1, 1), 2},
        {"negative year", Fields(-1, 1, 1), 2},
    };
    for (const Row& row : rows) {
        ZorTraceCapture capture;
        const XZorDateFields& f = row.fields;
        // The approximate count in minutes, kept unsigned so it wraps. For 2000-01-01 it is 2000 *
        // 525960 + 43830 + 1440 = 1051965270, and the subtraction brings that to 0.
        const uint64_t minutes = static_cast<uint64_t>(f.year) * 525960 + f.month * 43830 + f.day * 1440 +
                                 f.hour * 60 + f.minute - 1051965270;
        const auto expected = static_cast<int64_t>((minutes * 60 + f.second) * 1000000 + f.millisecond * 1000);
        int64_t time = 0;
        // ToTime still returns true on the approximate path; only the trace count tells the two
        // paths apart.
        EXPECT_TRUE(XZorDateFields::ToTime(f, kHour, time)) << row.name;
        // The offset is subtracted from the approximate count just as from the exact one.
        EXPECT_EQ(time, expected - kHour) << row.name;
        EXPECT_EQ(capture.Count(), row.traces) << row.name;
    }
}

TEST(DateFieldsTest, TimeOriginIsZeroByEitherPath)
{
    ZorTraceCapture capture;
    int64_t exact = -1;
    XZorDateFields::ToTime(Fields(2000, 1, 1), 0, exact);
    EXPECT_EQ(capture.Count(), 0u);
    // Month 13 of 1999 is January 2000 to the approximate count.
    int64_t approximate = -1;
    // 1999 * 525960 + 13 * 43830 + 1440 is also 1051965270 minutes, hence 0.
    XZorDateFields::ToTime(Fields(1999, 13, 1), 0, approximate);
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_EQ(exact, 0);
    EXPECT_EQ(approximate, 0);
}

TEST(DateFieldsTest, ExtremeFieldsWrapInsteadOfOverflowing)
{
    // Under the undefined-behaviour sanitizer an overflow here aborts the test.
    ZorTraceCapture capture;
    XZorDateFields f;
    // Every field is at its extreme and the offset at the opposite one, so each sum in the
    // conversion would overflow if it did not wrap.
    f.year = kMax;
    f.month = f.day = f.hour = f.minute = f.second = f.millisecond = std::numeric_limits<uint64_t>::max();
    int64_t time = 0;
    EXPECT_TRUE(XZorDateFields::ToTime(f, kMin, time));
    f.year = kMin;
    EXPECT_TRUE(XZorDateFields::ToTime(f, kMax, time));
    // The sum of the two most negative values wraps to the time origin.
    XZorDateFields::FromTime(f, kMin, kMin);
    EXPECT_EQ(f.year, 2000);
    EXPECT_EQ(f.weekday, 6);
    // The extreme fields lie outside the calendar, so traces are expected, though their number is
    // not fixed.
    EXPECT_GT(capture.Count(), 0u);
}

// ---- ToDate without a zone (zones: TimeZoneTest)

class DateObjectTest : public ZorLeakCheckTest {};

TEST_F(DateObjectTest, ToDateWithoutAZoneHasOffsetZeroAndReplacesTheOldDate)
{
    // Starts from an existing date to show that ToDate replaces it rather than keeping its values.
    CZorPtr<IZorDate> date = XZorDate::New(5, 6);
    EXPECT_TRUE(XZorDateFields::ToDate(Fields(2000, 1, 2, 3), nullptr, date));
    ASSERT_TRUE(date);
    // Local 2000-01-02 03:00 at offset 0 is one day and three hours after the origin.
    EXPECT_EQ(date->GetTime(), kDay + 3 * kHour);
    EXPECT_EQ(date->GetLocalOffset(), 0);
}

TEST_F(DateObjectTest, AssignReusesOnlyADateNoOneElseHolds)
{
    CZorPtr<IZorDate> date;
    XZorDate::Assign(date, 5, 6);
    ASSERT_TRUE(date);
    // Kept to tell reuse of the object from its replacement.
    IZorDate* const first = date.Get();
    XZorDate::Assign(date, 7, -kHour);
    EXPECT_EQ(date.Get(), first) << "held by out alone, so changed where it is";
    EXPECT_EQ(date->GetTime(), 7);
    EXPECT_EQ(date->GetLocalOffset(), -kHour);

    const CZorPtr<IZorDate> kept = date;
    XZorDate::Assign(date, 9, 0);
    EXPECT_NE(date.Get(), kept.Get());
    EXPECT_EQ(date->GetTime(), 9);
    EXPECT_EQ(kept->GetTime(), 7) << "a date someone else holds never changes";
    EXPECT_EQ(kept->GetLocalOffset(), -kHour);

    // The same value in time and offset as ToDate gives its date.
    int64_t time = 0;
    int64_t offset = 0;
    // The zone from NewNorthAmerica(1) is four hours behind in July and, as a later test shows,
    // five in January.
    const auto est = XZorTimeZone::NewNorthAmerica(1);
    XZorDateFields::ToTimeInZone(Fields(2014, 7, 1, 12), est.Get(), time, offset);
    CZorPtr<IZorDate> whole;
    EXPECT_TRUE(XZorDateFields::ToDate(Fields(2014, 7, 1, 12), est.Get(), whole));
    EXPECT_EQ(time, whole->GetTime());
    EXPECT_EQ(offset, whole->GetLocalOffset());
    EXPECT_EQ(offset, -4 * kHour);
}

// ---- ToText

TEST(DateFieldsTest, ToTextWritesTheLocalFieldsToTheMillisecond)
{
    XZorDateFields f = Fields(2014, 3, 5, 16);
    // The year is padded to four digits and milliseconds to three; microsecond is not written.
    EXPECT_EQ(ZorTestText(XZorDateFields::ToText(f)), u"2014-03-05T16:00:00.000");
    f = Fields(987, 11, 22, 1, 2, 3, 45);
    f.microsecond = 678;
    EXPECT_EQ(ZorTestText(XZorDateFields::ToText(f)), u"0987-11-22T01:02:03.045");
}

// ---- Parse

struct ParseRow {
    const char* text;
    bool ok;
    bool hasTime;
    XZorDateFields expected;
    uint64_t microsecond = 0;
};

TEST(DateFieldsTest, ParseReadsDatesWithAnOptionalTimePart)
{
    // A fraction is read digit by digit: .5 is 500 ms, and .1234567 gives 123 ms and 456 us,
    // dropping the seventh digit. A Z is accepted after seconds but fails directly after minutes.
    // A space, a slash or a lower-case t fails. Fields are cleared first, so missing parts read 0,
    // and a failure keeps only what was read before it.
    const ParseRow rows[] = {
        {"2014-03-05T16:00:00.5Z", true, true, Fields(2014, 3, 5, 16, 0, 0, 500)},
        {"2014-03-05T16:07:08.1234567", true, true, Fields(2014, 3, 5, 16, 7, 8, 123), 456},
        {"2014-03-05", true, false, Fields(2014, 3, 5)},
        {"2014", true, false, Fields(2014, 0, 0)},
        {"2014-03-05T16", true, true, Fields(2014, 3, 5, 16)},
        {"2014-03-05T16:00:59Z", true, true, Fields(2014, 3, 5, 16, 0, 59)},
        // Empty numbers read as 0 and nothing is range-checked.
        {"-13-T:", true, true, Fields(0, 13, 0)},
        {"", true, false, Fields(0, 0, 0)},
        {"2014/03/05", false, false, Fields(2014, 0, 0)},
        {"2014-03-05 16:00", false, false, Fields(2014, 3, 5)},
        {"2014-03-05T16:00Z", false, true, Fields(2014, 3, 5, 16, 0)},
        {"2014-03-05t16:00", false, false, Fields(2014, 3, 5)},
    };
    for (const ParseRow& row : rows) {
        XZorDateFields f = Fields(9, 9, 9, 9, 9, 9, 9);
        f.microsecond = 9;
        f.weekday = 9;
        // hasTime starts opposite to the expected value, so the check proves that Parse writes it,
        // even on failure.
        bool hasTime = !row.hasTime;
        EXPECT_EQ(XZorDateFields::Parse(f, row.text, std::strlen(row.text), &hasTime), row.ok) << row.text;
        EXPECT_EQ(hasTime, row.hasTime) << row.text;
        const XZorDateFields& e = row.expected;
        EXPECT_EQ(f.year, e.year) << row.text;
        EXPECT_EQ(f.month, e.month) << row.text;
        EXPECT_EQ(f.day, e.day) << row.text;
        EXPECT_EQ(f.hour, e.hour) << row.text;
        EXPECT_EQ(f.minute, e.minute) << row.text;
        EXPECT_EQ(f.second, e.second) << row.text;
        EXPECT_EQ(f.millisecond, e.millisecond) << row.text;
        EXPECT_EQ(f.microsecond, row.microsecond) << row.text;
        // weekday is always reset to 0.
        EXPECT_EQ(f.weekday, 0) << row.text;
    }
}

TEST(DateFieldsTest, ParseStopsAtTheLengthOrAZeroByte)
{
    XZorDateFields f;
    // The length cuts the text after the day.
    EXPECT_TRUE(XZorDateFields::Parse(f, "2014-03-05 junk", 10, nullptr));
    EXPECT_EQ(f.day, 5u);
    const char withZero[] = "2014-03\0-05";
    // sizeof counts past the zero byte, so only the zero stops the parse after the month; day
    // stays 0 because fields are cleared first.
    EXPECT_TRUE(XZorDateFields::Parse(f, withZero, sizeof withZero, nullptr));
    EXPECT_EQ(f.month, 3u);
    EXPECT_EQ(f.day, 0u);
    // A length of 3 leaves only the digits 201.
    EXPECT_TRUE(XZorDateFields::Parse(f, "2014-03-05", 3, nullptr));
    EXPECT_EQ(f.year, 201);
    EXPECT_FALSE(XZorDateFields::Parse(f, nullptr, 10, nullptr));
}

TEST(DateFieldsTest, ParseRefusesANumberOfMoreThan59Digits)
{
    XZorDateFields f;
    const std::string longest(59, '7');
    // 59 digits are still accepted and saturate at kMax rather than wrap.
    EXPECT_TRUE(XZorDateFields::Parse(f, longest.c_str(), longest.size(), nullptr));
    EXPECT_EQ(f.year, kMax);  // read with saturation
    const std::string tooLong(60, '7');
    EXPECT_FALSE(XZorDateFields::Parse(f, tooLong.c_str(), tooLong.size(), nullptr));
    // The same digit limit holds for the fraction.
    const std::string longFraction = "2014-03-05T16:00:00." + std::string(60, '1');
    EXPECT_FALSE(XZorDateFields::Parse(f, longFraction.c_str(), longFraction.size(), nullptr));
    EXPECT_EQ(f.second, 0u);
}

// ---- Split

TEST(TimeFieldsTest, SplitTruncatesEachPartTowardZero)
{
    struct Row {
        int64_t interval;
        XZorTimeFields expected;
    };
    // A year counts as 365.25 days, so 366 days split into 1 year and 18 hours; a month counts as
    // 2629800000000 microseconds. Negative intervals give negative parts.
    const Row rows[] = {
        {kDay * 366, {1, 0, 0, 18, 0, 0, 0, 0}},
        {-1, {0, 0, 0, 0, 0, 0, 0, -1}},
        {-(kDay * 366), {-1, 0, 0, -18, 0, 0, 0, 0}},
        {2629800000000 + kDay + kHour + 60000000 + 1000000 + 1000 + 1, {0, 1, 1, 1, 1, 1, 1, 1}},
        {kMax, {292271, 0, 8, 10, 0, 54, 775, 807}},
        {kMin, {-292271, 0, -8, -10, 0, -54, -775, -808}},
    };
    ZorTraceCapture capture;
    for (const Row& row : rows) {
        XZorTimeFields parts;
        // Split rewrites the interval, leaving the microsecond remainder in it, as the last check
        // shows.
        int64_t interval = row.interval;
        XZorTimeFields::Split(parts, interval);
        const XZorTimeFields& e = row.expected;
        EXPECT_EQ(parts.years, e.years) << row.interval;
        EXPECT_EQ(parts.months, e.months) << row.interval;
        EXPECT_EQ(parts.days, e.days) << row.interval;
        EXPECT_EQ(parts.hours, e.hours) << row.interval;
        EXPECT_EQ(parts.minutes, e.minutes) << row.interval;
        EXPECT_EQ(parts.seconds, e.seconds) << row.interval;
        EXPECT_EQ(parts.milliseconds, e.milliseconds) << row.interval;
        EXPECT_EQ(parts.microseconds, e.microseconds) << row.interval;
        EXPECT_EQ(interval, e.microseconds) << row.interval;
    }
    EXPECT_EQ(capture.Count(), 0u);
}

// ---- the objects

TEST_F(DateObjectTest, ObjectsAnswerTheirInterfacesAndValues)
{
    const auto stamp = XZorTimestamp::New(42);
    EXPECT_EQ(stamp->GetTime(), 42);
    // A timestamp is streamable but is not a date.
    EXPECT_NE(stamp->QueryInterface(IZorDataStreamable::kIid), nullptr);
    EXPECT_EQ(stamp->QueryInterface(IZorDate::kIid), nullptr);
    EXPECT_EQ(CZorPtr<IZorClassId>::Query(stamp)->GetClassId(), 0x14556f57u);

    const auto date = XZorDate::New(-7, -kHour);
    EXPECT_EQ(date->GetTime(), -7);
    EXPECT_EQ(date->GetLocalOffset(), -kHour);
    // A date is also a timestamp, answered by the same object.
    EXPECT_EQ(date->QueryInterface(IZorTimestamp::kIid), static_cast<IZorTimestamp*>(date.Get()));
    EXPECT_NE(date->QueryInterface(IZorDataStreamable::kIid), nullptr);
    EXPECT_EQ(CZorPtr<IZorClassId>::Query(date)->GetClassId(), 0xb2fe573cea5ac2c3u);
}

TEST_F(DateObjectTest, DateFromTimestampAndZoneTakesTheZonesOffsetAtThatMoment)
{
    const auto est = XZorTimeZone::NewNorthAmerica(1);
    const auto july = XZorTimestamp::New(Oracle(2014, 7, 1));
    ZorTraceCapture capture;
    // The offset is the zone's offset at the given moment, so 2014-07-01 gives -4 hours.
    const auto date = ZorNew<CZorDate>(july.Get(), est.Get());
    EXPECT_EQ(date->GetTime(), Oracle(2014, 7, 1));
    EXPECT_EQ(date->GetLocalOffset(), -4 * kHour);
    EXPECT_EQ(capture.Count(), 0u);

    // A missing timestamp gives ZorNoTime and offset 0, and the call with both arguments missing
    // raises two traces.
    const auto missing = ZorNew<CZorDate>(static_cast<IZorTimestamp*>(nullptr), nullptr);
    EXPECT_EQ(missing->GetTime(), ZorNoTime);
    EXPECT_EQ(missing->GetLocalOffset(), 0);
    EXPECT_EQ(capture.Count(), 2u);

    const auto fromValue = CZorDate::FromUtcValue(Oracle(2014, 1, 1), est.Get());
    EXPECT_EQ(fromValue->GetLocalOffset(), -5 * kHour);
    // A null zone means offset 0 without a trace, as the unchanged count shows.
    EXPECT_EQ(CZorDate::FromUtcValue(3, nullptr)->GetLocalOffset(), 0);
    EXPECT_EQ(capture.Count(), 2u);
}

TEST_F(DateObjectTest, DatesOrderByUtcTimeThenByOffset)
{
    struct Row {
        int64_t timeA, offsetA, timeB, offsetB, order;
    };
    // The time decides first, and at equal UTC times the smaller offset sorts first; kMin against
    // kMax orders without overflowing.
    const Row rows[] = {
        {100, -kHour, 100, kHour, -1},
        {100, kHour, 100, -kHour, 1},
        {100, 0, 100, 0, 0},
        {99, kHour, 100, -kHour, -1},
        {kMin, 0, kMax, 0, -1},
    };
    for (const Row& row : rows) {
        const auto a = XZorDate::New(row.timeA, row.offsetA);
        const auto b = XZorDate::New(row.timeB, row.offsetB);
        EXPECT_EQ(ZorComparable::Compare(a.Get(), b.Get()), row.order) << row.timeA << " " << row.offsetA;
        // The interface method gives the same order as the free function.
        EXPECT_EQ(CZorPtr<IZorComparable>::Query(a)->Compare(CZorPtr<IZorClassId>::Query(b).Get()), row.order);
    }
}

TEST_F(DateObjectTest, DateAgainstAnotherClassIsTracedAndOrderedByClassId)
{
    const auto date = CZorPtr<IZorComparable>::Query(XZorDate::New(1, 2));
    const auto other = ZorNew<CZorInteger>(int64_t{1});
    ZorTraceCapture capture;
    const int64_t order = date->Compare(CZorPtr<IZorClassId>::Query(other.Get()).Get());
    // Against another class the order comes from the class ids, with one trace.
    EXPECT_EQ(order, ZorComparable::CompareClassIds(date.Get(), other->AsBase()));
    EXPECT_NE(order, 0);
    EXPECT_EQ(capture.Count(), 1u);
    // Nothing sorts after something.
    capture.Clear();
    EXPECT_EQ(date->Compare(nullptr), 1);
    EXPECT_GE(capture.Count(), 1u);
}

TEST_F(DateObjectTest, DateHashAddsClassIdTimeAndOffsetWithWrapAround)
{
    const auto hash = [](int64_t time, int64_t offset) {
        return CZorPtr<IZorComparable>::Query(XZorDate::New(time, offset))->Hash();
    };
    // The hash is class id plus time plus offset in 64-bit unsigned arithmetic: kMax + kMax is
    // 2^64 - 2, which wraps to subtracting 2, and -5 wraps to subtracting 5.
    EXPECT_EQ(hash(10, 20), 0xb2fe573cea5ac2c3u + 30);
    EXPECT_EQ(hash(kMax, kMax), 0xb2fe573cea5ac2c3u - 2);
    EXPECT_EQ(hash(-5, 0), 0xb2fe573cea5ac2c3u - 5);
}

// ---- stored bodies

class TimeStoreTest : public ZorLeakCheckTest {
protected:
    CZorPtr<CZorFakeDataStream> stream_ = ZorNew<CZorFakeDataStream>();

    void SetUp() override
    {
        // The loaders let ReadObject rebuild both classes from their class ids.
        stream_->AddLoaderOf<CZorTimestamp>();
        stream_->AddLoaderOf<CZorDate>();
    }
};

TEST_F(TimeStoreTest, TimestampBodyIsTheValuesEightLittleEndianBytes)
{
    ASSERT_FALSE(stream_->WriteObject(XZorTimestamp::New(-2).Get()));
    const auto& values = stream_->Values();
    // The stream holds the class id, then the body.
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].bits, 0x14556f57u);
    // -2 in two's complement, least significant byte first.
    const std::vector<unsigned char> bytes{0xfe, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
    EXPECT_EQ(values[1].bytes, bytes);

    CZorPtr<IZorBase> read;
    ASSERT_FALSE(stream_->ReadObject(nullptr, read));
    const auto stamp = CZorPtr<IZorTimestamp>::Query(read);
    ASSERT_TRUE(stamp);
    // Reading back through the registered loader yields a timestamp with the same value.
    EXPECT_EQ(stamp->GetTime(), -2);
}

TEST_F(TimeStoreTest, DateBodyIsTimeThenOffsetAsUnsignedPatterns)
{
    ASSERT_FALSE(stream_->WriteObject(XZorDate::New(-1, -kHour).Get()));
    const auto& values = stream_->Values();
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].bits, 0xb2fe573cea5ac2c3u);
    EXPECT_EQ(values[1].kind, CZorFakeDataStream::Kind::UInteger);
    // -1 stored as an unsigned pattern is all ones.
    EXPECT_EQ(values[1].bits, ~uint64_t{0});
    EXPECT_EQ(values[2].bits, static_cast<uint64_t>(-kHour));

    CZorPtr<IZorBase> read;
    ASSERT_FALSE(stream_->ReadObject(nullptr, read));
    const auto date = CZorPtr<IZorDate>::Query(read);
    ASSERT_TRUE(date);
    EXPECT_EQ(date->GetTime(), -1);
    EXPECT_EQ(date->GetLocalOffset(), -kHour);
}

TEST_F(TimeStoreTest, LoaderIdsFollowTheLoadedClasses)
{
    // Each loader has its own id, distinct from the class it loads.
    EXPECT_EQ(ZorNew<CZorClassLoader<CZorTimestamp>>()->GetClassId(), 0x5adbe547u);
    EXPECT_EQ(ZorNew<CZorClassLoader<CZorDate>>()->GetClassId(), 0xb2fe573d30e138b3u);
}

TEST_F(TimeStoreTest, FailuresNameTheFieldThatFailed)
{
    // Each row fails the stream from one value index and expects the failure site of the field
    // handled there. A write fails at index 0 for its first field; a read fails at index 1 or
    // later, because index 0 is the class id.
    struct Row {
        const char* name;
        bool date;
        bool reading;
        size_t failAt;
        uint64_t site;
    };
    // Reads count the class id first.
    const Row rows[] = {
        {"timestamp write", false, false, 0, 0xf01083a949a153d5},
        {"timestamp read", false, true, 1, 0x38e42f35ecd63121},
        {"date time write", true, false, 0, 0x17a43891c5ab971b},
        {"date offset write", true, false, 1, 0x308cd9dffc4f8c2a},
        {"date time read", true, true, 1, 0xa1f2482cc933ddeb},
        {"date offset read", true, true, 2, 0xd7ec662b10c94088},
    };
    for (const Row& row : rows) {
        const auto stream = ZorNew<CZorFakeDataStream>();
        stream->AddLoaderOf<CZorTimestamp>();
        stream->AddLoaderOf<CZorDate>();
        const CZorPtr<IZorBase> object = row.date ? CZorPtr<IZorBase>(XZorDate::New(1, 2))
                                                  : CZorPtr<IZorBase>(XZorTimestamp::New(1));
        if (!row.reading) {
            const auto body = CZorPtr<IZorDataStreamable>::Query(object);
            stream->FailWritesFrom(row.failAt);
            EXPECT_TRUE(FailedAt(body->Serialize(*stream), row.site, ZorErrFileIo)) << row.name;
            // Values before the failing one are kept, and the failing value is not recorded.
            EXPECT_EQ(stream->Values().size(), row.failAt) << row.name;
            continue;
        }
        ASSERT_FALSE(stream->WriteObject(object.Get()));
        stream->FailReadsFrom(row.failAt);
        CZorPtr<IZorBase> read = object;
        EXPECT_TRUE(FailedAt(stream->ReadObject(nullptr, read), row.site, ZorErrFileIo)) << row.name;
        // A failed read clears the out pointer, even though it held an object before.
        EXPECT_TRUE(read.IsNull()) << row.name;
    }
}

} // namespace
