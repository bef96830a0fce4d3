/*
 * Tests the time zones: the fixed North American zones with their daylight rules, zones fixed at
 * one UTC offset, lookup by name, the machine's local zone, conversion of local date fields to a
 * UTC moment through a zone, and the daylight rule comparison beneath them. Every moment is in
 * microseconds from 2000-01-01 UTC and is built by Utc from the standard library's calendar, so
 * the expectations do not come from the code under test. The local-zone tests change the machine's
 * zone setting through ZorZoneSetting and count trace lines with ZorTraceCapture.
 */
#include "core/common/Object/Tracer.h"
#include "core/common/System/Times/Date.h"
#include "core/common/System/Times/Date/DateFields.h"
#include "core/common/System/Times/TimeValue.h"
#include "core/common/System/Times/TimeZone.h"
#include "core/common/Values/String.h"
#include "testing/LeakCheck.h"
#include "testing/TimeSpans.h"
#include "testing/TraceCapture.h"
#include "testing/ZoneSetting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

namespace {

constexpr int64_t kMinute = ZorMicrosecondsPerMinute;

// UTC time of a calendar moment, from the standard library's calendar.
int64_t Utc(int year, unsigned month, unsigned day, int64_t hour = 0, int64_t minute = 0, int64_t second = 0,
            int64_t microsecond = 0)
{
    using namespace std::chrono;
    const sys_days date{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}};
    const sys_days origin{std::chrono::year{2000} / January / 1};
    // Whole days from 2000-01-01, scaled to microseconds, plus the time of day; Utc(2000, 1, 2) is
    // 86,400,000,000, and dates before 2000 give negative values.
    return (date - origin).count() * ZorMicrosecondsPerDay + hour * kHour + minute * kMinute +
           second * ZorMicrosecondsPerSecond + microsecond;
}

// Copies the zone's name into a std::u16string so rows can compare it with literals.
std::u16string Name(const CZorPtr<IZorTimeZone>& zone)
{
    CZorPtr<IZorString> name;
    zone->GetName(name);
    return std::u16string(XZorString::View(name));
}

uint64_t ClassIdOf(const CZorPtr<IZorTimeZone>& zone)
{
    // Reaches the class id through the zone's IZorClassId interface; the tests use it to tell
    // kinds of zone apart.
    return CZorPtr<IZorClassId>::Query(zone)->GetClassId();
}

class TimeZoneTest : public ZorLeakCheckTest {};

TEST_F(TimeZoneTest, EasternDaylightSavingStartsAndEndsAtTwoStandardTime)
{
    const auto est = XZorTimeZone::NewNorthAmerica(1);
    struct Row {
        const char* name;
        int64_t utc;
        int64_t offset;
    };
    // In 2014 daylight time starts at 7:00 UTC on March 9 (2:00 EST) and ends at 7:00 UTC on
    // November 2; ZorNoTime gets the standard offset.
    const Row rows[] = {
        {"before the start", Utc(2014, 3, 9, 6, 59, 59, 999999), -5 * kHour},
        {"at the start", Utc(2014, 3, 9, 7), -4 * kHour},
        {"a day before the start", Utc(2014, 3, 8, 12), -5 * kHour},
        {"summer", Utc(2014, 7, 4, 12), -4 * kHour},
        // The end is 2:00 standard time, which the clock shows as 3:00.
        {"before the end", Utc(2014, 11, 2, 6, 59, 59), -4 * kHour},
        {"at the end", Utc(2014, 11, 2, 7), -5 * kHour},
        {"December", Utc(2014, 12, 24), -5 * kHour},
        {"January", Utc(2014, 1, 15), -5 * kHour},
        // 2015: second Sunday of March is the 8th, first of November the 1st.
        {"2015 start", Utc(2015, 3, 8, 7), -4 * kHour},
        {"2015 day before the end", Utc(2015, 10, 31, 12), -4 * kHour},
        {"2015 end", Utc(2015, 11, 1, 7), -5 * kHour},
        {"no time", ZorNoTime, -5 * kHour},
    };
    for (const Row& row : rows)
        EXPECT_EQ(est->OffsetAtUtc(row.utc), row.offset) << row.name;
}

TEST_F(TimeZoneTest, NorthAmericanZonesKeepTheirStandardOffsetsAndNames)
{
    struct Row {
        int32_t kind;
        const char16_t* name;
        int64_t standard;
    };
    // Kinds 0 and 5 fall outside the named four: they get an empty name and a zero standard
    // offset, yet the summer check still expects one hour more, so they keep the daylight rule.
    const Row rows[] = {
        {1, u"EST", -5 * kHour}, {2, u"CST", -6 * kHour}, {3, u"Mountain", -7 * kHour},
        {4, u"PST", -8 * kHour}, {0, u"", 0},             {5, u"", 0},
    };
    for (const Row& row : rows) {
        const auto zone = XZorTimeZone::NewNorthAmerica(row.kind);
        EXPECT_EQ(Name(zone), row.name) << row.kind;
        // Every kind, named or not, shares one class id.
        EXPECT_EQ(ClassIdOf(zone), 0x380dd536u);
        EXPECT_EQ(zone->GetStandardOffset(), row.standard) << row.kind;
        EXPECT_EQ(zone->OffsetAtUtc(Utc(2014, 1, 15)), row.standard) << row.kind;
        EXPECT_EQ(zone->OffsetAtUtc(Utc(2014, 7, 15)), row.standard + kHour) << row.kind;
    }
}

TEST_F(TimeZoneTest, PacificChangesAtItsOwnLocalTime)
{
    const auto pst = XZorTimeZone::NewNorthAmerica(4);
    // -28800000000 and -25200000000 are -8 and -7 hours in microseconds.
    EXPECT_EQ(pst->OffsetAtUtc(Utc(2014, 1, 10)), -28800000000);
    EXPECT_EQ(pst->OffsetAtUtc(Utc(2014, 7, 10)), -25200000000);
    // 2:00 PST is 10:00 UTC, three hours after the Eastern change.
    EXPECT_EQ(pst->OffsetAtUtc(Utc(2014, 3, 9, 9, 59)), -8 * kHour);
    EXPECT_EQ(pst->OffsetAtUtc(Utc(2014, 3, 9, 10)), -7 * kHour);
}

TEST_F(TimeZoneTest, UtcOffsetZoneNamesItsOffsetInWholeMinutes)
{
    struct Row {
        int64_t offset;
        const char16_t* name;
    };
    // The name truncates the offset toward zero to whole minutes and keeps its sign, so
    // 5:30:59.999999 shows as +05:30 and -30 seconds as -00:00; only zero is named Z. The minimum
    // int64 offset still prints its whole hours.
    const Row rows[] = {
        {0, u"Z"},
        {-5 * kHour, u"-05:00"},
        {5 * kHour + 30 * kMinute + 59999999, u"+05:30"},
        {-30 * ZorMicrosecondsPerSecond, u"-00:00"},
        {std::numeric_limits<int64_t>::min(), u"-2562047788:00"},
    };
    for (const Row& row : rows) {
        const auto zone = CZorPtr<IZorTimeZone>(ZorNew<CZorTimeZoneUtcOffset>(row.offset));
        EXPECT_EQ(Name(zone), row.name);
        EXPECT_EQ(zone->OffsetAtUtc(Utc(2014, 7, 1)), row.offset);
        EXPECT_EQ(zone->GetStandardOffset(), row.offset);
    }
    const auto utc = XZorTimeZone::NewUtc();
    EXPECT_EQ(Name(utc), u"Z");
    // The UTC zone's class id differs from the North American zones' id.
    EXPECT_EQ(ClassIdOf(utc), 0x1e6036b3u);
}

TEST_F(TimeZoneTest, FromNameKnowsSixNamesInAnyAsciiCase)
{
    struct Row {
        const char16_t* name;
        uint64_t classId;  // 0: no zone
        const char16_t* zoneName;
    };
    // Matching ignores ASCII case only, and the zone returned carries its own spelling, not the
    // one asked for; a trailing space, UTC or Eastern find nothing.
    const Row rows[] = {
        {u"Z", 0x1e6036b3, u"Z"},
        {u"z", 0x1e6036b3, u"Z"},
        {u"LOCAL", 0x1a2a608a374952e7, u"Local"},
        {u"EST", 0x380dd536, u"EST"},
        {u"est", 0x380dd536, u"EST"},
        {u"cSt", 0x380dd536, u"CST"},
        {u"mountain", 0x380dd536, u"Mountain"},
        {u"PST", 0x380dd536, u"PST"},
        {u"Eastern", 0, nullptr},
        {u"", 0, nullptr},
        {u"EST ", 0, nullptr},
        {u"UTC", 0, nullptr},
        // Only A to Z fold: a dotless capital I is not an i.
        {u"Local\u0130", 0, nullptr},
        {u"Loca\u0131", 0, nullptr},
    };
    for (const Row& row : rows) {
        const auto zone = XZorTimeZone::FromName(row.name);
        if (!row.classId) {
            EXPECT_FALSE(zone);
            continue;
        }
        ASSERT_TRUE(zone);
        EXPECT_EQ(ClassIdOf(zone), row.classId);
        EXPECT_EQ(Name(zone), row.zoneName);
    }
    // A null name gives an empty pointer.
    EXPECT_FALSE(XZorTimeZone::FromName(nullptr));
}

TEST_F(TimeZoneTest, LocalZoneAppliesTheMachinesCurrentOffsetToEveryMoment)
{
    const auto local = ZorWinNewTimeZoneLocal();
    EXPECT_EQ(Name(local), u"Local");
    {
        ZorZoneSetting setting("XST-3");
        // XST-3 is a POSIX zone string three hours east of UTC; the local zone gives that offset
        // for every moment, ZorNoTime included.
        EXPECT_EQ(local->OffsetAtUtc(Utc(2014, 1, 1)), 3 * kHour);
        EXPECT_EQ(local->OffsetAtUtc(ZorNoTime), 3 * kHour);
    }
    {
        // The setting is read at each call, not when the zone was made.
        ZorZoneSetting setting("YST7");
        EXPECT_EQ(local->OffsetAtUtc(Utc(2014, 7, 1)), -7 * kHour);
    }
    ZorTraceCapture capture;
    // The local zone has no standard offset to give: it answers 0 and traces one line.
    EXPECT_EQ(local->GetStandardOffset(), 0);
    EXPECT_EQ(capture.Count(), 1u);
}

TEST_F(TimeZoneTest, LocalDateSettlesOnTheSecondConversion)
{
    ZorZoneSetting setting("XST-3");
    const auto local = ZorWinNewTimeZoneLocal();
    XZorDateFields fields;
    // Fields of 12:00 on July 1, read with a zero offset.
    XZorDateFields::FromTime(fields, Utc(2014, 7, 1, 12), 0);
    CZorPtr<IZorDate> date;
    ZorTraceCapture capture;
    // With the machine at +3 hours, 12:00 local settles at 9:00 UTC.
    EXPECT_TRUE(XZorDateFields::ToDate(fields, local.Get(), date));
    EXPECT_EQ(date->GetTime(), Utc(2014, 7, 1, 9));
    EXPECT_EQ(date->GetLocalOffset(), 3 * kHour);
    EXPECT_EQ(capture.Count(), 1u);  // the standard offset it cannot give
}

TEST_F(TimeZoneTest, ToDateSettlesTheOffsetOfLocalFieldsInAZone)
{
    const auto est = XZorTimeZone::NewNorthAmerica(1);
    struct Row {
        const char* name;
        int64_t localFields;  // local moment, read as fields
        int64_t utc;
        int64_t offset;
    };
    // Winter 9:30 at -5 hours is 14:30 UTC; summer 9:30 at -4 hours is 13:30 UTC.
    const Row rows[] = {
        {"winter", Utc(2014, 1, 10, 9, 30), Utc(2014, 1, 10, 14, 30), -5 * kHour},
        {"summer", Utc(2014, 7, 10, 9, 30), Utc(2014, 7, 10, 13, 30), -4 * kHour},
        // Before the return to standard time as the zone computes it.
        {"1:30 on the last daylight day", Utc(2014, 11, 2, 1, 30), Utc(2014, 11, 2, 5, 30), -4 * kHour},
        // 2:30 does not exist on the first daylight day: the third
        // conversion's time is paired with the last offset answered.
        {"skipped hour", Utc(2014, 3, 9, 2, 30), Utc(2014, 3, 9, 7, 30), -4 * kHour},
    };
    // For 1:30 on November 2, both -4 hours (5:30 UTC) and -5 hours (6:30 UTC) lie before the 7:00
    // change, so the zone answers -4 either way. For 2:30 on March 9, -5 hours gives 7:30 UTC,
    // where the zone answers -4, while -4 hours gives 6:30 UTC, where it answers -5, so the two
    // offsets never agree.
    for (const Row& row : rows) {
        XZorDateFields fields;
        XZorDateFields::FromTime(fields, row.localFields, 0);
        CZorPtr<IZorDate> date = XZorDate::New(1, 1);
        EXPECT_TRUE(XZorDateFields::ToDate(fields, est.Get(), date)) << row.name;
        ASSERT_TRUE(date) << row.name;
        EXPECT_EQ(date->GetTime(), row.utc) << row.name;
        EXPECT_EQ(date->GetLocalOffset(), row.offset) << row.name;
    }
}

TEST_F(TimeZoneTest, RuleComparisonPlacesMomentsAroundTheTransition)
{
    // Third Wednesday of June at 12:34:56.789; in 2014 June 1 was a Sunday,
    // so that is June 18.
    XZorDlsDate rule;
    // Weekday 3 is Wednesday and, in the next test, 7 is Sunday; week 3 is the third such weekday
    // of the month.
    rule.month = 6;
    rule.week = 3;
    rule.weekday = 3;
    rule.hour = 12;
    rule.minute = 34;
    rule.second = 56;
    rule.millisecond = 789;
    struct Row {
        const char* name;
        int64_t time;
        int order;
    };
    const Row rows[] = {
        {"earlier month", Utc(2014, 5, 30), -1},
        {"later month", Utc(2014, 7, 1), 1},
        {"day before", Utc(2014, 6, 17, 23, 59), -1},
        {"day after", Utc(2014, 6, 19), 1},
        {"exactly", Utc(2014, 6, 18, 12, 34, 56, 789000), 0},
        {"a millisecond before", Utc(2014, 6, 18, 12, 34, 56, 788000), -1},
        {"a millisecond after", Utc(2014, 6, 18, 12, 34, 56, 790000), 1},
        // The moment's microseconds are below the calendar's resolution.
        {"within the millisecond", Utc(2014, 6, 18, 12, 34, 56, 789999), 0},
    };
    for (const Row& row : rows) {
        // Compare gives -1, 0 or 1 as the moment's local time falls before, at or after the rule's
        // instant; only whole milliseconds count, so 789,999 microseconds matches 789
        // milliseconds.
        EXPECT_EQ(XZorDlsDate::Compare(rule, row.time, 0), row.order) << row.name;
        // The offset moves the moment's local time with it.
        EXPECT_EQ(XZorDlsDate::Compare(rule, row.time - 2 * kHour, 2 * kHour), row.order) << row.name;
    }
}

TEST_F(TimeZoneTest, InvalidRulesAreTracedNotRefused)
{
    XZorDlsDate rule;
    rule.month = 6;
    rule.week = 1;
    ZorTraceCapture capture;
    for (const int32_t weekday : {0, 8, -1}) {
        rule.weekday = weekday;
        // Weekdays outside 1 to 7 make Compare return -2 and trace one line each.
        EXPECT_EQ(XZorDlsDate::Compare(rule, Utc(2014, 6, 10), 0), -2);
    }
    EXPECT_EQ(capture.Count(), 3u);
    // Clearing the count lets the week-5 trace be counted alone.
    capture.Clear();

    // Week 5 is traced and still counted: the fifth Sunday of June 2014 is
    // the 29th.
    rule.weekday = 7;
    rule.week = 5;
    EXPECT_EQ(XZorDlsDate::Compare(rule, Utc(2014, 6, 29), 0), 0);
    EXPECT_EQ(capture.Count(), 1u);
}

} // namespace
