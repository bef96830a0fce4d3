// Waits of the threading tests: long enough never to end early on a loaded
// machine, so that only a fault makes them time out.
#pragma once

#include "core/common/System/Synchronization/WaitFor.h"
#include "platform/Sync/Event.h"

#include <cstdint>

inline constexpr int64_t kGenerousMicroseconds = 10'000'000;

inline bool WaitSignalled(IZorBase* waitable, int64_t timeout = kGenerousMicroseconds)
{
    ZorWaitParams params{timeout, false};
    const CZorPtr<IZorRc> rc = XZorWinWaitFor::Wait(params, waitable);
    return !rc && params.signalled;
}

inline bool WaitSignalled(zor::platform::Event& event)
{
    return event.Wait(zor::platform::Deadline::AfterMicroseconds(kGenerousMicroseconds)).result ==
           zor::platform::WaitResult::Signalled;
}
