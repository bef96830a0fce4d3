/*
 * Turns the caller's time-out into a deadline and waits on the object's platform waitable. The
 * outcome is mapped onto params.signalled and a return code: signalled and abandoned set the flag,
 * a time-out leaves it false, and a failed wait or a missing waitable gives ZorErrSystemCall.
 */
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/System/Synchronization/WaitForUnits.h"
#include "platform/ErrorNumbers.h"

#include <cerrno>
#include <limits>

CZorPtr<IZorRc> ZorWaitForHandle(ZorWaitParams& params, int64_t timeout, IZorWinHandle& handle)
{
    using zor::platform::Deadline;
    using zor::platform::WaitResult;

    Deadline deadline = Deadline::Infinite();
    // Infinite requests and values above the threshold keep the infinite deadline. For the rest,
    // the division truncates, so 2500 µs waits 2 ms.
    if (!params.infinite && timeout <= ZorWaitInfiniteThreshold) {
        // Whole milliseconds, as callers have always been given: any time-out
        // below 1000 µs polls.
        const int64_t milliseconds = timeout / 1000;
        // A count of 2^32 ms or more is traced but still waited in full.
        if (milliseconds > std::numeric_limits<uint32_t>::max())
            ZOR_TRACE();
        deadline = Deadline::AfterMicroseconds(milliseconds * 1000);
    }

    zor::platform::Waitable* waitable = handle.GetHandle();
    if (!waitable) {
        ZOR_TRACE();
        // With no waitable the wait cannot even begin, so EBADF is reported as the system error.
        return ZorRcNew(0x713e34328a001f3a, ZorErrSystemCall, zor::platform::ExtendedErrorFromErrno(EBADF));
    }
    const zor::platform::WaitOutcome outcome = waitable->Wait(deadline);
    switch (outcome.result) {
    case WaitResult::Signalled:
        params.signalled = true;
        return nullptr;
    case WaitResult::Abandoned:
        // The caller owns the mutex now; what it guards may be half-changed.
        ZOR_TRACE();
        params.signalled = true;
        return nullptr;
    case WaitResult::TimedOut:
        return nullptr;
    case WaitResult::Failed:
        break;
    }
    ZOR_TRACE();
    // Reached only for WaitResult::Failed, and for any result the switch does not name.
    return ZorRcNew(0x713e34328a001f3a, ZorErrSystemCall, outcome.error);
}
