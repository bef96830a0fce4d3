/*
 * Tests Event and Deadline. Manual reset events stay signalled and release every waiter. Auto
 * reset events are consumed by each wait and release one waiter per Set. Timed waits end at their
 * deadline or at Set. Deadline must treat negative intervals as already passed and huge ones as
 * never passing, and it must split long waits into bounded slices.
 */
#include "platform/Sync/Event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace zor::platform {
namespace {

// A zero interval tests the state without blocking.
WaitResult Poll(Event& event)
{
    return event.Wait(Deadline::AfterMicroseconds(0)).result;
}

TEST(SyncEvent, StartsClearAndSetLetsWaitersThroughByResetKind)
{
    struct Row {
        bool autoReset;
        WaitResult secondPoll;
    };
    // After one successful wait a manual event still answers Signalled, but an auto reset event
    // has been cleared by that wait.
    for (const Row row : {Row{false, WaitResult::Signalled}, Row{true, WaitResult::TimedOut}}) {
        Event event(row.autoReset);
        EXPECT_EQ(Poll(event), WaitResult::TimedOut) << "auto " << row.autoReset;
        event.Set();
        EXPECT_EQ(Poll(event), WaitResult::Signalled) << "auto " << row.autoReset;
        EXPECT_EQ(Poll(event), row.secondPoll) << "auto " << row.autoReset;
        event.Set();
        // Reset clears a pending Set for both kinds.
        event.Reset();
        EXPECT_EQ(Poll(event), WaitResult::TimedOut) << "auto " << row.autoReset;
    }
}

TEST(SyncEvent, TimedWaitEndsAtItsTimeOutOrAtSetWhicheverComesFirst)
{
    Event event(false);
    const auto start = Deadline::Clock::now();
    EXPECT_EQ(event.Wait(Deadline::AfterMicroseconds(15000)).result, WaitResult::TimedOut);
    // 15000 microseconds is 15 ms, so the timed-out wait must not return any earlier.
    EXPECT_GE(Deadline::Clock::now() - start, std::chrono::milliseconds(15));

    // The setter may run before or after the wait starts. A Set in either order must end the wait
    // long before its 60 second deadline.
    std::thread setter([&] { event.Set(); });
    EXPECT_EQ(event.Wait(Deadline::AfterMicroseconds(60'000'000)).result, WaitResult::Signalled);
    setter.join();
}

TEST(SyncEvent, ManualSetReleasesEveryWaiter)
{
    Event event(false);
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] { EXPECT_EQ(event.Wait(Deadline::Infinite()).result, WaitResult::Signalled); });
    // One Set on a manual event lets all three waiters through.
    event.Set();
    for (auto& waiter : waiters)
        waiter.join();
}

TEST(SyncEvent, AutoResetSetReleasesOneWaiterAtATime)
{
    Event event(true);
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i) {
        waiters.emplace_back([&] {
            EXPECT_EQ(event.Wait(Deadline::Infinite()).result, WaitResult::Signalled);
            ++released;
        });
    }
    event.Set();
    while (released.load() == 0)
        std::this_thread::yield();
    // Long enough for a wrongly woken second waiter to show.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(released.load(), 1);
    // The first Set was consumed by the waiter it released, so the event is clear again.
    EXPECT_EQ(Poll(event), WaitResult::TimedOut);

    // Releases the second waiter, so both joins can complete.
    event.Set();
    for (auto& waiter : waiters)
        waiter.join();
    EXPECT_EQ(released.load(), 2);
}

TEST(SyncDeadline, NegativeIntervalsPollAndHugeOnesNeverPass)
{
    // A negative interval and a zero interval both count as already passed.
    EXPECT_TRUE(Deadline::AfterMicroseconds(-5).HasPassed());
    EXPECT_TRUE(Deadline::AfterMicroseconds(0).HasPassed());

    // INT64_MAX microseconds must neither wrap to a past time nor turn into an infinite deadline.
    const Deadline far = Deadline::AfterMicroseconds(INT64_MAX);
    EXPECT_FALSE(far.IsInfinite());
    EXPECT_FALSE(far.HasPassed());
    EXPECT_GT(far.At(), Deadline::Clock::now() + std::chrono::hours(24 * 365 * 100));
    // No slice hands the system a time near the clock's limit.
    const auto slice = far.NextSliceEnd();
    EXPECT_LE(slice, Deadline::Clock::now() + std::chrono::hours(24));

    const Deadline near = Deadline::AfterMicroseconds(5000);
    // When the deadline is near, the slice ends at the deadline itself.
    EXPECT_EQ(near.NextSliceEnd(), near.At());
    EXPECT_LE(near.Remaining(), std::chrono::milliseconds(5));
}

} // namespace
} // namespace zor::platform
