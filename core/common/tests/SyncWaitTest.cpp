/*
 * Checks XZorWinWaitFor::Wait on events and on objects that cannot be waited on: how a time-out in
 * microseconds is cut to whole milliseconds and when it counts as unlimited, how auto-reset and
 * manual-reset events stay signalled, and which codes and traces failing waits produce. Every wait
 * goes through a ZorWaitParams whose out fields start wrong. A successful call returns an empty
 * code, and the outcome is read from signalled. CFailingHandle reaches the failed system wait
 * without a real broken handle, and the last test checks the break flag alone.
 */
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/System/Synchronization/BreakFlag.h"
#include "core/common/System/Synchronization/Event.h"
#include "core/common/System/Synchronization/WaitFor.h"
#include "platform/ErrorNumbers.h"
#include "platform/Text/CodePage.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

class SyncWait : public ZorLeakCheckTest {
protected:
    CZorPtr<IZorEvent> NewEvent(bool autoReset)
    {
        CZorPtr<IZorEvent> event;
        EXPECT_FALSE(ZorWinCreateEvent(autoReset, event));
        EXPECT_TRUE(event);
        return event;
    }

    // A wait whose out fields start out wrong, so the wait must set them.
    static ZorWaitParams Params(int64_t timeout, bool infinite)
    {
        return ZorWaitParams{timeout, infinite, true, 77};
    }
};

TEST_F(SyncWait, ShortTimeOutsPollAndOnlyNegativeOnesAreTraced)
{
    struct Row {
        int64_t timeout;
        size_t traces;
    };
    const auto event = NewEvent(false);
    // 0 and 999 µs both cut to zero whole milliseconds and so poll without a trace; a negative
    // time-out also polls but writes one trace.
    for (const Row row : {Row{0, 0}, Row{999, 0}, Row{-5, 1}}) {
        SCOPED_TRACE(row.timeout);
        ZorTraceCapture capture;
        ZorWaitParams params = Params(row.timeout, false);
        EXPECT_FALSE(XZorWinWaitFor::Wait(params, event.Get()));
        EXPECT_FALSE(params.signalled);
        // Every wait clears reserved, here from the 77 that Params puts in.
        EXPECT_EQ(params.reserved, 0u);
        EXPECT_EQ(capture.Count(), row.traces);
    }
}

TEST_F(SyncWait, TimedWaitLastsItsWholeMilliseconds)
{
    const auto event = NewEvent(false);
    // 20999 µs is cut to 20 whole milliseconds, and the wait must last at least that long.
    ZorWaitParams params = Params(20999, false);
    const auto start = Clock::now();
    EXPECT_FALSE(XZorWinWaitFor::Wait(params, event.Get()));
    EXPECT_FALSE(params.signalled);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(20));
}

TEST_F(SyncWait, UnlimitedWaitsEndOnlyWhenSignalled)
{
    struct Row {
        int64_t timeout;
        bool infinite;
    };
    // The flag overrides any time-out; a time-out past the threshold is
    // unlimited without it.
    ZorTraceCapture negativeTimeOuts;
    // Rows: the infinite flag with a zero and with a negative time-out, then two time-outs large
    // enough to count as unlimited without the flag.
    for (const Row row : {Row{0, true}, Row{-5, true}, Row{0x3780000000000000, false}, Row{INT64_MAX, false}}) {
        SCOPED_TRACE(row.timeout);
        const auto event = NewEvent(false);
        // Taken before the setter starts, so its 20 ms fall inside the wait.
        const auto start = Clock::now();
        std::thread setter([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // The setter signals after 20 ms; the elapsed-time check shows the wait was still
            // blocked until then.
            EXPECT_FALSE(event->Set());
        });
        ZorWaitParams params = Params(row.timeout, row.infinite);
        EXPECT_FALSE(XZorWinWaitFor::Wait(params, event.Get()));
        EXPECT_TRUE(params.signalled);
        EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(20));
        // Joining before the iteration ends keeps event alive while the setter uses it.
        setter.join();
    }
}

TEST_F(SyncWait, EventsStaySignalledByTheirResetKind)
{
    struct Row {
        bool autoReset;
        bool secondWaitSignalled;
    };
    // A manual-reset event stays set after a successful wait, while an auto-reset one is cleared
    // by it; Reset after Set clears both kinds.
    for (const Row row : {Row{false, true}, Row{true, false}}) {
        SCOPED_TRACE(row.autoReset);
        const auto event = NewEvent(row.autoReset);
        ASSERT_FALSE(event->Set());
        ZorWaitParams params = Params(0, false);
        EXPECT_FALSE(XZorWinWaitFor::Wait(params, event.Get()));
        EXPECT_TRUE(params.signalled);
        // params is reused, so this wait must overwrite the true left in signalled by the first
        // one.
        EXPECT_FALSE(XZorWinWaitFor::Wait(params, event.Get()));
        EXPECT_EQ(params.signalled, row.secondWaitSignalled);

        ASSERT_FALSE(event->Set());
        ASSERT_FALSE(event->Reset());
        EXPECT_FALSE(XZorWinWaitFor::Wait(params, event.Get()));
        EXPECT_FALSE(params.signalled);
    }
}

TEST_F(SyncWait, NullAndObjectsWithoutAWaitFailAsInvalidCalls)
{
    ZorTraceCapture capture;
    ZorWaitParams params = Params(0, false);
    // A null object fails as an invalid call with extended code 0, and with one trace.
    EXPECT_TRUE(FailedWith(XZorWinWaitFor::Wait(params, nullptr), 0xea9892161766cc78, ZorErrInvalidCall, 0));
    EXPECT_FALSE(params.signalled);

    CZorPtr<IZorString> text = XZorString::Of(u"not waitable");
    params = Params(0, true);
    // A string has no wait, so it fails as an invalid call with its own codes even though the wait
    // is unlimited.
    EXPECT_TRUE(FailedWith(XZorWinWaitFor::Wait(params, text.Get()), 0x6adc1d7c1e59b2cc, ZorErrInvalidCall, 0x893e3e00));
    EXPECT_FALSE(params.signalled);
    EXPECT_EQ(capture.Count(), 2u);
}

// A handle whose system wait fails, or that has no wait object at all.
class CFailingHandle final : public CZorBaseImpl<CZorObject, IZorWinHandle> {
public:
    explicit CFailingHandle(bool hasHandle) : hasHandle_(hasHandle) {}
    // Without a handle GetHandle returns null, and the wait reports that as a system-call error
    // carrying EBADF's extended code, as the test below expects.
    zor::platform::Waitable* GetHandle() override { return hasHandle_ ? &failing_ : nullptr; }
    uint64_t GetClassId() override { return 0x7e57; }

private:
    struct Failing final : zor::platform::Waitable {
        zor::platform::WaitOutcome Wait(const zor::platform::Deadline&) override
        {
            // The wait passes this error number through as the extended error of its result.
            return {zor::platform::WaitResult::Failed, zor::platform::kErrAccessDenied};
        }
    };
    const bool hasHandle_;
    Failing failing_;
};

TEST_F(SyncWait, FailingSystemWaitGivesASystemCallError)
{
    struct Row {
        bool hasHandle;
        uint64_t ext;
    };
    for (const Row row : {Row{true, zor::platform::kErrAccessDenied},
                          Row{false, zor::platform::ExtendedErrorFromErrno(EBADF)}}) {
        ZorTraceCapture capture;
        const CZorPtr<IZorWinHandle> handle = ZorNew<CFailingHandle>(row.hasHandle);
        // The wait is unlimited, so a failure that was not reported would block the test instead
        // of returning.
        ZorWaitParams params = Params(0, true);
        EXPECT_TRUE(FailedWith(XZorWinWaitFor::Wait(params, handle.Get()), 0x713e34328a001f3a, ZorErrSystemCall, row.ext));
        EXPECT_FALSE(params.signalled);
        EXPECT_EQ(capture.Count(), 1u);
    }
}

TEST_F(SyncWait, BreakFlagIsSetForGoodAndSeenByPollingThreads)
{
    const CZorPtr<IZorBreakFlag> flag = ZorNew<CZorBreakFlag1>();
    EXPECT_FALSE(flag->IsSet());
    // The poller spins until Set becomes visible on its thread, so the test finishes only if it
    // does.
    std::thread poller([&] {
        while (!flag->IsSet())
            std::this_thread::yield();
    });
    flag->Set();
    poller.join();
    EXPECT_TRUE(flag->IsSet());
    // Setting the flag again leaves it set.
    flag->Set();
    EXPECT_TRUE(flag->IsSet());
}

} // namespace
