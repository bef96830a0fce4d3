/*
 * Tests WaitForSocket on loopback TCP sockets built by helpers in this file. Socket owns one
 * descriptor. BoundSocket opens a listener or a bound port that refuses connections,
 * ConnectNonBlocking starts a client connect, and Connect pairs that client with the accepted
 * server end. The cases cover writability and a timed-out read wait on a fresh connection, and
 * readability after data or an orderly close. They also cover the errors after a reset or a
 * refused connect, and a wait on a descriptor that is not open.
 */
#include "platform/ErrorNumbers.h"
#include "platform/System/SocketWait.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zor::platform {
namespace {

using Kind = SocketWaitOutcome::Kind;

// Move-only: declaring the move constructor removes the implicit copies, so one object closes each
// descriptor. A value of -1 means no descriptor.
class Socket {
public:
    explicit Socket(int fd = -1) : fd_(fd) {}
    Socket(Socket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Socket& operator=(Socket&& other) noexcept
    {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        return *this;
    }
    ~Socket() { Close(); }
    void Close()
    {
        // exchange sets fd_ to -1 before close runs, so a repeated Close or the destructor does
        // nothing.
        if (fd_ >= 0)
            ::close(std::exchange(fd_, -1));
    }
    int fd() const { return fd_; }

private:
    int fd_;
};

// The port is given in host order; 0 lets bind choose a free port.
sockaddr_in Loopback(uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// A loopback socket bound to a free port; listening only when asked, so that
// a bound one that does not listen is a port that refuses connections.
Socket BoundSocket(bool listening, uint16_t& port)
{
    Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address = Loopback(0);
    EXPECT_EQ(::bind(socket.fd(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t size = sizeof address;
    // Reads back the port the kernel picked for the port-0 bind.
    EXPECT_EQ(::getsockname(socket.fd(), reinterpret_cast<sockaddr*>(&address), &size), 0);
    port = ntohs(address.sin_port);
    if (listening) {
        EXPECT_EQ(::listen(socket.fd(), 4), 0);
    }
    return socket;
}

Socket ConnectNonBlocking(uint16_t port)
{
    // The socket is non-blocking, so connect returns at once and its outcome is learned by waiting
    // for writability.
    Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    const sockaddr_in address = Loopback(port);
    const int result = ::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    // The || short-circuits, so errno is consulted only when connect did not succeed outright.
    EXPECT_TRUE(result == 0 || errno == EINPROGRESS) << "errno " << errno;
    return socket;
}

struct Connection {
    Socket client;
    Socket server;
};

Connection Connect()
{
    uint16_t port = 0;
    Socket listener = BoundSocket(true, port);
    // accept waits for the client's connect to reach the listener. The listener is closed when
    // Connect returns, which leaves the accepted socket open.
    Connection connection{ConnectNonBlocking(port), Socket(::accept(listener.fd(), nullptr, nullptr))};
    EXPECT_GE(connection.server.fd(), 0);
    return connection;
}

const Deadline kLong = Deadline::AfterMicroseconds(10'000'000);

TEST(SystemSocketWait, ConnectedSocketIsWritableAndReadableOnceDataArrives)
{
    Connection connection = Connect();
    EXPECT_EQ(WaitForSocket(connection.client.fd(), SocketReadiness::Writable, kLong).kind, Kind::Ready);

    const auto start = Deadline::Clock::now();
    EXPECT_EQ(WaitForSocket(connection.client.fd(), SocketReadiness::Readable, Deadline::AfterMicroseconds(20000)).kind,
              Kind::TimedOut);
    EXPECT_GE(Deadline::Clock::now() - start, std::chrono::milliseconds(20));

    ASSERT_EQ(::send(connection.server.fd(), "x", 1, MSG_NOSIGNAL), 1);
    EXPECT_EQ(WaitForSocket(connection.client.fd(), SocketReadiness::Readable, kLong).kind, Kind::Ready);
}

TEST(SystemSocketWait, PeerThatClosedLeavesTheEndOfStreamToRead)
{
    Connection connection = Connect();
    ASSERT_EQ(::shutdown(connection.client.fd(), SHUT_WR), 0);
    connection.server.Close();
    EXPECT_EQ(WaitForSocket(connection.client.fd(), SocketReadiness::Readable, kLong).kind, Kind::Ready);
    char byte = 0;
    EXPECT_EQ(::recv(connection.client.fd(), &byte, 1, 0), 0);
}

TEST(SystemSocketWait, ResetByThePeerIsReportedAsTheSocketsError)
{
    Connection connection = Connect();
    const linger abort{1, 0};
    // SO_LINGER with a zero timeout turns the close into a reset, which the client's wait must
    // report.
    ASSERT_EQ(::setsockopt(connection.server.fd(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort), 0);
    connection.server.Close();

    const SocketWaitOutcome outcome = WaitForSocket(connection.client.fd(), SocketReadiness::Readable, kLong);
    EXPECT_EQ(outcome.kind, Kind::SocketFailed);
    EXPECT_EQ(outcome.error, kErrConnectionReset);
}

TEST(SystemSocketWait, ConnectToAPortThatRefusesFails)
{
    uint16_t port = 0;
    const Socket bound = BoundSocket(false, port);
    Socket client = ConnectNonBlocking(port);
    const SocketWaitOutcome outcome = WaitForSocket(client.fd(), SocketReadiness::Writable, kLong);
    EXPECT_EQ(outcome.kind, Kind::SocketFailed);
    EXPECT_EQ(outcome.error, kErrConnectionRefused);
}

TEST(SystemSocketWait, SomethingThatIsNoOpenDescriptorFailsTheWait)
{
    // Both pipe ends are closed before the wait, so pipe[0] names no open descriptor, just like
    // -1.
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    ::close(pipe[0]);
    ::close(pipe[1]);
    for (const int socket : {pipe[0], -1}) {
        const SocketWaitOutcome outcome = WaitForSocket(socket, SocketReadiness::Readable, Deadline::Infinite());
        EXPECT_EQ(outcome.kind, Kind::WaitFailed);
        EXPECT_EQ(outcome.error, ExtendedErrorFromErrno(EBADF));
    }
}

} // namespace
} // namespace zor::platform
