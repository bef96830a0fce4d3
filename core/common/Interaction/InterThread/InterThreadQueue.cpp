#include "core/common/Interaction/InterThread/InterThreadQueue.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/System/Synchronization/SynchronizedSection.h"

#include <utility>

CZorPtr<IZorRc> CZorRpcInterThreadQueue::Create(CZorPtr<CZorRpcInterThreadQueue>& out)
{
    out = nullptr;
    CZorPtr<IZorEvent> event;
    if (CZorPtr<IZorRc> rc = ZorWinCreateEvent(false, event))
        return rc;
    return Create(event.Get(), out);
}

CZorPtr<IZorRc> CZorRpcInterThreadQueue::Create(IZorEvent* event, CZorPtr<CZorRpcInterThreadQueue>& out)
{
    out = nullptr;
    auto queue = ZorNew<CZorRpcInterThreadQueue>();
    if (CZorPtr<IZorRc> rc = ZorWinCreateMutex(queue->mutex_))
        return rc;
    queue->event_.Assign(event);
    out = std::move(queue);
    return nullptr;
}

CZorRpcInterThreadQueue::~CZorRpcInterThreadQueue()
{
    AnswerDropped(pending_, ZOR_SITE("InterThreadQueue.cpp:Destroyed"));
}

void CZorRpcInterThreadQueue::AnswerDropped(Calls& calls, uint64_t site)
{
    for (const CZorPtr<CZorRpcItCall>& call : calls)
        call->AnswerDropped(site);
    calls.clear();
}

CZorPtr<IZorRc> CZorRpcInterThreadQueue::Call(uint64_t procedureId, IZorBase* params, CZorPtr<IZorRpcServerCall>& out)
{
    out = nullptr;
    CZorPtr<CZorRpcItCall> call;
    if (CZorPtr<IZorRc> rc = CZorRpcItCall::Create(procedureId, params, call)) {
        ZOR_TRACE();
        return rc;
    }

    bool refused = false;
    CZorPtr<IZorRc> notSignalled;
    ZorSyncGuard guard;
    XZorSync::Enter(mutex_, guard);
    if (closed_.load(std::memory_order_relaxed)) {
        refused = true;
    } else if ((notSignalled = event_->Set())) {
        // A call the server might never wake for is not queued: its poster
        // learns so now instead of waiting for an answer that may not come.
        ZOR_TRACE();
    } else {
        pending_.push_back(call);
        waiting_.store(pending_.size(), std::memory_order_release);
    }
    XZorSync::Leave(guard);

    if (notSignalled) {
        call->AnswerDropped(ZOR_SITE("InterThreadQueue.cpp:NotSignalled"));
        return notSignalled;
    }
    // Nobody will ever take it; its caller learns so at once.
    if (refused)
        call->AnswerDropped(ZOR_SITE("InterThreadQueue.cpp:PostedAfterClose"));
    out.Assign(call->AsServerCall());
    return nullptr;
}

CZorPtr<IZorRc> CZorRpcInterThreadQueue::Close()
{
    Calls dropped;
    ZorSyncGuard guard;
    XZorSync::Enter(mutex_, guard);
    closed_.store(true, std::memory_order_release);
    dropped.swap(pending_);
    waiting_.store(0, std::memory_order_release);
    XZorSync::Leave(guard);

    AnswerDropped(dropped, ZOR_SITE("InterThreadQueue.cpp:Close"));
    // Wakes the server so that it finds the queue closed.
    if (CZorPtr<IZorRc> rc = event_->Set()) {
        ZOR_TRACE();
        return rc;
    }
    return nullptr;
}

void CZorRpcInterThreadQueue::GetWaitable(CZorPtr<IZorWaitable>& out)
{
    out = event_;
}

bool CZorRpcInterThreadQueue::TakeNext(CZorPtr<IZorRpcClientCall>& out)
{
    out = nullptr;
    CZorPtr<CZorRpcItCall> taken;
    if (!TakeNextCall(taken))
        return false;
    out.Assign(taken->AsClientCall());
    return true;
}

bool CZorRpcInterThreadQueue::TakeNextCall(CZorPtr<CZorRpcItCall>& out)
{
    out = nullptr;
    ZorSyncGuard guard;
    XZorSync::Enter(mutex_, guard);
    if (closed_.load(std::memory_order_relaxed)) {
        // Close empties the queue and refuses later posts, so nothing should
        // wait here; whatever does is answered rather than left behind.
        if (!pending_.empty()) {
            Calls dropped;
            dropped.swap(pending_);
            waiting_.store(0, std::memory_order_release);
            XZorSync::Leave(guard);
            AnswerDropped(dropped, ZOR_SITE("InterThreadQueue.cpp:TakeFromClosed"));
        }
        return false;
    }
    if (!pending_.empty()) {
        out = std::move(pending_.front());
        pending_.pop_front();
        waiting_.store(pending_.size(), std::memory_order_release);
    }
    // Also when nothing was taken: the signal of a call taken before its
    // poster signalled must not keep the server awake.
    if (pending_.empty()) {
        if (const CZorPtr<IZorRc> rc = event_->Reset())
            ZOR_TRACE();
    }
    XZorSync::Leave(guard);
    return static_cast<bool>(out);
}
