/*
 * Exercises CZorWinThread and ZorWinStartThread with runnables and exit callbacks that write what
 * they saw into shared probes. Every runnable blocks on the probe's go event until the test has
 * dropped its own references to the start parameters. The thread then holds the last references,
 * so their release can be checked to happen on the thread itself. Tests wait for the thread's
 * waitable or for probe events, then compare exit codes, callback calls, trace lines, nice values
 * and stack sizes with each row's expectation. A self-releasing runnable covers a thread that
 * drops the final reference to its own object.
 */
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/System/Synchronization/WaitFor.h"
#include "core/common/System/Threads/Thread.h"
#include "platform/Sync/Event.h"
#include "platform/Thread/Priority.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"
#include "testing/Waits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using zor::platform::Deadline;
using zor::platform::Event;
using zor::platform::WaitResult;

bool HasLine(const ZorTraceCapture& capture, std::u16string_view line)
{
    // Compares whole lines, so a trace only counts when it matches the expected text exactly.
    const auto lines = capture.Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// What a test runnable saw, kept apart from it since the thread releases it.
struct Probe {
    std::atomic<int> runs{0};
    std::atomic<int> stops{0};
    std::atomic<uint32_t> runThread{0};
    std::atomic<uint32_t> releaseThread{0};
    // Starts at 1000, the same fallback Run stores when the nice value cannot be read, and no row
    // expects that value.
    std::atomic<int> nice{1000};
    std::atomic<uint64_t> stackBytes{0};
    // Whether the wait in the looping body saw stopRequested signalled, rather than giving up.
    std::atomic<bool> stoppedInTime{false};
    // Opened once the thread holds the only references to what it runs.
    Event go{false};
    // Set by Run only after its records are written, so a test that waits on it may read them.
    Event started{false};
    Event stopRequested{false};
    // Set only when Run gets past its body; the throwing bodies leave it unset.
    Event runEnded{false};
};

class CTestProcedure final : public CZorBaseImpl<CZorObject, IZorProcedure> {
public:
    // Tests expect this id, printed in upper-case hex, inside the unknown-error trace line.
    static constexpr uint64_t kClassId = 0x7e57c0de;
    enum class Body { Return, ThrowInt, ThrowStd, LoopUntilStopped };

    CTestProcedure(std::shared_ptr<Probe> probe, Body body) : probe_(std::move(probe)), body_(body) {}

    void Run() override
    {
        Probe& probe = *probe_;
        // Blocks until the test has let go of the start parameters; see ThreadTest::Start.
        WaitSignalled(probe.go);
        ++probe.runs;
        probe.runThread = zor::platform::CurrentThreadId();
        // Records the nice value the new thread actually runs at, which is how the priority
        // mapping is checked.
        probe.nice = zor::platform::ThreadNice(zor::platform::CurrentThreadId()).value_or(1000);
        probe.stackBytes = zor::platform::CurrentThreadStackBytes();
        probe.started.Set();
        switch (body_) {
        case Body::Return: break;
        case Body::ThrowInt: throw 42;
        case Body::ThrowStd: throw std::runtime_error("run failed");
        // Returns only after Stop sets stopRequested or the wait gives up.
        case Body::LoopUntilStopped: probe.stoppedInTime = WaitSignalled(probe.stopRequested); break;
        }
        probe.runEnded.Set();
    }
    void Stop() override
    {
        // Counted so that tests can check the thread stops a runnable exactly once.
        ++probe_->stops;
        probe_->stopRequested.Set();
    }
    uint64_t GetClassId() override { return kClassId; }

private:
    // Private, so the object ends only through its reference count; it records which thread
    // dropped the last reference.
    ~CTestProcedure() override { probe_->releaseThread = zor::platform::CurrentThreadId(); }

    const std::shared_ptr<Probe> probe_;
    const Body body_;
};

struct ThreadExitProbe {
    std::atomic<int> calls{0};
    std::atomic<uint32_t> code{0};
    std::atomic<uint32_t> thread{0};
};

class CTestExitCallback final : public CZorBaseImpl<CZorObject, IZorThreadExitCallback> {
public:
    CTestExitCallback(std::shared_ptr<ThreadExitProbe> probe, bool throws) : probe_(std::move(probe)), throws_(throws) {}

    // Records the code and the calling thread so tests can check where the callback ran and with
    // what code; when told to, it throws to exercise a failing callback.
    void OnExit(uint32_t exitCode) override
    {
        ++probe_->calls;
        probe_->code = exitCode;
        probe_->thread = zor::platform::CurrentThreadId();
        if (throws_)
            throw std::runtime_error("callback failed");
    }
    uint64_t GetClassId() override { return 0x7e57ca11; }

private:
    ~CTestExitCallback() override = default;

    const std::shared_ptr<ThreadExitProbe> probe_;
    const bool throws_;
};

class ThreadTest : public ZorLeakCheckTest {
protected:
    // Per the priority test's rows, 0x8000 maps to nice 0, and 65000 is a stack size below the
    // one-mebibyte floor.
    ZorThreadParams Params(CTestProcedure::Body body, uint64_t priority = 0x8000, uint64_t stackSize = 65000)
    {
        ZorThreadParams params;
        params.runnable = ZorNew<CTestProcedure>(probe_, body);
        params.priority = priority;
        params.stackSize = stackSize;
        return params;
    }

    // The runnable starts its work only once the record is gone, so the
    // thread holds the only references to what the record named.
    CZorPtr<CZorWinThread> Start(ZorThreadParams params)
    {
        // Reset first so the runnable waits, even if an earlier start in the same test opened go.
        probe_->go.Reset();
        auto thread = ZorNew<CZorWinThread>();
        // An empty return code means the thread started.
        EXPECT_FALSE(thread->Start(params));
        // Dropping the record's references before opening go leaves the thread holding the only
        // ones.
        params = ZorThreadParams{};
        probe_->go.Set();
        return thread;
    }

    const std::shared_ptr<Probe> probe_ = std::make_shared<Probe>();
};

TEST_F(ThreadTest, RunnableThatReturnsEndsTheThreadWithCodeZeroAndIsReleasedThere)
{
    CZorPtr<CZorWinThread> thread = Start(Params(CTestProcedure::Body::Return));
    // The id is known as soon as Start returns.
    EXPECT_NE(thread->GetThreadId(), 0u);

    CZorPtr<IZorWaitable> waitable;
    thread->GetWaitable(waitable);
    // The waitable is signalled once the thread has ended.
    ASSERT_TRUE(WaitSignalled(waitable.Get()));
    EXPECT_FALSE(thread->IsRunning());
    EXPECT_EQ(thread->GetExitCode(), std::optional<uint32_t>(0));
    EXPECT_EQ(probe_->runs.load(), 1);
    // The thread, not the owner, let go of the runnable, and it knew its id
    // before the runnable could look.
    EXPECT_EQ(probe_->runThread.load(), thread->GetThreadId());
    EXPECT_EQ(probe_->releaseThread.load(), thread->GetThreadId());
}

TEST_F(ThreadTest, HowTheRunEndsDecidesExitCodeTraceAndExitCallback)
{
    struct Row {
        const char* name;
        bool hasRunnable;
        CTestProcedure::Body body;
        bool callbackThrows;
        uint32_t exitCode;
        const char16_t* traceLine;
        int callbackCalls;
    };
    // A throwing runnable ends the thread with code 1 and traces its class id; a throwing exit
    // callback raises the code to 2 and puts a ~ before the id. A missing runnable also gives 1,
    // and no trace line is checked for it. The callback runs only when the code is not 0.
    const Row rows[] = {
        {"returns", true, CTestProcedure::Body::Return, false, 0, nullptr, 0},
        {"throws an int", true, CTestProcedure::Body::ThrowInt, false, 1, u"*** UNKNOWN ERROR IN 0x7E57C0DE ***", 1},
        {"throws std", true, CTestProcedure::Body::ThrowStd, false, 1, u"*** UNKNOWN ERROR IN 0x7E57C0DE ***", 1},
        {"callback throws", true, CTestProcedure::Body::ThrowInt, true, 2, u"*** UNKNOWN ERROR IN ~0x7E57C0DE ***", 1},
        {"no runnable", false, CTestProcedure::Body::Return, false, 1, nullptr, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto exitProbe = std::make_shared<ThreadExitProbe>();
        ZorThreadParams params = Params(row.body);
        if (!row.hasRunnable)
            params.runnable = nullptr;
        params.exitCallback = ZorNew<CTestExitCallback>(exitProbe, row.callbackThrows);

        ZorTraceCapture capture;
        CZorPtr<CZorWinThread> thread = Start(std::move(params));
        ASSERT_TRUE(WaitSignalled(thread->AsBase()));

        EXPECT_EQ(thread->GetExitCode(), std::optional<uint32_t>(row.exitCode));
        EXPECT_EQ(exitProbe->calls.load(), row.callbackCalls);
        if (row.callbackCalls > 0) {
            // The callback always sees 1, even when its own throw then turns the exit code into 2.
            EXPECT_EQ(exitProbe->code.load(), 1u);
            EXPECT_EQ(exitProbe->thread.load(), thread->GetThreadId());
        }
        if (row.traceLine) {
            EXPECT_TRUE(HasLine(capture, row.traceLine));
        }
        // Some trace appears exactly when the exit code is not 0.
        EXPECT_EQ(capture.Count() == 0, row.exitCode == 0);
        if (row.hasRunnable) {
            // Even when Run throws, the thread itself releases the runnable.
            EXPECT_EQ(probe_->releaseThread.load(), thread->GetThreadId());
        }
    }
}

TEST_F(ThreadTest, PriorityBecomesTheThreadsNiceValueAndTheStackIsAtLeastOneMebibyte)
{
    const int inherited = zor::platform::ThreadNice(zor::platform::CurrentThreadId()).value_or(0);
    struct Row {
        uint64_t priority;
        uint64_t stackSize;
        int nice;
        uint64_t minStack;
    };
    // The rows fix the mapping from priority to nice value, for example 0x8000 to 0, 0 to 10 and
    // 0xffff to -10. A requested stack of 0 or 65000 still gets at least 1 MiB, and 4 MiB gets at
    // least 4 MiB.
    const Row rows[] = {
        {0x1234, 65000, 0, 1 << 20},       {0, 0, 10, 1 << 20},   {0x4000, 4 << 20, 5, 4 << 20},
        {0x8000, 65000, 0, 1 << 20},       {0xc000, 0, -5, 1 << 20}, {0xffff, 0, -10, 1 << 20},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.priority);
        ZorTraceCapture capture;
        CZorPtr<CZorWinThread> thread = Start(Params(CTestProcedure::Body::Return, row.priority, row.stackSize));
        ASSERT_TRUE(WaitSignalled(thread->AsBase()));
        // Stack bytes are read from inside the thread, so this checks what the thread really got.
        EXPECT_GE(probe_->stackBytes.load(), row.minStack);
        if (probe_->nice.load() == row.nice) {
            EXPECT_EQ(capture.Count(), 0u);
        } else {
            // Only a nice value below the inherited one may be refused, and
            // the refusal is traced while the thread runs on where it was.
            EXPECT_LT(row.nice, inherited);
            EXPECT_EQ(probe_->nice.load(), inherited);
            EXPECT_EQ(capture.Count(), 1u);
        }
    }
}

TEST_F(ThreadTest, ReleasingTheLastReferenceStopsTheRunnableOnceAndWaitsForItsEnd)
{
    CZorPtr<CZorWinThread> thread = Start(Params(CTestProcedure::Body::LoopUntilStopped));
    ASSERT_TRUE(WaitSignalled(probe_->started));
    EXPECT_TRUE(thread->IsRunning());

    // Dropping the last reference calls Stop on the runnable once and returns only after Run has
    // ended, which the zero-length wait on runEnded confirms.
    thread.Reset();
    EXPECT_EQ(probe_->stops.load(), 1);
    EXPECT_TRUE(probe_->stoppedInTime.load());
    EXPECT_EQ(probe_->runEnded.Wait(Deadline::AfterMicroseconds(0)).result, WaitResult::Signalled);
}

TEST_F(ThreadTest, StopReachesTheRunnableOnlyWhileItRunsAndAThreadStartsOnlyOnce)
{
    auto thread = ZorNew<CZorWinThread>();
    // Stop before Start reaches no runnable and leaves the thread unstarted, with id 0.
    thread->Stop();
    EXPECT_FALSE(thread->IsRunning());
    EXPECT_EQ(thread->GetThreadId(), 0u);

    ASSERT_FALSE(thread->Start(Params(CTestProcedure::Body::LoopUntilStopped)));
    // Start is called directly here, not through the fixture, so go must be opened by hand.
    probe_->go.Set();
    ASSERT_TRUE(WaitSignalled(probe_->started));
    thread->Stop();
    ASSERT_TRUE(WaitSignalled(thread->AsBase()));
    EXPECT_TRUE(probe_->stoppedInTime.load());
    EXPECT_EQ(thread->GetExitCode(), std::optional<uint32_t>(0));

    // After the run has ended, Stop no longer reaches the runnable, so the count stays at the
    // single earlier call.
    thread->Stop();
    EXPECT_EQ(probe_->stops.load(), 1);

    ZorTraceCapture capture;
    // A second Start fails with ZorErrInvalidCall from a fixed site and traces once; the new
    // runnable never runs, even though go is still open.
    const auto second = CZorPtr<IZorRcEx>::Query(thread->Start(Params(CTestProcedure::Body::Return)));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetErrorId(), ZorErrInvalidCall);
    EXPECT_EQ(second->GetSiteId(), 0x65a3ae5ae32af4a8u);
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_EQ(probe_->runs.load(), 1);
}

TEST_F(ThreadTest, StartThreadHandsOutARunningThreadOrNothing)
{
    // The out pointer starts non-empty; after success it names a running thread that also answers
    // IZorWinHandle.
    CZorPtr<IZorThread> thread = CZorPtr<IZorThread>(ZorNew<CZorWinThread>());
    ASSERT_FALSE(ZorWinStartThread(Params(CTestProcedure::Body::LoopUntilStopped), thread));
    ASSERT_TRUE(thread);
    probe_->go.Set();
    ASSERT_TRUE(WaitSignalled(probe_->started));
    EXPECT_TRUE(thread->IsRunning());
    EXPECT_TRUE(CZorPtr<IZorWinHandle>::Query(thread));
    // As with CZorWinThread used directly, releasing the last reference stops the runnable.
    thread.Reset();
    EXPECT_EQ(probe_->stops.load(), 1);
}

// Holds the only reference to the thread it runs on and drops it there.
class CSelfReleasingProcedure final : public CZorBaseImpl<CZorObject, IZorProcedure> {
public:
    explicit CSelfReleasingProcedure(std::shared_ptr<Probe> probe) : probe_(std::move(probe)) {}

    // Takes over the caller's reference, so that it is the last one.
    void Hand(CZorPtr<IZorThread> thread)
    {
        // handed_ is set only after storing, so Run never resets thread_ before it holds the
        // reference.
        thread_ = std::move(thread);
        handed_.Set();
    }
    void Run() override
    {
        // Dropping thread_ here releases the thread's object from the very thread it represents,
        // which cannot wait for its own end.
        if (WaitSignalled(handed_))
            thread_.Reset();
        probe_->runEnded.Set();
    }
    // Only counts; the test expects the self-release to call it once.
    void Stop() override { ++probe_->stops; }
    uint64_t GetClassId() override { return 0x7e575e1f; }

private:
    ~CSelfReleasingProcedure() override = default;

    const std::shared_ptr<Probe> probe_;
    Event handed_{false};
    // With the thread's reference to this runnable, this forms a cycle that Run breaks by
    // resetting it.
    CZorPtr<IZorThread> thread_;
};

TEST_F(ThreadTest, ThreadThatDropsItsOwnLastReferenceTracesStopsAndEndsWithoutDeadlock)
{
    const int64_t liveAtStart = ZorLiveObjectCount();
    ZorTraceCapture capture;
    {
        // Leaving this block drops the test's references, so after Hand the runnable and the
        // thread keep each other alive.
        const auto procedure = ZorNew<CSelfReleasingProcedure>(probe_);
        ZorThreadParams params;
        params.runnable = procedure;
        CZorPtr<IZorThread> thread;
        ASSERT_FALSE(ZorWinStartThread(params, thread));
        procedure->Hand(std::move(thread));
    }
    ASSERT_TRUE(WaitSignalled(probe_->runEnded));
    EXPECT_EQ(probe_->stops.load(), 1);
    // The self-release raises exactly one trace.
    EXPECT_EQ(capture.Count(), 1u);

    // Nobody is left to join the thread; it must still free all it held.
    const Deadline deadline = Deadline::AfterMicroseconds(kGenerousMicroseconds);
    // The thread frees what it held after Run returns, so poll until the live count is back or the
    // deadline passes.
    while (ZorLiveObjectCount() != liveAtStart && !deadline.HasPassed())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(ZorLiveObjectCount(), liveAtStart);
}

} // namespace
