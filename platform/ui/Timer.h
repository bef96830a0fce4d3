// Per-window timers and the clock that paces them. A timer makes WM_TIMER
// (wParam its id) only when nothing else waits, at most one pending at a
// time, and ends with its window.
#pragma once

#include "platform/ui/Types.h"

#include <cstdint>
#include <optional>

namespace zor::platform::ui {

// Starts or restarts the window's timer; the interval is held between 10 and
// 2,147,483,647 ms. Answers the id, or 0 on failure.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, void* timerProcedure);
BOOL KillTimer(HWND window, UINT_PTR id);

// Time and idle waiting of the message loop. The program runs on the system
// tick count; tests put a clock of their own in its place.
class LoopClock {
public:
    virtual ~LoopClock() = default;
    virtual std::int64_t NowMilliseconds() = 0;
    // The loop has nothing to hand out: return once something may have
    // arrived, and at the latest when the clock reaches `dueAt` (no timer
    // pending: no limit).
    virtual void Idle(std::optional<std::int64_t> dueAt) = 0;
};

// Null restores the system clock. UI thread.
void SetLoopClock(LoopClock* clock);

// The clock the timers run on, in milliseconds: the system tick count, or
// the clock a test put in its place. Deadlines compared with timer ticks
// read this one, so that they move with the timers. UI thread.
std::uint64_t GetTickCount64();

// Blocks until an event reaches the UI thread (a Qt event or a posted
// message) or the time passes; negative waits without limit. True when woken
// by an event. For clocks' Idle.
bool WaitForEvents(std::int64_t milliseconds);

} // namespace zor::platform::ui
