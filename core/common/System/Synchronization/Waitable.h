// The interfaces through which the one general wait recognises what it can
// block on.
#pragma once

#include "core/common/Object/Interfaces.h"
#include "platform/Sync/Waitable.h"

#include <cstdint>

// Marks an object that XZorWinWaitFor::Wait accepts.
struct IZorWaitable : IZorBase {
    ZOR_INTERFACE(IZorWaitable, IZorBase, 0x91cc3ab9d75414a5)
};

// An object backed by a system wait object: a mutex, an event, a thread.
struct IZorWinHandle : IZorBase {
    ZOR_INTERFACE(IZorWinHandle, IZorBase, 0x3f15a4f7)

    // Valid while the object lives.
    virtual zor::platform::Waitable* GetHandle() = 0;
};
