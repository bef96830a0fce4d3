// A mutex owned by one thread at a time, recursive for that thread, which only
// its owner may unlock, and which passes to the next waiter as abandoned when
// its owner thread ends while holding it.
#pragma once

#include "platform/Sync/Waitable.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace zor::platform {

struct HeldMutexes;

class Mutex : public Waitable, public std::enable_shared_from_this<Mutex> {
protected:
    struct Key {
        explicit Key() = default;
    };

public:
    // Shared ownership because a held mutex keeps itself alive until its owner
    // unlocks it or ends: the owner's exit must be able to hand it over even
    // when every other holder let go meanwhile.
    static std::shared_ptr<Mutex> Create();
    explicit Mutex(Key) {}
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    // Acquires the mutex (again, when the caller already owns it).
    WaitOutcome Wait(const Deadline& deadline) override;

    enum class UnlockResult : std::uint8_t { Unlocked, NotOwner };
    // Undoes one acquisition; the last one lets the next waiter in.
    UnlockResult Unlock();

protected:
    // For mutexes that also lock something outside the process. Runs on the
    // acquiring thread right after its first acquisition, before Wait returns;
    // a timed-out or failed result undoes the acquisition.
    virtual WaitOutcome AcquireOuter(const Deadline&) { return {}; }
    // Runs on the owner while it still owns the mutex, before its last unlock
    // lets go or while its thread ends (`abandoned`).
    virtual void ReleaseOuter(bool /*abandoned*/) {}

private:
    friend struct HeldMutexes;

    void AbandonAtThreadExit(HeldMutexes& held);
    void ReleaseInner(HeldMutexes& held, bool abandoned);

    std::mutex mutex_;
    std::condition_variable released_;
    const HeldMutexes* owner_ = nullptr;
    std::uint64_t count_ = 0;
    bool abandoned_ = false;

    // Touched only by the owner thread: the chain of mutexes it holds, walked
    // when the thread ends, and the reference that keeps this one alive.
    Mutex* heldPrevious_ = nullptr;
    Mutex* heldNext_ = nullptr;
    std::shared_ptr<Mutex> keepAlive_;
};

} // namespace zor::platform
