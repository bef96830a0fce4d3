#include "core/common/System/Times/Date/DateFields.h"
#include "core/common/System/Times/TimeValue.h"
#include "core/common/System/Times/TimeZone.h"
#include "core/common/System/Times/ZoneOffsets.h"
#include "core/common/Values/String.h"
#include "testing/LeakCheck.h"
#include "testing/TimeSpans.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int64_t kMillisecond = ZorMicrosecondsPerMillisecond;

// Local microseconds (offset 0) of a day, from the standard library's calendar.
int64_t LocalDay(std::chrono::sys_days day)
{
    using namespace std::chrono;
    const sys_days origin{year{2000} / January / 1};
    return (day - origin).count() * ZorMicrosecondsPerDay;
}

struct YearRange {
    int first;
    int last;
};

// The calendar's first years, the years of stored prices and its last years.
constexpr YearRange kYears[] = {{1601, 2400}, {30700, 30827}};

// Local standard times next to where the rules change and a year begins:
// the second Sunday of March and the first Sunday of November at 2:00, and
// January 1 at 0:00.
std::vector<int64_t> LocalStandardProbes()
{
    using namespace std::chrono;
    constexpr int64_t kNear[] = {-kHour,    -kMillisecond - 1, -kMillisecond, -1, 0, 1, kMillisecond - 1,
                                 kMillisecond, kHour - 1, kHour};
    std::vector<int64_t> probes;
    for (const YearRange& range : kYears) {
        for (int y = range.first; y <= range.last; ++y) {
            const sys_days start{year{y} / March / Sunday[2]};
            const sys_days end{year{y} / November / Sunday[1]};
            for (const int64_t near : kNear) {
                probes.push_back(LocalDay(start) + 2 * kHour + near);
                probes.push_back(LocalDay(end) + 2 * kHour + near);
            }
            const sys_days newYear{year{y} / January / 1};
            probes.insert(probes.end(), {LocalDay(newYear) - 1, LocalDay(newYear), LocalDay(newYear) + 1});
        }
    }
    return probes;
}

std::vector<CZorPtr<IZorTimeZone>> AllZones()
{
    std::vector<CZorPtr<IZorTimeZone>> zones;
    for (const char16_t* name : {u"Z", u"EST", u"CST", u"Mountain", u"PST", u"Local"})
        zones.push_back(XZorTimeZone::FromName(name));
    // A kind the zone does not know keeps the rule with offset 0.
    zones.push_back(XZorTimeZone::NewNorthAmerica(9));
    return zones;
}

std::string NameOf(IZorTimeZone* zone)
{
    CZorPtr<IZorString> name;
    zone->GetName(name);
    std::string text;
    for (const char16_t c : XZorString::View(name))
        text += static_cast<char>(c);
    return text;
}

class ZoneOffsetsTest : public ZorLeakCheckTest {};

TEST_F(ZoneOffsetsTest, AnswersTheZonesOwnOffsetAtEveryChangeAndYearEdge)
{
    // The machine's zone traces each time its standard offset is asked.
    const ZorTraceCapture traces;
    const std::vector<int64_t> local = LocalStandardProbes();
    for (const auto& zone : AllZones()) {
        SCOPED_TRACE(NameOf(zone.Get()));
        const int64_t standard = zone->GetStandardOffset();
        std::vector<int64_t> times;
        for (const int64_t probe : local)
            times.push_back(probe - standard);
        // Moments outside the calendar, and where the sums wrap.
        for (const int64_t extreme : {std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                                      -static_cast<int64_t>(ZorMicrosecondsFrom1601) - 1,
                                      -static_cast<int64_t>(ZorMicrosecondsFrom1601)})
            times.push_back(extreme);
        // In order, as a table is read, then shuffled, so that the
        // remembered year is left in every direction.
        std::vector<int64_t> shuffled = times;
        std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937_64(96));
        times.insert(times.end(), shuffled.begin(), shuffled.end());
        CZorZoneOffsets offsets(zone.Get());
        EXPECT_EQ(offsets.GetStandardOffset(), standard);
        for (const int64_t time : times)
            ASSERT_EQ(offsets.OffsetAtUtc(time), zone->OffsetAtUtc(time)) << "at " << time;
    }
    EXPECT_GT(traces.Count(), 0u) << "the machine's zone was among those asked";
}

bool Traces(IZorTimeZone* zone, const XZorDateFields& fields)
{
    // The machine's zone traces its standard offset; the calendar traces
    // fields it cannot place (hour 24, minute 60, day 38).
    return CZorPtr<IZorClassId>::Query(zone)->GetClassId() == CZorTimeZoneLocal::kClassId || fields.hour > 23 ||
           fields.minute > 59 || fields.day > 31;
}

TEST_F(ZoneOffsetsTest, SettlesLocalFieldsAsTheZoneDoes)
{
    using namespace std::chrono;
    // Before, in and after the skipped and the repeated hour, and fields the
    // calendar cannot place (the approximate rule) next to the changes.
    struct Clock {
        uint64_t dayShift;
        uint64_t hour;
        uint64_t minute;
        uint64_t millisecond;
    };
    constexpr Clock kClocks[] = {{0, 0, 59, 999}, {0, 1, 0, 0},  {0, 1, 30, 0},   {0, 1, 59, 999}, {0, 2, 0, 0},
                                 {0, 2, 30, 0},   {0, 2, 59, 999}, {0, 3, 0, 0},  {0, 3, 0, 1},    {0, 24, 0, 0},
                                 {0, 2, 60, 0},   {1, 0, 0, 0},  {30, 12, 0, 0}};
    // Traces are slow: what traces is converted in a few years only.
    constexpr int kTracedYears[] = {1601, 2014, 30827};
    const ZorTraceCapture traces;
    for (const auto& zone : AllZones()) {
        SCOPED_TRACE(NameOf(zone.Get()));
        CZorZoneOffsets offsets(zone.Get());
        for (const YearRange& range : kYears) {
            for (int y = range.first; y <= range.last; ++y) {
                const bool tracedYear = std::find(std::begin(kTracedYears), std::end(kTracedYears), y) !=
                                        std::end(kTracedYears);
                for (const year_month_day day : {year_month_day{year{y} / March / Sunday[2]},
                                                 year_month_day{year{y} / November / Sunday[1]}}) {
                    for (const Clock& clock : kClocks) {
                        XZorDateFields fields;
                        fields.year = y;
                        fields.month = static_cast<unsigned>(day.month());
                        fields.day = static_cast<unsigned>(day.day()) + clock.dayShift;
                        fields.hour = clock.hour;
                        fields.minute = clock.minute;
                        fields.millisecond = clock.millisecond;
                        if (!tracedYear && Traces(zone.Get(), fields))
                            continue;
                        int64_t time = 0;
                        int64_t offset = 0;
                        XZorDateFields::ToTimeInZone(fields, zone.Get(), time, offset);
                        int64_t remembered = 0;
                        int64_t rememberedOffset = 0;
                        XZorDateFields::ToTimeInZone(fields, offsets, remembered, rememberedOffset);
                        ASSERT_EQ(remembered, time) << y << "-" << fields.month << "-" << fields.day;
                        ASSERT_EQ(rememberedOffset, offset) << y << "-" << fields.month << "-" << fields.day;
                    }
                }
            }
        }
    }
    EXPECT_GT(traces.Count(), 0u) << "fields the calendar cannot place were converted";
}

TEST_F(ZoneOffsetsTest, NoZoneReadsLocalFieldsAsUtc)
{
    XZorDateFields fields;
    fields.year = 2014;
    fields.month = 7;
    fields.day = 10;
    fields.hour = 9;
    CZorZoneOffsets none;
    int64_t time = 0;
    int64_t offset = -1;
    XZorDateFields::ToTimeInZone(fields, none, time, offset);
    int64_t expected = 0;
    XZorDateFields::ToTime(fields, 0, expected);
    EXPECT_EQ(time, expected);
    EXPECT_EQ(offset, 0);
}

} // namespace
