/*
 * Checks millisecond deadlines built from an interval counted in thousandths of a millisecond.
 * ZorSetDeadline stores the tick count plus interval / 1000, zor_detail::IsDeadlinePassedAt
 * decides from an explicit start, interval and now, and ZorIsDeadlinePassed uses the current tick
 * count.
 */
#include "core/common/System/Times/Deadline.h"

#include "platform/Clock/Clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

// Division truncates toward zero, so 999 adds nothing and -2500 adds -2; the result must lie
// between the tick counts read before and after the call.
TEST(DeadlineTest, DeadlineLiesTheIntervalsWholeMillisecondsAhead)
{
    for (const int64_t interval : {int64_t{60000000}, int64_t{999}, int64_t{-2500}}) {
        const int64_t before = zor::platform::TickCountMilliseconds();
        int64_t deadline = 0;
        ZorSetDeadline(deadline, interval);
        const int64_t after = zor::platform::TickCountMilliseconds();
        EXPECT_GE(deadline, before + interval / 1000) << interval;
        EXPECT_LE(deadline, after + interval / 1000) << interval;
    }
}

// Passed once now reaches start + interval / 1000: 1000 + 5000 = 6000, so 5999 is not passed and
// 6000 is; 1999 adds 1, so 1000 is not passed; -1000 adds -1, so 999 is passed.
TEST(DeadlineTest, PassedFromTheExactMillisecondOn)
{
    struct Row {
        int64_t start, interval, now;
        bool passed;
    };
    const Row rows[] = {
        {1000, 5000000, 5999, false},
        {1000, 5000000, 6000, true},
        {1000, 5000000, 6001, true},
        // Below a millisecond counts as nothing, on either side of zero.
        {1000, 999, 1000, true},
        {1000, 1999, 1000, false},
        {1000, -999, 999, false},
        {1000, -1000, 999, true},
        // Extreme values wrap instead of overflowing.
        {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::max(), 0, true},
        {std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::min(), 5, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(zor_detail::IsDeadlinePassedAt(row.start, row.interval, row.now), row.passed)
            << row.start << " + " << row.interval << " at " << row.now;
    }
}

// A minute back plus 60000 ms lands exactly on now, which already counts as passed.
TEST(DeadlineTest, UsesTheTickCount)
{
    const int64_t now = zor::platform::TickCountMilliseconds();
    EXPECT_TRUE(ZorIsDeadlinePassed(now, 999));
    EXPECT_TRUE(ZorIsDeadlinePassed(now - 60000, 60000000));
    EXPECT_FALSE(ZorIsDeadlinePassed(now, 60000000));
}

} // namespace
