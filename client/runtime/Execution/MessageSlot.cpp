#include "client/runtime/Execution/MessageSlot.h"

#include <utility>

CQmrtMessageSlot::CQmrtMessageSlot(bool wakesPoster)
{
    // Without its event a full slot is looked at every retry interval.
    if (wakesPoster) {
        const CZorPtr<IZorRc> ignored = ZorWinCreateEvent(true, emptied_);
    }
}

void CQmrtMessageSlot::Fetch(IZorMutex* mutex, CZorPtr<IZorBase>& message, bool& finished)
{
    message.Reset();
    ZorSyncGuard guard;
    XZorSync::Enter(mutex, guard);
    finished = IsFinished();
    Take(message);
}

void CQmrtMessageSlot::Take(CZorPtr<IZorBase>& message)
{
    message = std::move(message_);
    // An event's Set never fails.
    if (message && emptied_)
        (void)emptied_->Set();
}
