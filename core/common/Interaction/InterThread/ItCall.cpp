#include "core/common/Interaction/InterThread/ItCall.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"

#include <utility>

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
    out = ZorNew<CZorRpcItCall>(procedureId, params);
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

void CZorRpcItCall::GetEvent(CZorPtr<IZorEvent>& slot, const std::atomic<bool>& flag, CZorPtr<IZorWaitable>& out)
{
    std::lock_guard lock(mutex_);
    if (!slot) {
        if (const CZorPtr<IZorRc> rc = ZorWinCreateEvent(false, slot))
            ZOR_TRACE();
        // Set before the event existed: nobody else will signal it.
        if (slot && flag.load(std::memory_order_relaxed)) {
            if (const CZorPtr<IZorRc> rc = slot->Set())
                ZOR_TRACE();
        }
    }
    out = slot;
}

void CZorRpcItCall::GetAnsweredWaitable(CZorPtr<IZorWaitable>& out)
{
    GetEvent(answeredEvent_, answered_, out);
}

void CZorRpcItCall::GetCancelWaitable(CZorPtr<IZorWaitable>& out)
{
    GetEvent(cancelEvent_, cancelled_, out);
}

void CZorRpcItCall::Cancel()
{
    std::lock_guard lock(mutex_);
    cancelled_.store(true, std::memory_order_release);
    if (cancelEvent_) {
        if (const CZorPtr<IZorRc> rc = cancelEvent_->Set())
            ZOR_TRACE();
    }
}

CZorPtr<IZorRc> CZorRpcItCall::GetResult(CZorPtr<IZorBase>& result)
{
    result = nullptr;
    std::lock_guard lock(mutex_);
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
    std::lock_guard lock(mutex_);
    return procedureId_;
}

void CZorRpcItCall::GetParams(CZorPtr<IZorBase>& out)
{
    CZorPtr<IZorBase> params;
    {
        std::lock_guard lock(mutex_);
        params = params_;
    }
    // What out held goes outside the lock.
    out = std::move(params);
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
    IZorEvent* answered = nullptr;
    {
        std::lock_guard lock(mutex_);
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
        // Once made, the event stays as long as the call, which the
        // answering side holds.
        answered = answeredEvent_.Get();
    }
    // Signalled once the lock is let go, so that the caller it wakes does
    // not go straight back to sleep on the lock to read the answer.
    if (answered) {
        if (const CZorPtr<IZorRc> rc = answered->Set())
            ZOR_TRACE();
    }
}
