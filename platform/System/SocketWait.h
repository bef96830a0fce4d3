// Waiting until a socket can be read from or written to.
#pragma once

#include "platform/Sync/Deadline.h"

#include <cstdint>

namespace zor::platform {

enum class SocketReadiness : std::uint8_t { Readable, Writable };

struct SocketWaitOutcome {
    enum class Kind : std::uint8_t {
        Ready,
        TimedOut,
        // The wait itself failed (for example, not an open descriptor).
        WaitFailed,
        // The socket reports an error: a failed connect, a reset, a hang-up.
        SocketFailed,
    };
    Kind kind = Kind::Ready;
    // The extended error (see ErrorNumbers.h) for the two failures, else 0.
    std::uint64_t error = 0;
};

// A non-blocking connect that failed shows as writable with an error, so the
// socket's pending error is read and reported instead of readiness. A socket
// whose peer hung up still counts as readable while there is data or an end
// of stream to read.
SocketWaitOutcome WaitForSocket(int socket, SocketReadiness wanted, const Deadline& deadline);

} // namespace zor::platform
