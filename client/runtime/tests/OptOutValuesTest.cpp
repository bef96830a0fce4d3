/*
 * Tests CQmrtOptOutValues, which Compute fills from a table of (time in seconds, value) points
 * between a start and an end time. Each entry has a date, a rate, a change and a duration. Entries
 * run from the 31st point, or from a later start, to a week before the last point, and each covers
 * a one-week window. Reads past the entries fail, are traced and zero their outputs. A point time
 * that cannot be turned into microseconds ends the entries there.
 */
#include "client/runtime/Execution/Atomic/Optimization/OptOutValues.h"

#include "client/runtime/tests/WorkerTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/RowNames.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace qmrt_worker_test;

class OptOutValuesTest : public ZorLeakCheckTest {
protected:
    // Days are turned into seconds for Compute, the trailing 3 and 77 are passed as they stand,
    // and Compute must report success.
    CZorPtr<CQmrtOptOutValues> Compute(const std::vector<std::pair<double, double>>& points, double startDay,
                                       double endDay)
    {
        auto values = ZorNew<CQmrtOptOutValues>(environment_.Get());
        EXPECT_TRUE(values->Compute(startDay * kDaySeconds, endDay * kDaySeconds, QmrtTestTable(points).Get(), 3, 77));
        return values;
    }

    // Returns -1 when no date is read, a day no entry can have.
    static int64_t DayOf(CQmrtOptOutValues& values, uint64_t i)
    {
        CZorPtr<IZorDate> date;
        EXPECT_TRUE(values.GetDate(i, &date));
        return date ? date->GetTime() / kDayMicroseconds : -1;
    }

    CZorPtr<IQmxxInterface> environment_ = QmrtTestEnvironment();
};

struct StretchRow {
    const char* name;
    uint64_t points;
    double startDay;
    double endDay;
    uint64_t entries;
    int64_t firstDay;
};

// Each row runs in its own leak-checked test with an environment of its own.
class OptOutValuesStretch : public ZorLeakChecked<::testing::TestWithParam<StretchRow>> {};

TEST_P(OptOutValuesStretch, EntriesRunFromTheThirtyFirstPointToAWeekBeforeTheLast)
{
    const StretchRow& row = GetParam();
    const auto environment = QmrtTestEnvironment();
    auto values = ZorNew<CQmrtOptOutValues>(environment.Get());
    ASSERT_TRUE(values->Compute(row.startDay * kDaySeconds, row.endDay * kDaySeconds,
                                QmrtTestTable(DailySeries(row.points)).Get(), 0, 0));
    ASSERT_EQ(values->GetCount(), row.entries);
    for (uint64_t i = 0; i < row.entries; ++i) {
        CZorPtr<IZorDate> date;
        ASSERT_TRUE(values->GetDate(i, &date));
        EXPECT_EQ(date->GetTime(), (row.firstDay + static_cast<int64_t>(i)) * kDayMicroseconds);
        double duration = 0;
        ASSERT_TRUE(values->GetValues(i, nullptr, nullptr, &duration));
        // Every window is a whole week of 7 / 365.25 years.
        EXPECT_DOUBLE_EQ(duration, 604800.0 / 31557600.0);
    }
}

// With one point per day, the end is the earlier of the given end and the last point's day minus
// 7. Thus 32 points end on day 24 and 34 points on day 26, both before day 30, so neither gives an
// entry. 100 points from day 40 to 60 give days 40 to 60, which is 21 entries.
INSTANTIATE_TEST_SUITE_P(
    Rows, OptOutValuesStretch,
    ::testing::Values(
        // The end moves back to day 92: days 30 to 92.
        StretchRow{"HundredDays", 100, 0, 99, 63, 30},
        // A start before the 31st point still starts there.
        StretchRow{"StartBeforeThirtyFirst", 100, 10, 60, 31, 30},
        // A start after it is taken as it is.
        StretchRow{"LaterStart", 100, 40, 60, 21, 40},
        // The end moves back to day 26, before the copy that starts at day 30.
        StretchRow{"ThirtyFourDays", 34, 0, 33, 0, 0},
        StretchRow{"TooShortAfterTheFirstIndex", 32, 0, 31, 0, 0}, StretchRow{"NoPoints", 0, 0, 10, 0, 0}),
    ZorRowNamer([](const StretchRow& row) { return std::string(row.name); }));

TEST_F(OptOutValuesTest, RatesAreTheWeeksChangePerYearAndChangesGoToTheNextPoint)
{
    // Weekdays only from a Monday (2000-01-03 is day 2), log price rising
    // 0.001 per calendar day.
    std::vector<std::pair<double, double>> points;
    // Day d lies (d - 2) mod 7 days after the first Monday, so values 0 to 4 are Monday to Friday,
    // and 84 days give 60 points.
    for (int64_t d = 2; d < 2 + 7 * 12; ++d) {
        if ((d - 2) % 7 < 5)
            points.emplace_back(static_cast<double>(d) * kDaySeconds, 0.001 * static_cast<double>(d));
    }
    const auto values = Compute(points, 0, 2 + 7 * 12);
    ASSERT_GT(values->GetCount(), 10u);
    int fridays = 0;
    for (uint64_t i = 0; i < values->GetCount(); ++i) {
        double rate = 0;
        double change = 0;
        double duration = 0;
        ASSERT_TRUE(values->GetValues(i, &rate, &change, &duration));
        // 0.007 over 7 / 365.25 years.
        EXPECT_NEAR(rate, 0.36525, 1e-9);
        const int64_t day = DayOf(*values, i);
        // A Friday's next point is the Monday three days later, so its change spans three days of
        // 0.001 each.
        const bool friday = (day - 2) % 7 == 4;
        fridays += friday;
        EXPECT_NEAR(change, friday ? 0.003 : 0.001, 1e-12) << "day " << day;
    }
    EXPECT_GT(fridays, 0);
}

TEST_F(OptOutValuesTest, ReadingBeyondTheEntriesEmptiesTheOutputs)
{
    const auto values = Compute(DailySeries(100, 0.001), 0, 99);
    const uint64_t count = values->GetCount();
    ASSERT_EQ(count, 63u);
    // The capture starts after Compute, so only the two out-of-range reads below are counted.
    ZorTraceCapture traces;
    CZorPtr<IZorDate> date;
    ASSERT_TRUE(values->GetDate(0, &date));
    EXPECT_FALSE(values->GetDate(count, &date));
    EXPECT_FALSE(date);
    double rate = 1;
    double change = 1;
    double duration = 1;
    EXPECT_FALSE(values->GetValues(count, &rate, &change, &duration));
    EXPECT_EQ(rate, 0.0);
    EXPECT_EQ(change, 0.0);
    EXPECT_EQ(duration, 0.0);
    EXPECT_EQ(traces.Count(), 2u);

    // Before any computation there is nothing to read.
    const auto empty = ZorNew<CQmrtOptOutValues>(environment_.Get());
    EXPECT_EQ(empty->GetCount(), 0u);
    // With no entries the read reports failure even when every output pointer is null.
    EXPECT_FALSE(empty->GetValues(0, nullptr, nullptr, nullptr));
}

TEST_F(OptOutValuesTest, ATimeWithoutMicrosecondsEndsTheEntriesThere)
{
    // From point 40 on the times are base + step × day; the end lies beyond
    // them, so the first of them would be an entry.
    struct Case {
        const char* what;
        double base;
        double step;
        double end;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"far beyond the 64-bit range", 0.0, 1e299, 1e302},
        {"just beyond it", 9.3e12, kDaySeconds, 1e302},
        {"infinite", inf, 0.0, inf},
    };
    // Times from point 40 on cannot be held as 64-bit microseconds. For example, 9.3e12 seconds
    // are 9.3e18 µs, above the largest int64 of about 9.22e18. So the entries stop at day 39 and
    // at least one trace is written.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto points = DailySeries(100);
        for (size_t d = 40; d < points.size(); ++d)
            points[d].first = c.base + c.step * static_cast<double>(d);
        ZorTraceCapture traces;
        auto values = ZorNew<CQmrtOptOutValues>(environment_.Get());
        ASSERT_TRUE(values->Compute(0.0, c.end, QmrtTestTable(points).Get(), 0, 0));
        EXPECT_EQ(values->GetCount(), 10u) << "days 30 to 39";
        EXPECT_EQ(DayOf(*values, 9), 39);
        EXPECT_GT(traces.Count(), 0u);
    }

    int64_t micro = 0;
    EXPECT_TRUE(CQmrtOptOutValues::ToMicroseconds(-1.5e-6, micro));
    EXPECT_EQ(micro, -1) << "truncated toward zero";
    EXPECT_FALSE(CQmrtOptOutValues::ToMicroseconds(std::nan(""), micro));
    // -9223372036854.775808 seconds is the int64 minimum in microseconds and is refused.
    // 9223372036854 seconds, which is 9223372036854000000 µs, still fits below the int64 maximum.
    EXPECT_FALSE(CQmrtOptOutValues::ToMicroseconds(-9223372036854.775808, micro)) << "the no-time mark";
    EXPECT_TRUE(CQmrtOptOutValues::ToMicroseconds(9223372036854.0, micro));
}

} // namespace
