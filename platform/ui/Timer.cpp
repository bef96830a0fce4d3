/*
 * Keeps per-window timers as records in the shared UI state, keyed by window and id. SetTimer adds
 * a record or restarts the matching one, and KillTimer removes it. SetLoopClock stores a clock in
 * the state. GetTickCount64 answers internal::Now for the state, or the system tick count when
 * there is no state.
 */
#include "platform/ui/Timer.h"

#include "platform/Clock/Clock.h"
#include "platform/ui/Internal/UiState.h"

#include <algorithm>

namespace zor::platform::ui {

using internal::Find;
using internal::State;
using internal::UiState;

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, void* timerProcedure)
{
    UiState* state = State();
    // Fails with 0 when there is no UI state, when the window is not found, or when a timer
    // procedure is passed.
    if (!state || !Find(*state, window) || timerProcedure)
        return 0;
    // Intervals below 10 are raised to 10, e.g. 0 or 5 both run at 10 ms.
    const std::int64_t interval = std::clamp<std::int64_t>(milliseconds, 10, 0x7FFFFFFF);
    const std::int64_t dueAt = internal::Now(*state) + interval;
    // A second SetTimer with the same window and id restarts that timer with the new interval
    // rather than adding another.
    for (auto& timer : state->timers) {
        if (timer.window == window && timer.id == id) {
            timer.interval = interval;
            timer.dueAt = dueAt;
            // Id 0 stays 0 in the record but is answered as 1, so the call still reads as a
            // success; KillTimer must be given 0 to remove it.
            return id ? id : 1;
        }
    }
    state->timers.push_back(internal::TimerRecord{window, id, interval, dueAt});
    return id ? id : 1;
}

BOOL KillTimer(HWND window, UINT_PTR id)
{
    UiState* state = State();
    if (!state)
        return FALSE;
    const auto removed = std::erase_if(state->timers, [&](const internal::TimerRecord& timer) {
        return timer.window == window && timer.id == id;
    });
    // FALSE when no record matched, including when the window has none.
    return removed ? TRUE : FALSE;
}

void SetLoopClock(LoopClock* clock)
{
    if (UiState* state = State())
        state->clock = clock;
}

std::uint64_t GetTickCount64()
{
    UiState* state = State();
    return static_cast<std::uint64_t>(state ? internal::Now(*state) : TickCountMilliseconds());
}

} // namespace zor::platform::ui
