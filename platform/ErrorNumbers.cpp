/*
 * Turns errno values into the program's extended error codes: an errno with a code of its own maps
 * to that code, and every other one keeps its number under kErrErrnoBase.
 */
#include "platform/ErrorNumbers.h"

#include <cerrno>

namespace zor::platform {

std::uint64_t ExtendedErrorFromErrno(int err)
{
    switch (err) {
    case 0: return 0;
    case ENOENT: return kErrFileNotFound;
    case ENOTDIR: return kErrPathNotFound;
    case EACCES:
    case EPERM: return kErrAccessDenied;
    case EEXIST: return kErrAlreadyExists;
    case ECONNRESET: return kErrConnectionReset;
    case ETIMEDOUT: return kErrTimedOut;
    case ECONNREFUSED: return kErrConnectionRefused;
    case ENETUNREACH: return kErrNetworkUnreachable;
    case EHOSTUNREACH: return kErrHostUnreachable;
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
        return kErrWouldBlock;
    case EINPROGRESS: return kErrInProgress;
    // An errno of 28 becomes 0x2000001C.
    default: return kErrErrnoBase | static_cast<std::uint32_t>(err);
    }
}

std::uint64_t LastExtendedError() { return ExtendedErrorFromErrno(errno); }

} // namespace zor::platform
