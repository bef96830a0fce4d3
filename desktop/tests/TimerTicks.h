// A test waits for a run the way the main window does: its timer ticks on
// the window layer's manual clock, and each tick lets the project callback
// fetch what the run posted.
#pragma once

#include "desktop/MainTree/Callback/ProjectCallback.h"
#include "testing/ui/UiTesting.h"

#include <chrono>
#include <functional>

namespace qmde_test {

// Only a run that hangs takes this long.
inline constexpr auto kRunDeadline = std::chrono::seconds(120);
// The explorer's timer period, in milliseconds.
inline constexpr int64_t kTimerPeriod = 73;

// Until done answers true: the clock moves on by one timer period, tick
// does what the timer does (nothing when a real main window's timer fires
// on the clock), the messages that follow are delivered, then afterTick
// looks. When the deadline passes first, a run the callback still holds is
// stopped and the answer is false.
inline bool TickUntil(CQmdeProjectCallback* callback, const std::function<bool()>& done,
                      const std::function<void()>& tick = {}, const std::function<void()>& afterTick = {})
{
    const auto deadline = std::chrono::steady_clock::now() + kRunDeadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            if (callback && callback->HoldsRunProcess())
                callback->StopRun();
            return false;
        }
        zor::platform::ui::testing::AdvanceClock(kTimerPeriod);
        if (tick)
            tick();
        zor::platform::ui::testing::RunUntilIdle();
        if (afterTick)
            afterTick();
    }
    return true;
}

} // namespace qmde_test
