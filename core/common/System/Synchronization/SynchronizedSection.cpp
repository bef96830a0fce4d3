#include "core/common/System/Synchronization/SynchronizedSection.h"

#include "core/common/Object/Tracer.h"
#include "core/common/System/Synchronization/WaitFor.h"

ZorSyncGuard::~ZorSyncGuard()
{
    XZorSync::Leave(*this);
}

void XZorSync::Enter(IZorMutex* mutex, ZorSyncGuard& guard)
{
    Leave(guard);
    ZorWaitParams params = ZorWaitForever;
    if (const CZorPtr<IZorRc> rc = XZorWinWaitFor::Wait(params, mutex))
        ZOR_TRACE();
    if (!params.signalled) {
        ZOR_TRACE();
        return;
    }
    guard.mutex_.Assign(mutex);
}

void XZorSync::Leave(ZorSyncGuard& guard) noexcept
{
    if (guard.mutex_) {
        // Only a thread that does not own the mutex can fail here, and
        // Unlock has traced that already.
        const CZorPtr<IZorRc> ignored = guard.mutex_->Unlock();
        guard.mutex_ = nullptr;
    }
}
