/*
 * Checks the clock functions against the standard library clocks and against fixed time zone
 * rules. The wall clock reading must fall between two standard readings taken around it. The tick
 * count must advance at least as far as a sleep. The local offset must follow the zone rule set
 * for each case.
 */
#include "platform/Clock/Clock.h"
#include "testing/ZoneSetting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <thread>

namespace {

using namespace zor::platform;

TEST(ClockTest, SystemTimeAgreesWithTheStandardClock)
{
    const auto before = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    const std::int64_t now = SystemTimeMilliseconds();
    const auto after = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    EXPECT_GE(now, before);
    // A millisecond count taken between the two readings lies in [before, after], provided the
    // function uses the same Unix epoch.
    EXPECT_LE(now, after);
}

TEST(ClockTest, TickCountAdvancesWithElapsedTime)
{
    const std::int64_t first = TickCountMilliseconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::int64_t second = TickCountMilliseconds();
    EXPECT_GE(second - first, 20);
    // The 10 second bound allows a slow scheduler while still catching a count in the wrong unit.
    EXPECT_LT(second - first, 10000);
}

TEST(ClockTest, LocalOffsetFollowsTheZoneSettingOfTheMoment)
{
    struct Case {
        const char* zone;
        std::int64_t seconds;
    };
    // POSIX zone rules without daylight saving, so the answer does not
    // depend on the date the test runs; the sign of a POSIX rule is west-positive.
    for (const Case& c : {Case{"UTC0", 0}, Case{"IST-5:30", 19800}, Case{"XST10", -36000}}) {
        ZorZoneSetting setting(c.zone);
        // Preset so the test sees whether the function writes the value.
        std::int64_t seconds = 12345;
        ASSERT_TRUE(LocalOffsetSecondsNow(seconds)) << c.zone;
        // "IST-5:30" gives +5.5 * 3600 = 19800 seconds and "XST10" gives -36000: the POSIX sign is
        // turned around.
        EXPECT_EQ(seconds, c.seconds) << c.zone;
    }
}

} // namespace
