/*
 * Implements the Mutex class with a std::mutex guarding its owner, recursion count and abandoned
 * flag, plus a condition variable that wakes one waiter per release. Each thread has a
 * thread_local HeldMutexes chain of the mutexes it owns. Wait links the acquired mutex into that
 * chain, pins it with keepAlive_, then calls AcquireOuter. The last Unlock calls ReleaseOuter and
 * then ReleaseInner. When a thread ends, the chain's destructor abandons every mutex it still
 * holds, so the next acquirer gets Abandoned.
 */
#include "platform/Sync/Mutex.h"

#include <utility>

namespace zor::platform {

// The mutexes one thread owns, linked through the mutexes themselves so that
// locking never allocates. Its destructor runs when the thread ends.
struct HeldMutexes {
    Mutex* first = nullptr;

    HeldMutexes() = default;
    HeldMutexes(const HeldMutexes&) = delete;
    HeldMutexes& operator=(const HeldMutexes&) = delete;

    ~HeldMutexes()
    {
        // Each call unlinks the first mutex from the chain, so the loop ends once the chain is
        // empty.
        while (first)
            first->AbandonAtThreadExit(*this);
    }

    void Link(Mutex* mutex) noexcept
    {
        mutex->heldPrevious_ = nullptr;
        mutex->heldNext_ = first;
        if (first)
            first->heldPrevious_ = mutex;
        first = mutex;
    }

    void Unlink(Mutex* mutex) noexcept
    {
        if (mutex->heldPrevious_)
            mutex->heldPrevious_->heldNext_ = mutex->heldNext_;
        else
            first = mutex->heldNext_;
        if (mutex->heldNext_)
            mutex->heldNext_->heldPrevious_ = mutex->heldPrevious_;
        mutex->heldPrevious_ = mutex->heldNext_ = nullptr;
    }
};

namespace {

thread_local HeldMutexes tHeld;

} // namespace

std::shared_ptr<Mutex> Mutex::Create()
{
    return std::make_shared<Mutex>(Key{});
}

WaitOutcome Mutex::Wait(const Deadline& deadline)
{
    HeldMutexes& held = tHeld;
    bool wasAbandoned = false;
    {
        std::unique_lock lock(mutex_);
        // The owner is identified by its thread's HeldMutexes address. A repeat acquisition only
        // raises the count and skips AcquireOuter.
        if (owner_ == &held) {
            ++count_;
            return {};
        }
        if (!WaitUntil(released_, lock, deadline, [this] { return owner_ == nullptr; }))
            return {WaitResult::TimedOut};
        owner_ = &held;
        count_ = 1;
        // Takes the flag an abandoning owner left and clears it, so only one acquirer is told.
        wasAbandoned = std::exchange(abandoned_, false);
    }
    // shared_from_this needs the mutex to be owned by a shared_ptr, as one made through Create is.
    keepAlive_ = shared_from_this();
    held.Link(this);

    WaitOutcome outcome = AcquireOuter(deadline);
    if (outcome.result == WaitResult::TimedOut || outcome.result == WaitResult::Failed) {
        // The next owner must still learn what happened to the previous one.
        ReleaseInner(held, wasAbandoned);
        return outcome;
    }
    if (wasAbandoned)
        outcome.result = WaitResult::Abandoned;
    return outcome;
}

Mutex::UnlockResult Mutex::Unlock()
{
    HeldMutexes& held = tHeld;
    {
        std::lock_guard lock(mutex_);
        if (owner_ != &held)
            return UnlockResult::NotOwner;
        if (--count_ > 0)
            return UnlockResult::Unlocked;
    }
    // The outer lock is given up while this thread still owns the mutex, so no new owner can take
    // the inner one first.
    ReleaseOuter(false);
    ReleaseInner(held, false);
    return UnlockResult::Unlocked;
}

void Mutex::AbandonAtThreadExit(HeldMutexes& held)
{
    ReleaseOuter(true);
    ReleaseInner(held, true);
}

void Mutex::ReleaseInner(HeldMutexes& held, bool abandoned)
{
    held.Unlink(this);
    // May be the last reference: it outlives the unlock and the wake-up below.
    const std::shared_ptr<Mutex> self = std::move(keepAlive_);
    {
        std::lock_guard lock(mutex_);
        owner_ = nullptr;
        count_ = 0;
        abandoned_ = abandoned;
    }
    released_.notify_one();
}

} // namespace zor::platform
