/*
 * Tests the real-number and date tick generators, and the default graph callback's tick and label
 * answers. Each test turns the returned array into plain Tick records through Read. It then
 * compares labels, levels and positions with tables of expected rows. A ZorTraceCapture scoped
 * around each call counts the trace messages that unusable requests raise. Dates are built by Est
 * from wall-clock fields and compared in seconds through Seconds.
 */
#include "core/common/System/Times/Date.h"
#include "core/common/System/Times/Date/DateFields.h"
#include "core/common/System/Times/TimeValue.h"
#include "core/common/System/Times/TimeZone.h"
#include "testing/LeakCheck.h"
#include "testing/Strings.h"
#include "testing/TraceCapture.h"
#include "ui/Frame/Control/Drawing/XyGraph/Axis/AxisShtrih.h"
#include "ui/Frame/Control/Drawing/XyGraph/Axis/DateAxisTicks.h"
#include "ui/Frame/Control/Drawing/XyGraph/Axis/RealAxisTicks.h"
#include "ui/Frame/Control/Drawing/XyGraph/XyGraphCallback.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A plain copy of one tick, so that whole lists can be compared with EXPECT_EQ and printed when
// they differ.
struct Tick {
    double position = 0.0;
    uint64_t level = 0;
    std::u16string label;
};

// A null array or an element that is not a tick fails the test, but reading goes on, so one bad
// entry does not hide the rest. Tests that expect no ticks therefore also need a non-null array.
std::vector<Tick> Read(const CZorPtr<IZorArray>& array)
{
    std::vector<Tick> ticks;
    EXPECT_TRUE(array) << "tick lists are never null";
    if (!array)
        return ticks;
    // The index is streamed into the failure message to show which element was not a tick.
    for (uint64_t i = 0; i < array->GetCount(); ++i) {
        const auto tick = ZorArrayGetAs<IZorUiXyGraphAxisShtrih>(array.Get(), i);
        EXPECT_TRUE(tick) << i;
        if (tick)
            ticks.push_back({tick->GetPosition(), tick->GetLevel(), ZorTestText(tick->GetLabel())});
    }
    return ticks;
}

// Projecting one field means a mismatch prints only the column that differs.
std::vector<std::u16string> Labels(const std::vector<Tick>& ticks)
{
    std::vector<std::u16string> labels;
    for (const Tick& tick : ticks)
        labels.push_back(tick.label);
    return labels;
}

std::vector<uint64_t> Levels(const std::vector<Tick>& ticks)
{
    std::vector<uint64_t> levels;
    for (const Tick& tick : ticks)
        levels.push_back(tick.level);
    return levels;
}

// The default callback answers as an application that overrides nothing.
class CDefaultCallback final : public CZorBaseImpl<CZorObject, IZorUiXyGraphCallback> {
    ~CDefaultCallback() override = default;
};

using XyRealAxisTicksTest = ZorLeakCheckTest;

// Each row gives a range, a requested interval count, the expected labels and levels, and
// positions in the form firstPosition plus i times step. Levels repeat every ten ticks: 3 on the
// major tick, 2 five steps later, and 1 elsewhere.
TEST_F(XyRealAxisTicksTest, StepsLabelsAndLevels)
{
    struct Row {
        double min;
        double max;
        uint64_t count;
        std::vector<std::u16string> labels;
        std::vector<uint64_t> levels;
        double firstPosition;
        double step;
    };
    const Row rows[] = {
        // The tick at 100 lies just past max because the step carries its excess.
        {0, 100, 10, {u"0", u"10", u"20", u"30", u"40", u"50", u"60", u"70", u"80", u"90"},
         {3, 1, 1, 1, 1, 2, 1, 1, 1, 1}, 0.0, 10.0},
        // 2.5 rounds to 3 in the decade of 1, and only a step of 10 gives at most 4 intervals.
        {0, 10, 4, {u"0"}, {3}, 0.0, 10.0},
        // Beyond 1e8 labels take ten significant digits.
        {1e9, 5e9, 4, {u"1000000000", u"2000000000", u"3000000000", u"4000000000"}, {3, 1, 1, 1}, 1e9, 1e9},
        {0.0001, 0.0009, 8, {u"0.0001", u"0.0002", u"0.0003", u"0.0004", u"0.0005", u"0.0006", u"0.0007", u"0.0008"},
         {3, 1, 1, 1, 1, 2, 1, 1}, 0.0001, 0.0001},
        // Below 1e-8 fixed decimals would show nothing: exponent form again.
        {1e-10, 4e-10, 3, {u"1e-10", u"2e-10", u"3e-10"}, {3, 1, 1}, 1e-10, 1e-10},
        // Both ends lie just off the grid; the tick near zero misses zero by
        // a rounding error and must not read "-0". The first tick is already
        // as round as any, so the majors fall on -0.9 and 0.1.
        {-1, 1, 20,
         {u"-0.9", u"-0.8", u"-0.7", u"-0.6", u"-0.5", u"-0.4", u"-0.3", u"-0.2", u"-0.1", u"0", u"0.1", u"0.2",
          u"0.3", u"0.4", u"0.5", u"0.6", u"0.7", u"0.8", u"0.9"},
         {3, 1, 1, 1, 1, 2, 1, 1, 1, 1, 3, 1, 1, 1, 1, 2, 1, 1, 1}, -0.9, 0.1},
        // The roundest value comes third, so the major phase starts there.
        {1.65, 2.65, 10, {u"1.7", u"1.8", u"1.9", u"2", u"2.1", u"2.2", u"2.3", u"2.4", u"2.5", u"2.6"},
         {1, 1, 1, 3, 1, 1, 1, 1, 2, 1}, 1.7, 0.1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.min << ".." << row.max << " / " << row.count);
        // The capture is made inside the loop, so each row counts its traces from zero.
        ZorTraceCapture traces;
        const std::vector<Tick> ticks = Read(ZorUiXyRealAxisTicks({row.min, row.max, row.count}));
        EXPECT_EQ(Labels(ticks), row.labels);
        EXPECT_EQ(Levels(ticks), row.levels);
        for (size_t i = 0; i < ticks.size(); ++i)
            EXPECT_NEAR(ticks[i].position, row.firstPosition + static_cast<double>(i) * row.step, row.step * 1e-9) << i;
        // A usable range must raise no trace.
        EXPECT_EQ(traces.Count(), 0u);
    }
}

// Tick 9 is -0.9 plus nine steps of 0.1. It lands within 1e-12 of zero without being zero, so the
// "0" label from the earlier test comes from formatting, not from an exact value.
TEST_F(XyRealAxisTicksTest, TheTickNearZeroIsNotExactlyZero)
{
    const auto ticks = Read(ZorUiXyRealAxisTicks({-1, 1, 20}));
    ASSERT_EQ(ticks.size(), 19u);
    EXPECT_NE(ticks[9].position, 0.0);
    EXPECT_LT(std::fabs(ticks[9].position), 1e-12);
}

TEST_F(XyRealAxisTicksTest, UnusableRequestsGiveAnEmptyArray)
{
    struct Row {
        double min;
        double max;
        uint64_t count;
        size_t traces;
    };
    // An empty, reversed or NaN range gives one trace. A count of 0 or 1 gives an empty array
    // silently.
    const Row rows[] = {
        {4, 4, 10, 1},
        {5, 1, 10, 1},
        {0, NAN, 10, 1},
        {0, 100, 1, 0},
        {0, 100, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.min << ".." << row.max << " / " << row.count);
        ZorTraceCapture traces;
        EXPECT_TRUE(Read(ZorUiXyRealAxisTicks({row.min, row.max, row.count})).empty());
        EXPECT_EQ(traces.Count(), row.traces);
    }
}

TEST_F(XyRealAxisTicksTest, AStepTooSmallToMoveTheValueStopsAtTheTickLimit)
{
    // Around 1e17 neighbouring doubles are 16 apart, so a step of 0.02 adds nothing.
    ZorTraceCapture traces;
    // A range of 16 over 1000 intervals gives a raw step of 0.016. The output stops at 5 × 1000 +
    // 1 = 5001 ticks, which is five times the count plus one.
    const auto ticks = Read(ZorUiXyRealAxisTicks({1e17, 1e17 + 16, 1000}));
    EXPECT_EQ(ticks.size(), 5u * 1000 + 1);
    EXPECT_GE(traces.Count(), 1u);
}

// With min equal to max, the default y ticks widen the range by half the value on each side: 4
// becomes 2..6. Zero becomes -1..1.
TEST_F(XyRealAxisTicksTest, DefaultYTicksWidenAnEmptyRangeWithoutReordering)
{
    const auto callback = ZorNew<CDefaultCallback>();
    struct Row {
        double value;
        double widenedMin;
        double widenedMax;
    };
    const Row rows[] = {{4, 2, 6}, {0, -1, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        // The expected list is computed from the widened range, so this checks only the widening,
        // not the tick rules themselves.
        const auto expected = Read(ZorUiXyRealAxisTicks({row.widenedMin, row.widenedMax, 10}));
        const auto widened = Read(callback->GetYTicks(row.value, row.value, 10));
        ASSERT_FALSE(widened.empty());
        EXPECT_EQ(Labels(widened), Labels(expected));
        EXPECT_EQ(Levels(widened), Levels(expected));
    }
    // -4 widens to -2..-6, a reversed range.
    ZorTraceCapture traces;
    // The one trace comes from the reversed range -2..-6, not from the widening step.
    EXPECT_TRUE(Read(callback->GetYTicks(-4, -4, 10)).empty());
    EXPECT_EQ(traces.Count(), 1u);
    // The x axis is taken as given.
    EXPECT_TRUE(Read(callback->GetXTicks(4, 4, 10)).empty());
    EXPECT_EQ(Labels(Read(callback->GetXTicks(0, 100, 10))), Labels(Read(ZorUiXyRealAxisTicks({0, 100, 10}))));
}

// A third argument of 0 gives eight significant digits (3.1415927). A value of 3 gives three
// significant digits in exponent form.
TEST_F(XyRealAxisTicksTest, DefaultLabelFormatsUseEightDigitsForZero)
{
    const auto callback = ZorNew<CDefaultCallback>();
    EXPECT_EQ(ZorTestText(callback->FormatXLabel(3.14159265358979, 0, 0)), u"3.1415927");
    EXPECT_EQ(ZorTestText(callback->FormatYLabel(3.14159265358979, 0, 0)), u"3.1415927");
    EXPECT_EQ(ZorTestText(callback->FormatXLabel(1234.5678, 0, 3)), u"1.23e+03");
    EXPECT_EQ(ZorTestText(callback->FormatYLabel(-0.5, 0, 12)), u"-0.5");
}

// Times given as wall-clock fields in the "EST" zone, summer hour included.
int64_t Est(int64_t year, uint64_t month, uint64_t day, uint64_t hour = 0, uint64_t minute = 0, uint64_t second = 0)
{
    // The zone is built on each call. ToTimeInZone writes the time in microseconds, as Seconds
    // divides by 1e6. The offset is written but not used.
    const CZorPtr<IZorTimeZone> est = XZorTimeZone::NewNorthAmerica(CZorTimeZoneNorthAmerica::kEst);
    XZorDateFields fields;
    fields.year = year;
    fields.month = month;
    fields.day = day;
    fields.hour = hour;
    fields.minute = minute;
    fields.second = second;
    int64_t time = 0;
    int64_t offset = 0;
    XZorDateFields::ToTimeInZone(fields, est.Get(), time, offset);
    return time;
}

CZorPtr<IZorArray> DateTicks(int64_t start, int64_t end, uint64_t count)
{
    // Both ends are wrapped as dates, so a test only has to pass raw times.
    return ZorUiXyDateAxisTicks({XZorDate::New(start, 0), XZorDate::New(end, 0), count});
}

double Seconds(int64_t time)
{
    // Microseconds to seconds, the unit in which date tick positions are reported.
    return static_cast<double>(time) / 1e6;
}

using XyDateAxisTicksTest = ZorLeakCheckTest;

TEST_F(XyDateAxisTicksTest, UnusableRequestsGiveAnEmptyArray)
{
    const int64_t start = Est(2009, 3, 5);
    struct Row {
        int64_t end;
        uint64_t count;
        size_t traces;
    };
    // A count of 0 or 1 gives an empty array silently. An empty or reversed range traces once.
    const Row rows[] = {
        {start + ZorMicrosecondsPerDay, 1, 0},
        {start + ZorMicrosecondsPerDay, 0, 0},
        {start, 10, 1},
        {start - ZorMicrosecondsPerDay, 10, 1},
        // Fewer microseconds than intervals: no step to walk by.
        {start + 5, 10, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.end - start << " / " << row.count);
        ZorTraceCapture traces;
        EXPECT_TRUE(Read(DateTicks(start, row.end, row.count)).empty());
        EXPECT_EQ(traces.Count(), row.traces);
    }
    ZorTraceCapture traces;
    // A null start date is also refused with one trace.
    EXPECT_TRUE(Read(ZorUiXyDateAxisTicks({nullptr, XZorDate::New(start, 0), 10})).empty());
    EXPECT_EQ(traces.Count(), 1u);
}

// A label drops the fields that are zero at its tick: midnight shows "2009-03-06", the first of a
// month "2009-03" and New Year "2009". The level depends on the step: midnight is level 3 among
// half-hour ticks but level 2 among three-hour ticks.
TEST_F(XyDateAxisTicksTest, LabelsAndLevelsByTheCalendarUnitATickFallsOn)
{
    struct Row {
        const char* what;
        int64_t start;
        int64_t end;
        uint64_t count;
        int64_t step;
        std::vector<std::u16string> labels;
        std::vector<uint64_t> levels;
    };
    const int64_t day = ZorMicrosecondsPerDay;
    const int64_t halfHour = 30 * ZorMicrosecondsPerMinute;
    const Row rows[] = {
        // Counted from 1 February, as the ends lie in different months.
        {"two days over the first of March", Est(2009, 2, 11), Est(2009, 3, 3), 10, 2 * day,
         {u"2009-02-11", u"2009-02-13", u"2009-02-15", u"2009-02-17", u"2009-02-19", u"2009-02-21", u"2009-02-23",
          u"2009-02-25", u"2009-02-27", u"2009-03", u"2009-03-03"},
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1}},
        // Counted from 1 January of the earlier year, a leap year.
        {"two days over new year", Est(2008, 12, 22), Est(2009, 1, 11), 10, 2 * day,
         {u"2008-12-22", u"2008-12-24", u"2008-12-26", u"2008-12-28", u"2008-12-30", u"2009", u"2009-01-03",
          u"2009-01-05", u"2009-01-07", u"2009-01-09", u"2009-01-11"},
         {1, 1, 1, 1, 1, 3, 1, 1, 1, 1, 1}},
        {"half hours over midnight", Est(2009, 3, 5, 22), Est(2009, 3, 6, 2), 8, halfHour,
         {u"2009-03-05T22:00", u"2009-03-05T22:30", u"2009-03-05T23:00", u"2009-03-05T23:30", u"2009-03-06",
          u"2009-03-06T00:30", u"2009-03-06T01:00", u"2009-03-06T01:30", u"2009-03-06T02:00"},
         {2, 2, 2, 2, 3, 2, 2, 2, 2}},
        {"half hours over new year", Est(2009, 12, 31, 23), Est(2010, 1, 1, 1), 4, halfHour,
         {u"2009-12-31T23:00", u"2009-12-31T23:30", u"2010", u"2010-01-01T00:30", u"2010-01-01T01:00"},
         {2, 2, 3, 2, 2}},
        {"half hours into a month", Est(2009, 3, 31, 23), Est(2009, 4, 1, 1), 4, halfHour,
         {u"2009-03-31T23:00", u"2009-03-31T23:30", u"2009-04", u"2009-04-01T00:30", u"2009-04-01T01:00"},
         {2, 2, 3, 2, 2}},
        {"ten seconds", Est(2009, 3, 5, 14, 30), Est(2009, 3, 5, 14, 31), 6, 10 * ZorMicrosecondsPerSecond,
         {u"2009-03-05T14:30", u"2009-03-05T14:30:10", u"2009-03-05T14:30:20", u"2009-03-05T14:30:30",
          u"2009-03-05T14:30:40", u"2009-03-05T14:30:50", u"2009-03-05T14:31"},
         {2, 2, 2, 2, 2, 2, 2}},
        {"three hours", Est(2009, 3, 5, 0), Est(2009, 3, 5, 12), 4, 3 * ZorMicrosecondsPerHour,
         {u"2009-03-05", u"2009-03-05T03:00", u"2009-03-05T06:00", u"2009-03-05T09:00", u"2009-03-05T12:00"},
         {2, 1, 1, 1, 1}},
        // 90 minutes is no whole number of hours: one tick a day.
        {"ninety minutes", Est(2009, 3, 5, 6), Est(2009, 3, 5, 6) + 40 * 90 * ZorMicrosecondsPerMinute, 40, day,
         {u"2009-03-06", u"2009-03-07"},
         {1, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ZorTraceCapture traces;
        const std::vector<Tick> ticks = Read(DateTicks(row.start, row.end, row.count));
        EXPECT_EQ(Labels(ticks), row.labels);
        EXPECT_EQ(Levels(ticks), row.levels);
        // The assertion comes after the label and level checks, so those mismatches are still
        // reported before the loop is skipped.
        ASSERT_FALSE(ticks.empty());
        for (size_t i = 1; i < ticks.size(); ++i)
            EXPECT_NEAR(ticks[i].position - ticks[i - 1].position, Seconds(row.step), 1e-6) << i;
        EXPECT_EQ(traces.Count(), 0u);
    }
}

TEST_F(XyDateAxisTicksTest, PositionsAreSecondsSince2000InUtc)
{
    // 2009-03-06 00:00 EST is 05:00 UTC, 3352 days after 2000-01-01.
    const auto ticks = Read(DateTicks(Est(2009, 3, 5, 6), Est(2009, 3, 5, 6) + 40 * 90 * ZorMicrosecondsPerMinute, 40));
    ASSERT_FALSE(ticks.empty());
    // Exact equality holds because whole seconds of this size are exact in a double.
    EXPECT_EQ(ticks[0].position, 3352.0 * 86400 + 5 * 3600);
}

TEST_F(XyDateAxisTicksTest, YearTicksSnapForwardToNewYear)
{
    // 45 days is no whole number of months: one tick a year, each 365.25 days
    // on from the anchor, 2007-01-01. The 2008 tick lies six hours into the
    // year; the next, 2008-12-31 12:00 after the leap day, snaps to 2009.
    const int64_t start = Est(2007, 3, 10);
    // 20 intervals of 45 days span 900 days from 2007-03-10.
    const auto ticks = Read(DateTicks(start, start + 20 * 45 * ZorMicrosecondsPerDay, 20));
    EXPECT_EQ(Labels(ticks), (std::vector<std::u16string>{u"2008", u"2009"}));
    EXPECT_EQ(Levels(ticks), (std::vector<uint64_t>{3, 3}));
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_EQ(ticks[0].position, Seconds(Est(2008, 1, 1, 6)));
    EXPECT_EQ(ticks[1].position, Seconds(Est(2009, 1, 1)));
}

// 20 seconds over 20 intervals gives a one-second step, so 21 ticks include both ends. Tick 10
// falls on midnight.
TEST_F(XyDateAxisTicksTest, ShortRangeAcrossMidnightStillGetsTicks)
{
    // The anchor is the start of the earlier day, thousands of one-second
    // steps before the range.
    const auto ticks = Read(DateTicks(Est(2009, 3, 5, 23, 59, 50), Est(2009, 3, 6, 0, 0, 10), 20));
    ASSERT_EQ(ticks.size(), 21u);
    EXPECT_EQ(ticks[0].label, u"2009-03-05T23:59:50");
    EXPECT_EQ(ticks[10].label, u"2009-03-06");
    EXPECT_EQ(ticks[10].level, 3u);
}

}  // namespace
