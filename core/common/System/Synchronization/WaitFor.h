// The one general wait: blocks on a mutex, an event or anything else backed
// by a system wait object, or on a socket's readiness, with a time-out in
// microseconds or without limit.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"

#include <cstdint>

struct ZorWaitParams {
    // Microseconds to wait at most; a negative one is traced and polls.
    int64_t timeout = 0;
    // Waits without limit, whatever timeout says.
    bool infinite = false;
    // Out: the object was signalled, or the mutex acquired.
    bool signalled = false;
    // Out: always 0.
    uint64_t reserved = 0;
};

// The library's own waits: no limit.
inline constexpr ZorWaitParams ZorWaitForever{10000, true, false, 0};

// A finite time-out above this counts as infinite.
inline constexpr int64_t ZorWaitInfiniteThreshold = 0x377fffffffffffff;

struct XZorWinWaitFor {
    // Success with signalled false means the time-out passed. Waiting on a
    // mutex acquires it (with a trace when its owner thread ended holding it).
    // Fails with ZorErrInvalidCall for null and for objects that are neither
    // IZorWinHandle nor IZorScWaitableHandle (extended code: their class id).
    [[nodiscard]] static CZorPtr<IZorRc> Wait(ZorWaitParams& params, IZorBase* waitable);
};
