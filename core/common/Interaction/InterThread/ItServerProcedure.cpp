#include "core/common/Interaction/InterThread/ItServerProcedure.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/System/Synchronization/SpinWait.h"
#include "core/common/System/Synchronization/SynchronizedSection.h"
#include "core/common/System/Synchronization/WaitFor.h"

#include <utility>

namespace {

// How long a server that has just answered looks for the next call before
// it sleeps: a caller that posts again within that time then wakes no one
// through the system, and the worker starts at once. An evaluation's
// sections end apart by a good part of this (whole days do not weigh the
// same), and a worker that finished early must still be looking when the
// next evaluation posts. It offers its processor to anyone else between
// looks, so a slower sibling or the caller, which must wake to merge the
// answers, loses nothing to it. Idle servers sleep as before.
constexpr int64_t kNextCallSpin = 300;

} // namespace

CZorPtr<IZorRc> CZorRpcItServerProcedure::Create(Mode mode, IZorBase* handler, CZorPtr<CZorRpcItServerProcedure>& out)
{
    out = nullptr;
    auto procedure = ZorNew<CZorRpcItServerProcedure>(mode);
    if (CZorPtr<IZorRc> rc = ZorWinCreateMutex(procedure->mutex_))
        return rc;
    if (CZorPtr<IZorRc> rc = CZorRpcInterThreadQueue::Create(procedure->queue_))
        return rc;
    procedure->handler_.QueryFrom(handler);
    if (!procedure->handler_) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("ItServerProcedure.cpp:HandlerIsNoServer"), ZorErrInvalidCall, 0);
    }
    out = std::move(procedure);
    return nullptr;
}

// Current call, queue, handler, then mutex: the members' own order.
CZorRpcItServerProcedure::~CZorRpcItServerProcedure() = default;

void CZorRpcItServerProcedure::Run()
{
    CZorPtr<CZorRpcInterThreadQueue> queue;
    CZorPtr<IZorRpcItServer> handler;
    ZorSyncGuard guard;
    XZorSync::Enter(mutex_, guard);
    queue = queue_;
    handler = handler_;
    XZorSync::Leave(guard);
    if (!queue || !handler) {
        // Run a second time: the first run has ended the server for good.
        ZOR_TRACE();
        return;
    }

    CZorPtr<IZorWaitable> waitable;
    queue->GetWaitable(waitable);
    try {
        while (ServeNext(*queue, *handler, waitable.Get())) {
        }
    } catch (...) {
        // The thread reports what escaped; callers still waiting must not
        // wait for a server that is gone.
        EndLoop(*queue);
        throw;
    }
    EndLoop(*queue);
}

bool CZorRpcItServerProcedure::ServeNext(CZorRpcInterThreadQueue& queue, IZorRpcItServer& handler,
                                         IZorWaitable* waitable)
{
    const bool found = servedLast_ && ZorSpinYieldingUntil([&queue] { return queue.HasWork(); }, kNextCallSpin);
    servedLast_ = false;
    if (!found) {
        // Slices rather than one endless wait, so the loop looks again even
        // if a wake-up were ever lost.
        ZorWaitParams slice{10000, false};
        const CZorPtr<IZorRc> ignored = XZorWinWaitFor::Wait(slice, waitable);
        if (!slice.signalled)
            return true;
    }

    CZorPtr<CZorRpcItCall> call;
    // A poster signals after it has let go of the queue, so a wake-up may
    // find the call taken already.
    if (!queue.TakeNextCall(call))
        return !queue.IsClosed();
    if (call->GetProcedureId() == ZorRpcQuitId) {
        const CZorPtr<IZorRc> answered = call->Answer(nullptr, nullptr);
        return false;
    }

    ZorSyncGuard guard;
    XZorSync::Enter(mutex_, guard);
    if (stop_.load(std::memory_order_relaxed)) {
        XZorSync::Leave(guard);
        call->AnswerDropped(ZOR_SITE("ItServerProcedure.cpp:TakenAfterStop"));
        return false;
    }
    current_ = call;
    XZorSync::Leave(guard);

    handler.Execute(call->AsClientCall());
    servedLast_ = true;

    CZorPtr<CZorRpcItCall> done;
    XZorSync::Enter(mutex_, guard);
    done = std::move(current_);
    XZorSync::Leave(guard);
    return mode_ == Mode::ServeUntilClosed;
}

void CZorRpcItServerProcedure::EndLoop(CZorRpcInterThreadQueue& queue)
{
    // Whoever still holds the queue (the server's owner) may go on posting;
    // a closed queue answers those calls at once instead of keeping them.
    if (const CZorPtr<IZorRc> rc = queue.Close())
        ZOR_TRACE();

    CZorPtr<CZorRpcInterThreadQueue> endedQueue;
    CZorPtr<IZorRpcItServer> endedHandler;
    ZorSyncGuard guard;
    XZorSync::Enter(mutex_, guard);
    endedQueue = std::move(queue_);
    endedHandler = std::move(handler_);
    XZorSync::Leave(guard);
}

void CZorRpcItServerProcedure::Stop()
{
    ZorSyncGuard guard;
    XZorSync::Enter(mutex_, guard);
    stop_.store(true, std::memory_order_relaxed);
    if (queue_) {
        if (const CZorPtr<IZorRc> rc = queue_->Close())
            ZOR_TRACE();
    }
    if (current_)
        current_->Cancel();
    XZorSync::Leave(guard);
}

void CZorRpcItServerProcedure::GetServer(CZorPtr<IZorRpcServer>& out)
{
    ZorSyncGuard guard;
    XZorSync::Enter(mutex_, guard);
    out.Assign(queue_.Get());
    XZorSync::Leave(guard);
}
