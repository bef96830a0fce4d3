/*
 * Wraps the POSIX socket calls for IPv4 TCP: each failure becomes the extended error read from
 * errno, and out-parameters are left at 0 or kInvalidSocket on failure. Most calls go through
 * RetryInterrupted; listen, setsockopt, shutdown and close do not, accept loops itself, and
 * connect treats an interrupt as a connect under way.
 */
#include "platform/Net/Socket.h"

#include "platform/ErrorNumbers.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace zor::platform {

namespace {

// Repeats `call` only while it fails with EINTR; any other result is answered as it stands, with
// errno left for the caller.
template <class Call>
auto RetryInterrupted(Call call)
{
    for (;;) {
        const auto result = call();
        if (result >= 0 || errno != EINTR)
            return result;
    }
}

} // namespace

std::uint64_t OpenTcpSocket(int& socket)
{
    socket = RetryInterrupted([] { return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0); });
    if (socket < 0) {
        socket = kInvalidSocket;
        return LastExtendedError();
    }
    return 0;
}

std::uint64_t SetSocketNonBlocking(int socket)
{
    // F_SETFL replaces every status flag, so the current ones are read first and O_NONBLOCK is
    // added to them.
    const int flags = RetryInterrupted([socket] { return ::fcntl(socket, F_GETFL); });
    if (flags < 0)
        return LastExtendedError();
    if (RetryInterrupted([socket, flags] { return ::fcntl(socket, F_SETFL, flags | O_NONBLOCK); }) < 0)
        return LastExtendedError();
    return 0;
}

std::uint64_t SetSocketResetOnClose(int socket)
{
    // l_onoff 1 with l_linger 0 makes close drop unsent data and send a reset.
    const linger reset{1, 0};
    if (::setsockopt(socket, SOL_SOCKET, SO_LINGER, &reset, sizeof reset) != 0)
        return LastExtendedError();
    return 0;
}

std::uint64_t BindSocket(int socket, const Ipv4Record& local)
{
    if (RetryInterrupted([&] { return ::bind(socket, reinterpret_cast<const sockaddr*>(&local), sizeof local); }) != 0)
        return LastExtendedError();
    return 0;
}

std::uint64_t ListenSocket(int socket)
{
    if (::listen(socket, SOMAXCONN) != 0)
        return LastExtendedError();
    return 0;
}

std::uint64_t AcceptSocket(int listening, int& accepted, Ipv4Record& peer)
{
    for (;;) {
        // Reset on each try so a failed attempt leaves peer zeroed and size again the record's
        // full length.
        peer = Ipv4Record{};
        socklen_t size = sizeof peer;
        accepted = ::accept4(listening, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_CLOEXEC);
        if (accepted >= 0)
            return 0;
        accepted = kInvalidSocket;
        switch (errno) {
        case EINTR:
        // A connection dropped before it was taken is skipped, and the loop waits for the next
        // one.
        case ECONNABORTED:
            continue;
        case EBADF:
        case ENOTSOCK:
            return kErrNotSocket;
        default:
            return LastExtendedError();
        }
    }
}

std::uint64_t ConnectSocket(int socket, const Ipv4Record& remote)
{
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) == 0)
        return 0;
    // An interrupted connect goes on in the background, like a pending one;
    // calling connect again would only report that it is under way.
    if (errno == EINTR)
        return kErrInProgress;
    return LastExtendedError();
}

std::uint64_t SendSome(int socket, const void* data, std::size_t size, std::size_t& moved)
{
    moved = 0;
    const ssize_t sent = RetryInterrupted([&] { return ::send(socket, data, size, MSG_NOSIGNAL); });
    if (sent < 0)
        return errno == EPIPE ? kErrConnectionReset : LastExtendedError();
    moved = static_cast<std::size_t>(sent);
    return 0;
}

std::uint64_t ReceiveSome(int socket, void* buffer, std::size_t size, std::size_t& moved)
{
    moved = 0;
    const ssize_t received = RetryInterrupted([&] { return ::recv(socket, buffer, size, 0); });
    if (received < 0)
        return LastExtendedError();
    moved = static_cast<std::size_t>(received);
    return 0;
}

int ShutdownSocket(int socket) { return ::shutdown(socket, SHUT_RDWR); }

void CloseSocket(int socket) { ::close(socket); }

} // namespace zor::platform
