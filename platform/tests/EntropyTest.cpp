/*
 * Checks the system values used to gather entropy. The performance counter must count nanoseconds
 * across a sleep, and the file time must agree with the wall clock once converted. The process id
 * must match getpid. Two random fills of 4 KiB must each look filled and differ word by word.
 */
#include "platform/System/Entropy.h"

#include "platform/Clock/Clock.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <thread>

namespace {

using namespace zor::platform;

TEST(SystemEntropyTest, PerformanceCounterCountsNanoseconds)
{
    const std::uint64_t first = PerformanceCounter();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::uint64_t second = PerformanceCounter();
    // 5 ms is 5,000,000 ns, so the lower bound checks the unit. The 10 second upper bound allows a
    // slow scheduler.
    EXPECT_GE(second - first, 5000000u);
    EXPECT_LT(second - first, 10000000000u);
}

TEST(SystemEntropyTest, FileTimeCountsTenthMicrosecondsSince1601)
{
    const std::int64_t before = SystemTimeMilliseconds();
    const std::uint64_t fileTime = SystemTimeAsFileTime();
    const std::int64_t after = SystemTimeMilliseconds();
    // Dividing by 10000 turns tenths of a microsecond into milliseconds. The subtraction moves the
    // count from the 1601 epoch to the Unix epoch.
    const auto unixMilliseconds = static_cast<std::int64_t>(fileTime / 10000) - 11644473600000;
    EXPECT_GE(unixMilliseconds, before);
    EXPECT_LE(unixMilliseconds, after);
}

TEST(SystemEntropyTest, ProcessIdIsThisProcess)
{
    EXPECT_EQ(ProcessId(), static_cast<std::uint64_t>(getpid()));
}

TEST(SystemEntropyTest, RandomBytesFillTheWholeRangeAnewEachTime)
{
    std::array<std::uint64_t, 512> first{};
    std::array<std::uint64_t, 512> second{};
    ASSERT_TRUE(FillRandomBytes(first.data(), sizeof first));
    ASSERT_TRUE(FillRandomBytes(second.data(), sizeof second));
    // A random 64-bit word is zero, or equal to the word at the same place in the second fill,
    // only by tiny chance. Allowing one of each still catches a buffer left unfilled or filled
    // twice the same way.
    int zeroWords = 0;
    int sameWords = 0;
    for (size_t k = 0; k < first.size(); ++k) {
        zeroWords += first[k] == 0;
        sameWords += first[k] == second[k];
    }
    EXPECT_LE(zeroWords, 1);
    EXPECT_LE(sameWords, 1);
}

} // namespace
