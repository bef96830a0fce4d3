#include "client/runtime/Execution/MessageQueueProcedure.h"

#include "client/runtime/Execution/MessageSlot.h"
#include "client/runtime/Execution/PauseUntilSet.h"
#include "core/common/System/Synchronization/SynchronizedSection.h"

#include <utility>

namespace {

constexpr int64_t kFullSlotRetry = 10000;

} // namespace

CQmrtMessageQueueProcedure::CQmrtMessageQueueProcedure(IQmxxInterface* environment)
    : environment_(environment), stop_(ZorNew<CZorBreakFlag1>())
{
    // Without its mutex the procedure still works, in unlocked sections
    // that XZorSync traces.
    CZorPtr<IZorRc> ignored = ZorWinCreateMutex(mutex_);
    // Auto-reset; without it a full slot is looked at every 10 ms.
    ignored = ZorWinCreateEvent(true, slotEvent_);
}

void CQmrtMessageQueueProcedure::FetchMessage(CZorPtr<IZorBase>& message, bool& finished)
{
    QmrtFetchFromSlot(mutex_.Get(), result_, finished_, slotEvent_.Get(), message, finished);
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
    finished_.store(true, std::memory_order_release);
}

void CQmrtMessageQueueProcedure::PostResult(IZorBase* result)
{
    if (stop_->IsSet())
        return;
    for (;;) {
        ZorSyncGuard guard;
        XZorSync::Enter(mutex_, guard);
        if (!result_) {
            result_.Assign(result);
            return;
        }
        XZorSync::Leave(guard);
        QmrtPauseUntilSet(slotEvent_.Get(), kFullSlotRetry);
        if (stop_->IsSet())
            return;
    }
}
