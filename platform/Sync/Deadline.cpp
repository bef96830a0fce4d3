/*
 * Builds deadline instants on the steady clock, clamping so an interval added to now never
 * overflows the clock's time_point.
 */
#include "platform/Sync/Deadline.h"

#include <algorithm>

namespace zor::platform {

Deadline Deadline::AfterMicroseconds(std::int64_t microseconds) noexcept
{
    const Clock::time_point now = Clock::now();
    const std::int64_t wanted = std::max<std::int64_t>(microseconds, 0);
    // Ticks left before the clock's end, divided by 1000 to compare with the request; a request
    // reaching it saturates at time_point::max().
    const std::int64_t room = (Clock::time_point::max() - now).count() / 1000;
    if (wanted >= room)
        return Deadline(Clock::time_point::max(), false);
    return Deadline(now + std::chrono::duration_cast<Clock::duration>(std::chrono::microseconds(wanted)), false);
}

std::chrono::nanoseconds Deadline::Remaining() const noexcept
{
    const Clock::time_point now = Clock::now();
    return now >= at_ ? std::chrono::nanoseconds(0) : std::chrono::nanoseconds(at_ - now);
}

Deadline::Clock::time_point Deadline::NextSliceEnd() const noexcept
{
    constexpr auto kLongestSlice = std::chrono::hours(24);
    const Clock::time_point now = Clock::now();
    // With at_ two days out, the slice ends 24 hours from now and WaitUntil waits again.
    return at_ - now > kLongestSlice ? now + kLongestSlice : at_;
}

} // namespace zor::platform
