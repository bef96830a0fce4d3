#include "platform/System/SocketWait.h"

#include "platform/ErrorNumbers.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/socket.h>

namespace zor::platform {

namespace {

using Kind = SocketWaitOutcome::Kind;

// Waits until the descriptor reports an event or the deadline passes; false on
// time-out. ppoll takes the remaining time to the nanosecond, in slices no
// longer than NextSliceEnd allows.
bool PollUntil(pollfd& entry, const Deadline& deadline, SocketWaitOutcome& failure)
{
    for (;;) {
        timespec slice{};
        timespec* limit = nullptr;
        if (!deadline.IsInfinite()) {
            const auto left = std::max(deadline.NextSliceEnd() - Deadline::Clock::now(), Deadline::Clock::duration(0));
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
            slice.tv_sec = static_cast<time_t>(seconds.count());
            slice.tv_nsec = static_cast<long>(std::chrono::nanoseconds(left - seconds).count());
            limit = &slice;
        }
        const int count = ::ppoll(&entry, 1, limit, nullptr);
        if (count > 0)
            return true;
        if (count < 0 && errno != EINTR) {
            failure = {Kind::WaitFailed, LastExtendedError()};
            return false;
        }
        if (count == 0 && deadline.HasPassed())
            return false;
    }
}

int PendingError(int socket)
{
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
        return errno;
    return error;
}

} // namespace

SocketWaitOutcome WaitForSocket(int socket, SocketReadiness wanted, const Deadline& deadline)
{
    // poll skips negative descriptors, which would turn the wait into a sleep.
    if (socket < 0)
        return {Kind::WaitFailed, ExtendedErrorFromErrno(EBADF)};
    pollfd entry{};
    entry.fd = socket;
    entry.events = wanted == SocketReadiness::Readable ? POLLIN : POLLOUT;

    SocketWaitOutcome failure{Kind::TimedOut};
    if (!PollUntil(entry, deadline, failure))
        return failure;

    const short seen = entry.revents;
    if (seen & POLLNVAL)
        return {Kind::WaitFailed, ExtendedErrorFromErrno(EBADF)};
    const bool troubled = (seen & (POLLERR | POLLHUP)) != 0;
    if (troubled || wanted == SocketReadiness::Writable) {
        if (const int error = PendingError(socket))
            return {Kind::SocketFailed, ExtendedErrorFromErrno(error)};
    }
    if (troubled && !(wanted == SocketReadiness::Readable && (seen & POLLIN)))
        // Hung up with no error left to report: nothing can be written any more.
        return {Kind::SocketFailed, ExtendedErrorFromErrno(EPIPE)};
    return {};
}

} // namespace zor::platform
