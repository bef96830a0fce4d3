/*
 * Thin wrappers over POSIX clocks, the process id and getrandom. Times come in nanoseconds from a
 * monotonic start, or in 100-nanosecond ticks since 1601.
 */
#include "platform/System/Entropy.h"

#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace zor::platform {

namespace {

// 1601-01-01 to 1970-01-01 in 100-nanosecond units.
constexpr std::uint64_t kFileTimeEpochOffset = 116444736000000000;

} // namespace

std::uint64_t PerformanceCounter() noexcept
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_RAW, &now);
    // A raw monotonic reading, so clock adjustments do not move it. For example, 2 s and 5 ns give
    // 2000000005.
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000 + static_cast<std::uint64_t>(now.tv_nsec);
}

std::uint64_t SystemTimeAsFileTime() noexcept
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // Seconds scale to 100-ns ticks and the nanoseconds are truncated to whole ticks. The offset
    // then moves the origin from 1970 to 1601.
    const auto ticks = static_cast<std::int64_t>(now.tv_sec) * 10000000 + now.tv_nsec / 100;
    return static_cast<std::uint64_t>(ticks) + kFileTimeEpochOffset;
}

std::uint64_t ProcessId() noexcept
{
    return static_cast<std::uint64_t>(getpid());
}

bool FillRandomBytes(void* destination, std::size_t count) noexcept
{
    auto* at = static_cast<unsigned char*>(destination);
    while (count > 0) {
        // getrandom may return fewer bytes than asked, so the loop resumes where it stopped. EINTR
        // retries and any other error returns false. A count of 0 returns true without a call.
        const ssize_t got = getrandom(at, count, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        at += got;
        count -= static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace zor::platform
