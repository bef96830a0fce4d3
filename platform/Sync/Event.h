// A signal flag that threads wait for. A manual-reset event stays set until
// Reset and lets every waiter through; an auto-reset event lets exactly one
// waiter through per Set and is clear again afterwards.
#pragma once

#include "platform/Sync/Waitable.h"

#include <condition_variable>
#include <mutex>

namespace zor::platform {

class Event final : public Waitable {
public:
    // Starts clear.
    explicit Event(bool autoReset) noexcept : autoReset_(autoReset) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();

    WaitOutcome Wait(const Deadline& deadline) override;

private:
    const bool autoReset_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool set_ = false;
};

} // namespace zor::platform
