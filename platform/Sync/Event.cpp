#include "platform/Sync/Event.h"

namespace zor::platform {

void Event::Set()
{
    {
        std::lock_guard lock(mutex_);
        set_ = true;
    }
    // Waking every waiter of an auto-reset event would only send all but one
    // back to sleep.
    if (autoReset_)
        changed_.notify_one();
    else
        changed_.notify_all();
}

void Event::Reset()
{
    std::lock_guard lock(mutex_);
    set_ = false;
}

WaitOutcome Event::Wait(const Deadline& deadline)
{
    std::unique_lock lock(mutex_);
    if (!WaitUntil(changed_, lock, deadline, [this] { return set_; }))
        return {WaitResult::TimedOut};
    if (autoReset_)
        set_ = false;
    return {};
}

} // namespace zor::platform
