// The moment a wait gives up, on the monotonic clock, so that changes of the
// wall clock neither shorten nor stretch a time-out.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace zor::platform {

class Deadline {
public:
    using Clock = std::chrono::steady_clock;

    static Deadline Infinite() noexcept { return Deadline(Clock::time_point::max(), true); }

    // A negative interval counts as 0 (a poll). An interval beyond the clock's
    // range (about 292 years from boot) saturates at the clock's end.
    static Deadline AfterMicroseconds(std::int64_t microseconds) noexcept;

    bool IsInfinite() const noexcept { return infinite_; }
    bool HasPassed() const noexcept { return !infinite_ && Clock::now() >= at_; }
    Clock::time_point At() const noexcept { return at_; }

    // Time left, 0 once passed; meaningless for an infinite deadline.
    std::chrono::nanoseconds Remaining() const noexcept;

    // Where the next slice of a finite wait ends: the deadline, but never more
    // than a day ahead, so that no system call sees a time near the clock's
    // limit (several convert it to another clock and would overflow).
    Clock::time_point NextSliceEnd() const noexcept;

private:
    Deadline(Clock::time_point at, bool infinite) noexcept : at_(at), infinite_(infinite) {}

    Clock::time_point at_;
    bool infinite_;
};

// Waits on `condition` until `ready()` holds or the deadline passes; answers
// ready() as last seen, so a condition that came true at the last moment wins.
template <class Ready>
bool WaitUntil(std::condition_variable& condition, std::unique_lock<std::mutex>& lock, const Deadline& deadline,
               Ready ready)
{
    for (;;) {
        if (ready())
            return true;
        if (deadline.IsInfinite())
            condition.wait(lock);
        else if (deadline.HasPassed())
            return false;
        else
            condition.wait_until(lock, deadline.NextSliceEnd());
    }
}

} // namespace zor::platform
