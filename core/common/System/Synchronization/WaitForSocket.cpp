#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/System/Synchronization/WaitForUnits.h"
#include "platform/ErrorNumbers.h"
#include "platform/System/SocketWait.h"

// Waits until the socket is readable or writable, as the handle's wait mode chooses, with the
// time-out kept to the microsecond, and reports readiness through params.signalled. A connection
// reset is told apart from other errors, both when the wait itself fails and when the socket
// reports a failure, and each of those four cases has its own return-code id.
CZorPtr<IZorRc> ZorWaitForSocket(ZorWaitParams& params, int64_t timeout, IZorScWaitableHandle& handle)
{
    using zor::platform::Deadline;
    using Kind = zor::platform::SocketWaitOutcome::Kind;

    const Deadline deadline = params.infinite || timeout > ZorWaitInfiniteThreshold
                                  ? Deadline::Infinite()
                                  : Deadline::AfterMicroseconds(timeout);
    const ZorScSocket socket = handle.GetSocket();
    // Any mode other than kWaitReadable waits for writability.
    const auto readiness = handle.GetWaitMode() == IZorScWaitableHandle::kWaitReadable
                               ? zor::platform::SocketReadiness::Readable
                               : zor::platform::SocketReadiness::Writable;

    const zor::platform::SocketWaitOutcome outcome = zor::platform::WaitForSocket(socket, readiness, deadline);
    // Worked out once for both failure kinds; the ready and time-out cases ignore it.
    const bool reset = outcome.error == zor::platform::kErrConnectionReset;
    switch (outcome.kind) {
    case Kind::Ready:
        params.signalled = true;
        return nullptr;
    case Kind::TimedOut:
        return nullptr;
    case Kind::WaitFailed:
        return reset ? ZorRcNew(0x5a17e0fed16c04b8, ZorScErrConnectionReset, outcome.error)
                     : ZorRcNew(0x8d9e31c000e41960, ZorScErrSocketFailed, outcome.error);
    case Kind::SocketFailed:
        break;
    }
    // Reached for Kind::SocketFailed, and for any kind the switch does not name.
    return reset ? ZorRcNew(0x7e0253b7de08d663, ZorScErrConnectionReset, outcome.error)
                 : ZorRcNew(0xe52defc08b6052a7, ZorScErrSocketFailed, outcome.error);
}
