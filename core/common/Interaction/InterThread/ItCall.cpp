#include "core/common/Interaction/InterThread/ItCall.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/System/Synchronization/SynchronizedSection.h"

CZorRpcItCall::CZorRpcItCall(uint64_t procedureId, IZorBase* params) noexcept
    : procedureId_(procedureId), params_(params)
{
}

CZorRpcItCall::~CZorRpcItCall()
{
    if (!answered_.load(std::memory_order_relaxed))
        ZOR_TRACE();
}

CZorPtr<IZorRc> CZorRpcItCall::Create(uint64_t procedureId, IZorBase* params, CZorPtr<CZorRpcItCall>& out)
{
    out = nullptr;
    auto call = ZorNew<CZorRpcItCall>(procedureId, params);
    CZorPtr<IZorRc> rc = ZorWinCreateMutex(call->mutex_);
    if (!rc)
        rc = ZorWinCreateEvent(false, call->answeredEvent_);
    if (!rc)
        rc = ZorWinCreateEvent(false, call->cancelEvent_);
    if (rc) {
        ZOR_TRACE();
        return rc;
    }
    out = std::move(call);
    return nullptr;
}

void* CZorRpcItCall::QueryInterface(uint64_t iid)
{
    if (iid == IZorRpcServerCall::kIid)
        return AsServerCall();
    if (iid == IZorRpcClientCall::kIid)
        return AsClientCall();
    return CZorObject::QueryInterface(iid);
}

void CZorRpcItCall::GetAnsweredWaitable(CZorPtr<IZorWaitable>& out)
{
    out = answeredEvent_;
}

void CZorRpcItCall::GetCancelWaitable(CZorPtr<IZorWaitable>& out)
{
    out = cancelEvent_;
}

void CZorRpcItCall::Cancel()
{
    ZorSyncGuard guard;
    XZorSync::Enter(mutex_, guard);
    cancelled_.store(true, std::memory_order_release);
    const CZorPtr<IZorRc> ignored = cancelEvent_->Set();
    XZorSync::Leave(guard);
}

CZorPtr<IZorRc> CZorRpcItCall::GetResult(CZorPtr<IZorBase>& result)
{
    result = nullptr;
    ZorSyncGuard guard;
    XZorSync::Enter(mutex_, guard);
    if (!answered_.load(std::memory_order_relaxed)) {
        // Success here would pass off work not done as done.
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("ItCall.cpp:GetResultBeforeAnswer"), ZorErrInvalidCall, 0);
    }
    result = result_;
    return rc_;
}

uint64_t CZorRpcItCall::GetProcedureId()
{
    ZorSyncGuard guard;
    XZorSync::Enter(mutex_, guard);
    return procedureId_;
}

void CZorRpcItCall::GetParams(CZorPtr<IZorBase>& out)
{
    ZorSyncGuard guard;
    XZorSync::Enter(mutex_, guard);
    out = params_;
}

CZorPtr<IZorRc> CZorRpcItCall::Answer(IZorRc* rc, IZorBase* result)
{
    StoreAnswer(rc, result, false);
    return nullptr;
}

void CZorRpcItCall::AnswerDropped(uint64_t site)
{
    if (answered_.load(std::memory_order_acquire))
        return;
    const CZorPtr<IZorRc> rc = ZorRcNew(site, ZorErrInvalidCall, 0);
    StoreAnswer(rc.Get(), nullptr, true);
}

void CZorRpcItCall::StoreAnswer(IZorRc* rc, IZorBase* result, bool unlessAnswered)
{
    // What the call let go of is released outside its lock: a parameter or
    // an earlier answer may hold anything.
    CZorPtr<IZorBase> oldParams;
    CZorPtr<IZorRc> oldRc;
    CZorPtr<IZorBase> oldResult;
    ZorSyncGuard guard;
    XZorSync::Enter(mutex_, guard);
    if (answered_.load(std::memory_order_relaxed)) {
        // A drop never overrides the worker's answer.
        if (unlessAnswered)
            return;
        ZOR_TRACE();
    }
    oldRc = std::exchange(rc_, CZorPtr<IZorRc>(rc));
    oldResult = std::exchange(result_, CZorPtr<IZorBase>(result));
    oldParams = std::move(params_);
    procedureId_ = 0;
    answered_.store(true, std::memory_order_release);
    XZorSync::Leave(guard);
    // Signalled once the lock is let go, so that the caller it wakes does
    // not go straight back to sleep on the lock to read the answer.
    const CZorPtr<IZorRc> ignored = answeredEvent_->Set();
}
