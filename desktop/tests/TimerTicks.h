// A test waits for a run the way the main window does: its timer ticks on
// the window layer's manual clock, and each tick lets the project callback
// fetch what the run posted.
#pragma once

#include "desktop/MainTree/Callback/ProjectCallback.h"
#include "explorer/MainWindow/CommandIds.h"
#include "testing/ui/UiTesting.h"

#include <chrono>
#include <functional>

namespace qmde_test {

// Only a run that hangs takes this long: a single-worker optimization of the
// sanitizer build on two busy processors takes well over two minutes.
inline constexpr auto kRunDeadline = std::chrono::seconds(600);
// The explorer's timer period, in milliseconds.
inline constexpr int64_t kTimerPeriod = 73;
// The command of the explorer's timer.
inline constexpr uint64_t kTick = ZorUiExpCmdTimerTick;
// Only a process that hangs takes this long to be released, in microseconds.
inline constexpr int64_t kReleasedProcessesTimeout = 30'000'000;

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

// Until the callback's run ends, with each tick handed to the callback as
// the main window's timer hands it.
inline bool TickUntilTheRunEnds(CQmdeProjectCallback& callback, const std::function<void()>& afterTick = {})
{
    return TickUntil(
        &callback, [&callback] { return !callback.HoldsRunProcess(); },
        [&callback] { (void)callback.OnCommand(ZorUiExpCmdTimerTick, nullptr); }, afterTick);
}

} // namespace qmde_test
