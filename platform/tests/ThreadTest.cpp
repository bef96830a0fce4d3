/*
 * Tests the Thread wrapper. Create starts a thread held at a latch, Resume lets its entry run, and
 * Wait then reports the end; ExitCode holds the entry's return value, and Join succeeds once.
 * RecordAndReturn builds an entry that writes into a Probe the id and stack size the new thread
 * sees. Further tests cover a thread released without Resume, calls made before Create or a
 * repeated Create, stack size clamping, and a thread that destroys its own Thread object.
 */
#include "platform/Thread/Thread.h"

#include "platform/ErrorNumbers.h"
#include "platform/Sync/Event.h"
#include "platform/tests/PollDeadline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <memory>

namespace zor::platform {
namespace {

Deadline Generous()
{
    return Deadline::AfterMicroseconds(10'000'000);
}

// The fields the entry writes are atomic because the test thread reads them. exitCode is set
// before Create.
struct Probe {
    std::atomic<bool> ran{false};
    std::atomic<ThreadId> seenId{0};
    std::atomic<std::uint64_t> stackBytes{0};
    std::uint32_t exitCode = 0;
};

Thread::Entry RecordAndReturn(Probe& probe)
{
    // The Probe is captured by reference, so each test using this declares the Probe before the
    // Thread, which is then destroyed first.
    return [&probe] {
        probe.seenId = CurrentThreadId();
        probe.stackBytes = CurrentThreadStackBytes();
        probe.ran = true;
        return probe.exitCode;
    };
}

TEST(Thread, EntryRunsOnlyAfterResumeAndItsResultIsTheExitCode)
{
    Probe probe;
    probe.exitCode = 0xabcd1234;
    Thread thread;
    ASSERT_EQ(thread.Create(0, RecordAndReturn(probe)), 0u);
    const ThreadId id = thread.Id();
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, CurrentThreadId());

    // Held at its latch: however long we look, it has not started.
    EXPECT_EQ(thread.Wait(Deadline::AfterMicroseconds(20'000)).result, WaitResult::TimedOut);
    EXPECT_FALSE(probe.ran.load());
    EXPECT_FALSE(thread.ExitCode().has_value());

    thread.Resume();
    ASSERT_EQ(thread.Wait(Generous()).result, WaitResult::Signalled);
    EXPECT_TRUE(probe.ran.load());
    EXPECT_EQ(probe.seenId.load(), id);
    EXPECT_EQ(thread.ExitCode(), std::optional<std::uint32_t>(0xabcd1234));
    // A manual signal: every later wait sees the end too.
    EXPECT_EQ(thread.Wait(kPoll).result, WaitResult::Signalled);
    EXPECT_TRUE(thread.Join());
    // Join answers true only the first time; the second call finds nothing left to join.
    EXPECT_FALSE(thread.Join());
}

TEST(Thread, ThreadNeverResumedIsLetGoWithoutRunningItsEntry)
{
    Probe probe;
    {
        // This Thread is destroyed without Resume, so its entry must not run.
        Thread thread;
        ASSERT_EQ(thread.Create(0, RecordAndReturn(probe)), 0u);
    }
    EXPECT_FALSE(probe.ran.load());

    Thread joined;
    ASSERT_EQ(joined.Create(0, RecordAndReturn(probe)), 0u);
    EXPECT_TRUE(joined.Join());
    EXPECT_FALSE(probe.ran.load());
    EXPECT_FALSE(joined.ExitCode().has_value());
}

TEST(Thread, OperationsOnAThreadNotCreatedOrCreatedTwice)
{
    Probe probe;
    Thread thread;
    // Before Create, Wait fails with a nonzero error, Id is 0, Join answers false and Resume has
    // no effect.
    const WaitOutcome early = thread.Wait(kPoll);
    EXPECT_EQ(early.result, WaitResult::Failed);
    EXPECT_NE(early.error, 0u);
    EXPECT_EQ(thread.Id(), 0u);
    EXPECT_FALSE(thread.IsCurrent());
    EXPECT_FALSE(thread.Join());
    thread.Resume();

    ASSERT_EQ(thread.Create(0, RecordAndReturn(probe)), 0u);
    const ThreadId first = thread.Id();
    // A second Create is refused with EBUSY's extended error, and the first thread stays in place.
    EXPECT_EQ(thread.Create(0, RecordAndReturn(probe)), ExtendedErrorFromErrno(EBUSY));
    EXPECT_EQ(thread.Id(), first);
    thread.Resume();
    EXPECT_EQ(thread.Wait(Generous()).result, WaitResult::Signalled);
}

TEST(Thread, StackRequestsGetAtLeastTheFloorAndHugeOnesTheCap)
{
    struct Row {
        std::uint64_t requested;
        std::uint64_t granted;
    };
    // Requests below kThreadStackFloor, 65000 among them, are raised to it. Sizes up to 0xffffffff
    // are kept, and anything from 0x100000000 up gives kThreadStackCap.
    const Row rows[] = {
        {0, kThreadStackFloor},
        {65000, kThreadStackFloor},
        {kThreadStackFloor + 1, kThreadStackFloor + 1},
        {std::uint64_t{8} << 20, std::uint64_t{8} << 20},
        {0xffffffffu, 0xffffffffu},
        {0x100000000u, kThreadStackCap},
        {~std::uint64_t{0}, kThreadStackCap},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ThreadStackBytes(row.requested), row.granted) << row.requested;

    for (const std::uint64_t requested : {std::uint64_t{65000}, std::uint64_t{4} << 20}) {
        Probe probe;
        Thread thread;
        ASSERT_EQ(thread.Create(requested, RecordAndReturn(probe)), 0u);
        thread.Resume();
        ASSERT_TRUE(thread.Join());
        // The size the new thread reports shows that the clamped request was applied to it.
        EXPECT_GE(probe.stackBytes.load(), ThreadStackBytes(requested)) << requested;
    }
}

// The thread's only owner is the thread itself.
struct SelfOwned {
    // The Thread lives on the heap so the entry can destroy it from inside the thread.
    std::unique_ptr<Thread> thread = std::make_unique<Thread>();
    std::atomic<bool> joinRefused{false};
    // Shared, because the test may be gone while Set is still returning.
    std::shared_ptr<Event> done = std::make_shared<Event>(false);
};


TEST(Thread, ThreadThatDestroysItsOwnObjectDetachesInsteadOfWaitingForItself)
{
    SelfOwned self;
    ASSERT_EQ(self.thread->Create(0,
                                  [&self] {
                                      const std::shared_ptr<Event> done = self.done;
                                      // Join on its own thread must be refused rather than wait
                                      // for itself. The answer is stored before the Thread object
                                      // is destroyed.
                                      self.joinRefused = self.thread->IsCurrent() && !self.thread->Join();
                                      self.thread.reset();
                                      done->Set();
                                      return 0u;
                                  }),
              0u);
    EXPECT_FALSE(self.thread->IsCurrent());
    self.thread->Resume();
    ASSERT_EQ(self.done->Wait(Generous()).result, WaitResult::Signalled);
    EXPECT_TRUE(self.joinRefused.load());
}

} // namespace
} // namespace zor::platform
