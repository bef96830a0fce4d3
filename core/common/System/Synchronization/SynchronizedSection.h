// Synchronized sections, the way every lock of the system is taken: Enter
// waits for the mutex without limit, Leave (or the guard's end, also when an
// exception leaves the section) unlocks it.
//
//     ZorSyncGuard guard;
//     XZorSync::Enter(mutex, guard);
//     ... the work ...
//     XZorSync::Leave(guard);
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/System/Synchronization/Mutex.h"

// Holds the mutex of an entered section, or nothing.
class ZorSyncGuard {
public:
    ZorSyncGuard() noexcept = default;
    ZorSyncGuard(const ZorSyncGuard&) = delete;
    ZorSyncGuard& operator=(const ZorSyncGuard&) = delete;
    ~ZorSyncGuard();

    // False when the section runs without its lock.
    bool IsLocked() const noexcept { return !mutex_.IsNull(); }

private:
    friend struct XZorSync;

    CZorPtr<IZorMutex> mutex_;
};

struct XZorSync {
    // A missing mutex or a failed wait does not stop the section: it is
    // traced and the section runs unlocked. A guard that still holds a
    // section is left first.
    static void Enter(IZorMutex* mutex, ZorSyncGuard& guard);
    static void Enter(const CZorPtr<IZorMutex>& mutex, ZorSyncGuard& guard) { Enter(mutex.Get(), guard); }
    // Unlocks and lets go of what the guard holds; nothing for an empty guard.
    static void Leave(ZorSyncGuard& guard) noexcept;
};
