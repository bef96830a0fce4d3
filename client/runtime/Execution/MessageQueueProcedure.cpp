/*
 * Gives request-queue procedures their thread body and their stop handling: Run calls the
 * subclass's Process, posts any failure through the slot under mutex_, then marks the slot
 * finished.
 */
#include "client/runtime/Execution/MessageQueueProcedure.h"

CQmrtMessageQueueProcedure::CQmrtMessageQueueProcedure(IQmxxInterface* environment)
    : environment_(environment), stop_(ZorNew<CZorBreakFlag1>())
{
    // Without its mutex the procedure still works, in unlocked sections
    // that XZorSync traces.
    const CZorPtr<IZorRc> ignored = ZorWinCreateMutex(mutex_);
}

void CQmrtMessageQueueProcedure::FetchMessage(CZorPtr<IZorBase>& message, bool& finished)
{
    slot_.Fetch(mutex_.Get(), message, finished);
}

void CQmrtMessageQueueProcedure::Stop()
{
    if (environment_)
        environment_->SetStopLevel(1);
    stop_->Set();
}

void CQmrtMessageQueueProcedure::Run()
{
    if (const CZorPtr<IZorRc> rc = Process())
        PostResult(rc.Get());
    // Finish comes after the last post, so a fetch never sees finished before that message.
    slot_.Finish();
}

void CQmrtMessageQueueProcedure::PostResult(IZorBase* result)
{
    ZorSyncGuard guard;
    slot_.Post(mutex_.Get(), guard, result, [this] { return stop_->IsSet(); });
}
