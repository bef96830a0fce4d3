/*
 * Waits for a worker's answer, spinning briefly before it sleeps, and answers a call on a worker's
 * behalf. Each failure is traced rather than passed to the other side.
 */
#include "client/runtime/Execution/ParallelServer/WorkerCalls.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/System/Synchronization/SpinWait.h"
#include "core/common/System/Synchronization/WaitFor.h"

CZorPtr<IZorRc> QmrtAwaitAnswer(IZorRpcServerCall* call, int64_t spinMicroseconds, CZorPtr<IZorBase>& result)
{
    // Cleared first, so every failing path leaves the result empty.
    result.Reset();
    if (!call) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("WorkerCalls.cpp:NoCall"), ZorErrInvalidCall);
    }
    // A spin of zero or less goes straight to the unbounded wait. With 20, IsAnswered is polled
    // for up to 20 µs, and a wait follows only when that comes up empty.
    if (spinMicroseconds <= 0 || !ZorSpinUntil([call] { return call->IsAnswered(); }, spinMicroseconds)) {
        CZorPtr<IZorWaitable> waitable;
        call->GetWaitable(waitable);
        ZorWaitParams wait;
        wait.infinite = true;
        if (CZorPtr<IZorRc> rc = XZorWinWaitFor::Wait(wait, waitable.Get()); rc || !wait.signalled)
            ZOR_TRACE();
    }
    // The answer is read even after a failed wait; that failure was only traced.
    return call->GetResult(result);
}

void QmrtAnswerCall(IZorRpcClientCall* call, IZorRc* rc, IZorBase* result)
{
    if (!call) {
        ZOR_TRACE();
        return;
    }
    // A refused answer is traced and otherwise dropped.
    if (const CZorPtr<IZorRc> refused = call->Answer(rc, result))
        ZOR_TRACE();
}
