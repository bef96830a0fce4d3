// The two kinds of wait behind XZorWinWaitFor::Wait.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/System/Synchronization/SocketHandle.h"
#include "core/common/System/Synchronization/WaitFor.h"

// Both fill params' out fields and take the time-out, never negative, apart
// from params, so that the caller's record keeps what the caller wrote.

// Waits on the system wait object; the time-out counts in whole milliseconds.
[[nodiscard]] CZorPtr<IZorRc> ZorWaitForHandle(ZorWaitParams& params, int64_t timeout, IZorWinHandle& handle);

// Waits for the socket's readiness; the time-out counts to the microsecond.
[[nodiscard]] CZorPtr<IZorRc> ZorWaitForSocket(ZorWaitParams& params, int64_t timeout, IZorScWaitableHandle& handle);
