/*
 * Runs each CZorWinThread's runnable on a platform thread whose state sits in a shared RunState.
 * The object and the thread's own lambda each hold a reference to it, so the thread can finish
 * after the object is gone. Start fills the state and creates the thread; RunThread runs, reports
 * and releases the runnable; StopRun passes a stop request on under the state's mutex; and the
 * destructor stops the thread and joins it. The mutex also marks the object as started.
 */
#include "core/common/System/Threads/Thread.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/System/Synchronization/Mutex.h"
#include "core/common/System/Synchronization/SynchronizedSection.h"
#include "platform/Thread/Priority.h"

#include <utility>

struct CZorWinThread::RunState {
    // Guards runnable and exitCallback once the thread runs: Stop takes a
    // reference to the runnable while the clean-up takes it out.
    CZorPtr<IZorMutex> mutex;
    CZorPtr<IZorProcedure> runnable;
    CZorPtr<IZorThreadExitCallback> exitCallback;
    uint64_t priority = 0x8000;
    uint64_t stackSize = 0;
};

namespace {

// 0 when the object answers no IZorClassId; only the traces use the value.
uint64_t ClassIdOf(IZorBase* object)
{
    const auto id = CZorPtr<IZorClassId>::Query(object);
    return id ? id->GetClassId() : 0;
}

} // namespace

CZorWinThread::CZorWinThread() : run_(std::make_shared<RunState>()) {}

CZorWinThread::~CZorWinThread()
{
    if (!thread_.IsCreated())
        return;
    // Exceptions are swallowed so that none leaves the destructor.
    try {
        if (thread_.IsCurrent()) {
            // Joining here would wait for this very thread.
            ZOR_TRACE();
            Stop();
            thread_.Detach();
            return;
        }
        // A zero deadline only polls. TimedOut means the thread still runs, so it is asked to stop
        // and then waited for without limit before the join.
        const zor::platform::WaitOutcome now = thread_.Wait(zor::platform::Deadline::AfterMicroseconds(0));
        if (now.result == zor::platform::WaitResult::TimedOut) {
            Stop();
            if (thread_.Wait(zor::platform::Deadline::Infinite()).result != zor::platform::WaitResult::Signalled)
                ZOR_TRACE();
        } else if (now.result != zor::platform::WaitResult::Signalled) {
            ZOR_TRACE();
        }
        thread_.Join();
    } catch (...) {
    }
}

CZorPtr<IZorRc> CZorWinThread::Start(const ZorThreadParams& params)
{
    RunState& run = *run_;
    // Only an earlier Start sets the mutex, so it doubles as the started flag.
    if (run.mutex) {
        ZOR_TRACE();
        return ZorRcNew(0x65a3ae5ae32af4a8, ZorErrInvalidCall, 0);
    }
    // Created before the thread, since both StopRun and the thread's clean-up lock it.
    if (CZorPtr<IZorRc> rc = ZorWinCreateMutex(run.mutex))
        return rc;
    run.runnable = params.runnable;
    run.exitCallback = params.exitCallback;
    run.priority = params.priority;
    run.stackSize = params.stackSize;

    if (run.stackSize > 0xffffffffu)
        ZOR_TRACE();
    // The lambda holds its own copy of the shared state, which keeps RunState alive for as long as
    // the thread runs.
    const uint64_t error = thread_.Create(run.stackSize, [state = run_] { return RunThread(*state); });
    if (error != 0) {
        ZorTracer::Print(u"*** pthread_create failed: RC=0x%X(%u),%u", error, error,
                         zor::platform::ThreadStackBytes(run.stackSize));
        ZOR_TRACE();
        return ZorRcNew(0xb7ae0af29d0e6fc0, ZorErrSystemCall, error);
    }
    threadId_ = thread_.Id();
    // Resumed only after threadId_ is stored, which Start's promise that the runnable starts after
    // its id depends on.
    thread_.Resume();
    return nullptr;
}

uint32_t CZorWinThread::RunThread(RunState& run) noexcept
{
    // Only this thread clears the field, and only at the very end.
    IZorProcedure* const runnable = run.runnable.Get();
    const uint64_t classId = ClassIdOf(runnable);

    // The 0..0xffff priority becomes a nice value for this thread. If that fails, it is traced and
    // the thread runs on at its default.
    const int nice = zor::platform::NiceValueForPriority(run.priority);
    if (zor::platform::SetThreadNice(zor::platform::CurrentThreadId(), nice) != 0)
        ZOR_TRACE();

    uint32_t exitCode = 0;
    if (!runnable) {
        ZOR_TRACE();
        exitCode = 1;
    } else {
        try {
            runnable->Run();
        } catch (...) {
            ZOR_TRACE();
            ZorTracer::Print(u"*** UNKNOWN ERROR IN 0x%X ***", classId);
            exitCode = 1;
        }
    }

    // Told outside the handler above, so that a callback that throws counts
    // as a failed clean-up instead of escaping the thread.
    try {
        // Only exit code 1 reaches the callback, so a missing runnable is reported as a throw
        // would be; a normal run tells no one.
        if (exitCode == 1 && run.exitCallback)
            run.exitCallback->OnExit(1);
    } catch (...) {
        ZOR_TRACE();
        ZorTracer::Print(u"*** UNKNOWN ERROR IN ~0x%X ***", classId);
        exitCode = 2;
    }
    try {
        // Released on this thread, outside the lock, since their
        // destructors may do anything, including taking the lock again.
        CZorPtr<IZorProcedure> endedRunnable;
        CZorPtr<IZorThreadExitCallback> endedCallback;
        ZorSyncGuard guard;
        // Both fields are moved out under the lock, so StopRun never copies a pointer in the
        // middle of a move.
        XZorSync::Enter(run.mutex, guard);
        endedRunnable = std::move(run.runnable);
        endedCallback = std::move(run.exitCallback);
        XZorSync::Leave(guard);
    } catch (...) {
        ZOR_TRACE();
        ZorTracer::Print(u"*** UNKNOWN ERROR IN ~0x%X ***", classId);
        exitCode = 2;
    }
    return exitCode;
}

void CZorWinThread::StopRun(RunState& run)
{
    // No mutex means Start never ran, so there is nothing to stop.
    if (!run.mutex)
        return;
    CZorPtr<IZorProcedure> runnable;
    ZorSyncGuard guard;
    XZorSync::Enter(run.mutex, guard);
    runnable = run.runnable;
    XZorSync::Leave(guard);
    // Stop is called on the copied reference outside the lock, so the runnable stays alive through
    // the call even if the thread releases it in the meantime.
    if (runnable)
        runnable->Stop();
}

void CZorWinThread::Stop()
{
    StopRun(*run_);
}

bool CZorWinThread::IsRunning()
{
    if (!thread_.IsCreated())
        return false;
    // A zero-deadline poll. Any result other than TimedOut or Signalled is traced and counts as
    // ended.
    switch (thread_.Wait(zor::platform::Deadline::AfterMicroseconds(0)).result) {
    case zor::platform::WaitResult::TimedOut: return true;
    case zor::platform::WaitResult::Signalled: return false;
    default: ZOR_TRACE(); return false;
    }
}

void CZorWinThread::GetWaitable(CZorPtr<IZorWaitable>& out)
{
    out.Assign(static_cast<IZorWaitable*>(this));
}

CZorPtr<IZorRc> ZorWinStartThread(const ZorThreadParams& params, CZorPtr<IZorThread>& out)
{
    out = nullptr;
    const CZorPtr<CZorWinThread> thread = ZorNew<CZorWinThread>();
    // On failure the new object is dropped and out stays empty.
    if (CZorPtr<IZorRc> rc = thread->Start(params))
        return rc;
    out = thread;
    return nullptr;
}
