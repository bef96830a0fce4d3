/*
 * Tests WaitForSocket on loopback TCP connections made with the zor_test helpers. A connected
 * socket is writable, and it becomes readable only once the peer sends or closes. A reset or a
 * refused connect is reported as a SocketFailed outcome carrying the socket's error. A closed or
 * negative descriptor makes the wait itself fail with EBADF's extended error.
 */
#include "platform/ErrorNumbers.h"
#include "platform/System/SocketWait.h"
#include "testing/LoopbackSockets.h"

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

using zor_test::BoundSocket;
using zor_test::ConnectNonBlocking;
using zor_test::Loopback;
using zor_test::Socket;

struct Connection {
    Socket client;
    Socket server;
};

// accept blocks until the client's non-blocking connect reaches the listener. The listener closes
// on return, which leaves the accepted socket open.
Connection Connect()
{
    uint16_t port = 0;
    Socket listener = BoundSocket(true, port);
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
    // Nothing has been sent, so a 20 ms wait must time out, and only after the 20 ms have passed.
    EXPECT_EQ(WaitForSocket(connection.client.fd(), SocketReadiness::Readable, Deadline::AfterMicroseconds(20000)).kind,
              Kind::TimedOut);
    EXPECT_GE(Deadline::Clock::now() - start, std::chrono::milliseconds(20));

    ASSERT_EQ(::send(connection.server.fd(), "x", 1, MSG_NOSIGNAL), 1);
    EXPECT_EQ(WaitForSocket(connection.client.fd(), SocketReadiness::Readable, kLong).kind, Kind::Ready);
}

TEST(SystemSocketWait, PeerThatClosedLeavesTheEndOfStreamToRead)
{
    Connection connection = Connect();
    // Both sides end in order, so the client reads end of stream (recv answers 0) rather than an
    // error.
    ASSERT_EQ(::shutdown(connection.client.fd(), SHUT_WR), 0);
    connection.server.Close();
    EXPECT_EQ(WaitForSocket(connection.client.fd(), SocketReadiness::Readable, kLong).kind, Kind::Ready);
    char byte = 0;
    EXPECT_EQ(::recv(connection.client.fd(), &byte, 1, 0), 0);
}

TEST(SystemSocketWait, ResetByThePeerIsReportedAsTheSocketsError)
{
    Connection connection = Connect();
    // Linger on with a zero timeout makes close send a reset instead of a FIN.
    const linger abort{1, 0};
    ASSERT_EQ(::setsockopt(connection.server.fd(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort), 0);
    connection.server.Close();

    const SocketWaitOutcome outcome = WaitForSocket(connection.client.fd(), SocketReadiness::Readable, kLong);
    EXPECT_EQ(outcome.kind, Kind::SocketFailed);
    EXPECT_EQ(outcome.error, kErrConnectionReset);
}

TEST(SystemSocketWait, ConnectToAPortThatRefusesFails)
{
    uint16_t port = 0;
    // The socket is bound but not listening, so a connect to this port is refused.
    const Socket bound = BoundSocket(false, port);
    Socket client = ConnectNonBlocking(port);
    const SocketWaitOutcome outcome = WaitForSocket(client.fd(), SocketReadiness::Writable, kLong);
    EXPECT_EQ(outcome.kind, Kind::SocketFailed);
    EXPECT_EQ(outcome.error, kErrConnectionRefused);
}

TEST(SystemSocketWait, SomethingThatIsNoOpenDescriptorFailsTheWait)
{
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
