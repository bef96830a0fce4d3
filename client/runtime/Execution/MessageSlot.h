// A procedure's one-message slot: the procedure's thread posts into it, the
// caller fetches from it, both inside the procedure's own section.
#pragma once

#include "client/runtime/Execution/PauseUntilSet.h"
#include "core/common/Object/Ptr.h"
#include "core/common/System/Synchronization/Event.h"
#include "core/common/System/Synchronization/Mutex.h"
#include "core/common/System/Synchronization/SynchronizedSection.h"

#include <atomic>
#include <cstdint>

class CQmrtMessageSlot {
public:
    // How long a poster waits before it looks at a full slot again.
    static constexpr int64_t kFullSlotRetry = 10000;

    // With wakesPoster, a fetch that empties the slot wakes a poster that
    // waits for it; otherwise the poster sleeps the whole retry interval.
    explicit CQmrtMessageSlot(bool wakesPoster);

    // Waits until the slot is empty and stores the message there (one
    // reference), returning true with guard holding mutex, so that the
    // caller may record more in the same section. Once stopped() answers
    // true, before or during the wait, the message is dropped and false
    // returned with the section left.
    template <class Stopped>
    bool Post(IZorMutex* mutex, ZorSyncGuard& guard, IZorBase* message, Stopped&& stopped)
    {
        if (stopped())
            return false;
        XZorSync::Enter(mutex, guard);
        while (message_) {
            XZorSync::Leave(guard);
            QmrtPauseUntilSet(emptied_.Get(), kFullSlotRetry);
            if (stopped())
                return false;
            XZorSync::Enter(mutex, guard);
        }
        message_.Assign(message);
        return true;
    }

    // The caller's side: takes the message out under mutex and reads the
    // finished flag in the same section, so that the last message and
    // finished can arrive together.
    void Fetch(IZorMutex* mutex, CZorPtr<IZorBase>& message, bool& finished);
    // Inside the caller's section: moves the message out and wakes a waiting
    // poster, for a fetch that keeps an order of its own.
    void Take(CZorPtr<IZorBase>& message);

    // Stored with release once the last message is in the slot.
    void Finish() noexcept { finished_.store(true, std::memory_order_release); }
    bool IsFinished() const noexcept { return finished_.load(std::memory_order_acquire); }

private:
    // Guarded by the procedure's mutex.
    CZorPtr<IZorBase> message_;
    // Auto-reset, or null; set as a fetch empties the slot.
    CZorPtr<IZorEvent> emptied_;
    std::atomic<bool> finished_{false};
};
