// The interfaces through which the one general wait recognises what it can
// block on.
#pragma once

#include "core/common/Object/Interfaces.h"
#include "platform/Sync/Waitable.h"

#include <cstdint>

// Marks an object that XZorWinWaitFor::Wait accepts.
struct IZorWaitable : IZorBase {
    static constexpr uint64_t kIid = 0x91cc3ab9d75414a5;
    using Extends = IZorBase;

protected:
    ~IZorWaitable() = default;
};

// An object backed by a system wait object: a mutex, an event, a thread.
struct IZorWinHandle : IZorBase {
    static constexpr uint64_t kIid = 0x3f15a4f7;
    using Extends = IZorBase;

    // Valid while the object lives.
    virtual zor::platform::Waitable* GetHandle() = 0;

protected:
    ~IZorWinHandle() = default;
};
