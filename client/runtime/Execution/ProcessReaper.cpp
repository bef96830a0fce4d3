#include "client/runtime/Execution/ProcessReaper.h"

#include "core/common/Interaction/InterThread/InterThread.h"
#include "core/common/Interaction/InterThread/ItExec.h"
#include "core/common/Object/Tracer.h"
#include "core/common/System/Synchronization/Mutex.h"
#include "core/common/System/Synchronization/SynchronizedSection.h"
#include "core/common/System/Synchronization/WaitFor.h"

#include <utility>

namespace {

constexpr uint64_t kReapCall = 0x5b0e3d7c2f61a948;
constexpr uint64_t kMarkerCall = 0xc4a1f07e9d3b5216;
constexpr uint64_t kLowestPriority = 0;

// Serves one released thread per call: waits for its end and drops it, on
// the reaper's own thread. A marker call is answered at once; since calls
// are served in order, its answer means every thread handed over before it
// has ended.
class CQmrtReaperHandler final : public CZorBaseImpl<CZorObject, IZorRpcItServer> {
public:
    static constexpr uint64_t kClassId = 0x8e2f4a61c7d03b95;

    uint64_t GetClassId() override { return kClassId; }

    void Execute(IZorRpcClientCall* call) override
    {
        if (call->GetProcedureId() == kReapCall)
            Reap(*call);
        if (CZorPtr<IZorRc> rc = call->Answer(nullptr, nullptr))
            ZOR_TRACE();
    }

private:
    ~CQmrtReaperHandler() override = default;

    static void Reap(IZorRpcClientCall& call)
    {
        CZorPtr<IZorBase> params;
        call.GetParams(params);
        const auto thread = CZorPtr<IZorThread>::Query(params);
        if (!thread) {
            ZOR_TRACE();
            return;
        }
        CZorPtr<IZorWaitable> waitable;
        thread->GetWaitable(waitable);
        ZorWaitParams wait;
        wait.infinite = true;
        if (CZorPtr<IZorRc> rc = XZorWinWaitFor::Wait(wait, waitable.Get()))
            ZOR_TRACE();
    }
};

// The reaper and what guards it. Its lock is made before main, so that it
// belongs to the objects every leak check starts with.
struct QmrtReaperHolder {
    QmrtReaperHolder()
    {
        if (CZorPtr<IZorRc> rc = ZorWinCreateMutex(lock))
            ZOR_TRACE();
    }
    // A reaper still there at exit may be waiting for a run that never
    // ends; the process's end takes it, instead of an exit that waits.
    ~QmrtReaperHolder() { [[maybe_unused]] IZorRpcServer* const left = server.Detach(); }

    CZorPtr<IZorMutex> lock;
    CZorPtr<IZorRpcServer> server;
    // Threads handed over so far; tells a waiter whether a thread came after
    // its marker.
    uint64_t handed = 0;
};

QmrtReaperHolder reaper;

} // namespace

void QmrtReapThread(CZorPtr<IZorThread> thread)
{
    if (!thread)
        return;
    bool handedOver = false;
    // A server that no longer takes calls is replaced at the next hand-over.
    CZorPtr<IZorRpcServer> broken;
    {
        ZorSyncGuard guard;
        XZorSync::Enter(reaper.lock, guard);
        if (!reaper.server) {
            const auto handler = ZorNew<CQmrtReaperHandler>();
            if (CZorPtr<IZorRc> rc = ZorRpcStartMultiExecServer(kLowestPriority, handler->AsBase(), reaper.server))
                ZOR_TRACE();
        }
        if (reaper.server) {
            CZorPtr<IZorRpcServerCall> call;
            if (CZorPtr<IZorRc> rc = reaper.server->Call(kReapCall, thread.Get(), call)) {
                ZOR_TRACE();
                broken = std::move(reaper.server);
            } else {
                ++reaper.handed;
                handedOver = true;
            }
        }
        XZorSync::Leave(guard);
    }
    broken.Reset();
    if (!handedOver)
        ZOR_TRACE();
    // Without the reaper this waits for the thread's end.
    thread.Reset();
}

bool QmrtWaitForReleasedProcesses(int64_t timeout)
{
    CZorPtr<IZorRpcServerCall> marker;
    uint64_t handedBefore = 0;
    {
        ZorSyncGuard guard;
        XZorSync::Enter(reaper.lock, guard);
        if (!reaper.server)
            return true;
        if (CZorPtr<IZorRc> rc = reaper.server->Call(kMarkerCall, nullptr, marker)) {
            ZOR_TRACE();
            return false;
        }
        handedBefore = reaper.handed;
        XZorSync::Leave(guard);
    }
    CZorPtr<IZorWaitable> waitable;
    marker->GetWaitable(waitable);
    ZorWaitParams wait;
    wait.timeout = timeout;
    if (CZorPtr<IZorRc> rc = XZorWinWaitFor::Wait(wait, waitable.Get()); rc || !wait.signalled) {
        ZOR_TRACE();
        return false;
    }
    CZorPtr<IZorRpcServer> idle;
    {
        ZorSyncGuard guard;
        XZorSync::Enter(reaper.lock, guard);
        // A thread handed over after the marker keeps the reaper: letting it
        // go now would wait for that thread here.
        if (reaper.handed == handedBefore)
            idle = std::move(reaper.server);
        XZorSync::Leave(guard);
    }
    // Ends the idle reaper thread, outside the lock.
    idle.Reset();
    return true;
}
