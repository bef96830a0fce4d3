/*
 * Tests for the recursive Mutex. It is acquired through Wait with a Deadline and released with
 * Unlock, which reports NotOwner to any thread that does not hold it. Acquisitions by the owning
 * thread nest and need as many unlocks. A mutex whose owner thread ended while holding it is
 * handed to the next waiter with WaitResult::Abandoned, once. PollFromOtherThread probes the state
 * from a fresh thread without changing it.
 */
#include "platform/Sync/Event.h"
#include "platform/Sync/Mutex.h"
#include "platform/tests/PollDeadline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace zor::platform {
namespace {

// The zero-microsecond deadline makes this a try, and it must run on another thread, since the
// owner would just re-enter. If it does acquire the mutex it unlocks it again, so the probe leaves
// the state as it was. The join completes before result is read.
WaitResult PollFromOtherThread(Mutex& mutex)
{
    WaitResult result = WaitResult::Failed;
    std::thread([&] {
        result = mutex.Wait(Deadline::AfterMicroseconds(0)).result;
        if (result == WaitResult::Signalled) {
            EXPECT_EQ(mutex.Unlock(), Mutex::UnlockResult::Unlocked);
        }
    }).join();
    return result;
}

// Two acquisitions need two unlocks. After one unlock another thread still times out, and only
// after the second can it get in.
TEST(SyncMutex, OwnerReentersAndOthersWaitUntilEveryAcquisitionIsUndone)
{
    const auto mutex = Mutex::Create();
    ASSERT_EQ(mutex->Wait(Deadline::Infinite()).result, WaitResult::Signalled);
    ASSERT_EQ(mutex->Wait(kPoll).result, WaitResult::Signalled);
    EXPECT_EQ(PollFromOtherThread(*mutex), WaitResult::TimedOut);

    EXPECT_EQ(mutex->Unlock(), Mutex::UnlockResult::Unlocked);
    EXPECT_EQ(PollFromOtherThread(*mutex), WaitResult::TimedOut);

    EXPECT_EQ(mutex->Unlock(), Mutex::UnlockResult::Unlocked);
    EXPECT_EQ(PollFromOtherThread(*mutex), WaitResult::Signalled);
}

TEST(SyncMutex, OnlyTheOwnerMayUnlock)
{
    const auto mutex = Mutex::Create();
    EXPECT_EQ(mutex->Unlock(), Mutex::UnlockResult::NotOwner);

    ASSERT_EQ(mutex->Wait(kPoll).result, WaitResult::Signalled);
    Mutex::UnlockResult foreign = Mutex::UnlockResult::Unlocked;
    // A thread that never acquired the mutex gets NotOwner, and the mutex stays held.
    std::thread([&] { foreign = mutex->Unlock(); }).join();
    EXPECT_EQ(foreign, Mutex::UnlockResult::NotOwner);
    // The failed attempt must not have released it.
    EXPECT_EQ(PollFromOtherThread(*mutex), WaitResult::TimedOut);
    EXPECT_EQ(mutex->Unlock(), Mutex::UnlockResult::Unlocked);
    // The owner's second Unlock, beyond its single acquisition, is refused as well.
    EXPECT_EQ(mutex->Unlock(), Mutex::UnlockResult::NotOwner);
}

TEST(SyncMutex, TimedWaitGivesUpAfterItsTimeOut)
{
    const auto mutex = Mutex::Create();
    ASSERT_EQ(mutex->Wait(kPoll).result, WaitResult::Signalled);
    std::thread([&] {
        const auto start = Deadline::Clock::now();
        // 20000 microseconds is 20 ms, and the wait must not give up earlier.
        EXPECT_EQ(mutex->Wait(Deadline::AfterMicroseconds(20000)).result, WaitResult::TimedOut);
        EXPECT_GE(Deadline::Clock::now() - start, std::chrono::milliseconds(20));
    }).join();
    EXPECT_EQ(mutex->Unlock(), Mutex::UnlockResult::Unlocked);
}

TEST(SyncMutex, OwnerThreadEndingHandsItToTheNextWaiterAsAbandonedOnce)
{
    auto mutex = Mutex::Create();
    // The thread acquires the mutex and ends without unlocking.
    std::thread([&] { ASSERT_EQ(mutex->Wait(kPoll).result, WaitResult::Signalled); }).join();

    // The first Wait after that sees Abandoned but still owns the mutex, so it must unlock. The
    // next Wait is a plain Signalled.
    EXPECT_EQ(mutex->Wait(kPoll).result, WaitResult::Abandoned);
    EXPECT_EQ(mutex->Unlock(), Mutex::UnlockResult::Unlocked);
    EXPECT_EQ(mutex->Wait(kPoll).result, WaitResult::Signalled);
    EXPECT_EQ(mutex->Unlock(), Mutex::UnlockResult::Unlocked);
}

TEST(SyncMutex, WaiterBlockedWithoutLimitWakesWhenTheOwnerEnds)
{
    auto mutex = Mutex::Create();
    // owned makes sure the owner holds the mutex before the waiter starts. finish keeps the owner
    // alive until then, so the waiter is really blocked when the owner ends.
    Event owned(false);
    Event finish(false);
    std::thread owner([&] {
        ASSERT_EQ(mutex->Wait(kPoll).result, WaitResult::Signalled);
        owned.Set();
        finish.Wait(Deadline::Infinite());
    });
    ASSERT_EQ(owned.Wait(Deadline::Infinite()).result, WaitResult::Signalled);

    std::thread waiter([&] {
        EXPECT_EQ(mutex->Wait(Deadline::Infinite()).result, WaitResult::Abandoned);
        EXPECT_EQ(mutex->Unlock(), Mutex::UnlockResult::Unlocked);
    });
    finish.Set();
    owner.join();
    waiter.join();
}

// After its thread ends, the Mutex must be destroyed, shown by the expired weak_ptr.
TEST(SyncMutex, HeldMutexOutlivesItsLastHolderUntilTheOwnerEnds)
{
    // The owner drops every reference while holding it; its exit still has to
    // release the mutex without touching freed memory.
    std::weak_ptr<Mutex> watch;
    std::thread([&] {
        auto mutex = Mutex::Create();
        watch = mutex;
        ASSERT_EQ(mutex->Wait(kPoll).result, WaitResult::Signalled);
        mutex.reset();
        // Even after reset, something still keeps the Mutex alive while its owner holds it.
        EXPECT_FALSE(watch.expired());
    }).join();
    EXPECT_TRUE(watch.expired());
}

TEST(SyncMutex, ExcludesConcurrentOwners)
{
    const auto mutex = Mutex::Create();
    // 4 threads times 2000 rounds must give 8000 increments. inside would show two holders at
    // once, and counter is a plain int, so only the mutex keeps its increments from being lost.
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    int counter = 0;
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                ASSERT_EQ(mutex->Wait(Deadline::Infinite()).result, WaitResult::Signalled);
                if (inside.fetch_add(1) != 0)
                    overlapped = true;
                ++counter;
                inside.fetch_sub(1);
                ASSERT_EQ(mutex->Unlock(), Mutex::UnlockResult::Unlocked);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_FALSE(overlapped);
    EXPECT_EQ(counter, kThreads * kRounds);
}

} // namespace
} // namespace zor::platform
