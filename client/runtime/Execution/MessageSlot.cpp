#include "client/runtime/Execution/MessageSlot.h"

#include "core/common/System/Synchronization/SynchronizedSection.h"

void QmrtFetchFromSlot(IZorMutex* mutex, CZorPtr<IZorBase>& slot, const std::atomic<bool>& finishedFlag,
                       IZorEvent* slotEvent, CZorPtr<IZorBase>& message, bool& finished)
{
    message.Reset();
    ZorSyncGuard guard;
    XZorSync::Enter(mutex, guard);
    finished = finishedFlag.load(std::memory_order_acquire);
    message = std::move(slot);
    XZorSync::Leave(guard);
    // An event's Set never fails.
    if (message && slotEvent)
        (void)slotEvent->Set();
}
