/*
 * Keeps the caller's side of one cluster worker. Handing the worker out is a compare-and-swap on
 * busy_. Giving it back closes the worker's context first: StartClose may post that close early,
 * and ReleaseWorker waits for it before it clears the flag.
 */
#include "client/runtime/Execution/ParallelServer/ClusterItem.h"

#include "client/runtime/Execution/ParallelServer/WorkerCalls.h"
#include "core/common/Object/Tracer.h"
#include "core/common/System/Synchronization/WaitFor.h"

#include <utility>

// A server that is not an IZorRpcServer leaves server_ null. That item can never post a close.
CQmrtClusterItem::CQmrtClusterItem(IZorBase* server) : server_(CZorPtr<IZorRpcServer>::Query(server))
{
    if (!server_)
        ZOR_TRACE();
}

bool CQmrtClusterItem::TryAcquire()
{
    bool idle = false;
    // Only the false-to-true swap succeeds, so when two acquirers race only one of them gets true.
    return busy_.compare_exchange_strong(idle, true, std::memory_order_acq_rel, std::memory_order_acquire);
}

void CQmrtClusterItem::StartClose()
{
    // A close is already posted and waiting, so a second one is not sent.
    if (closing_)
        return;
    // closing_ is cleared on every failure, so ReleaseWorker finds nothing to wait for and only
    // clears the flag.
    if (!server_ || server_->Call(QmrtCallCloseContext, nullptr, closing_) || !closing_) {
        ZOR_TRACE();
        closing_.Reset();
    }
}

void CQmrtClusterItem::ReleaseWorker()
{
    StartClose();
    // Moving the call out leaves closing_ empty for the next hand-out.
    const CZorPtr<IZorRpcServerCall> call = std::move(closing_);
    if (call) {
        CZorPtr<IZorWaitable> waitable;
        call->GetWaitable(waitable);
        ZorWaitParams wait{0, true};
        if (const CZorPtr<IZorRc> rc = XZorWinWaitFor::Wait(wait, waitable.Get()); rc || !wait.signalled)
            ZOR_TRACE();
    }
    // The item turns idle even when no close was posted or the wait reported a failure.
    busy_.store(false, std::memory_order_release);
}
