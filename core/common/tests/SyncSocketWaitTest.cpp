// The wait on sockets, over loopback connections the tests make themselves.
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/System/Synchronization/SocketHandle.h"
#include "core/common/System/Synchronization/WaitFor.h"
#include "platform/ErrorNumbers.h"
#include "platform/Text/CodePage.h"
#include "testing/LeakCheck.h"

#include "testing/LoopbackSockets.h"
#include "testing/RcCheck.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {

using zor_test::BoundSocket;
using zor_test::ConnectNonBlocking;
using zor_test::Socket;

// What the network layer's socket objects look like to the wait.
class CTestSocketHandle final : public CZorBaseImpl<CZorObject, IZorScWaitableHandle> {
public:
    CTestSocketHandle(int socket, uint32_t mode) : socket_(socket), mode_(mode) {}
    // The wait reads only GetSocket and GetWaitMode; the object does not close the descriptor,
    // which stays with the fixture's Socket.
    ZorScSocket GetSocket() override { return socket_; }
    uint32_t GetWaitMode() override { return mode_; }
    uint64_t GetClassId() override { return 0x50c7e7; }

private:
    const int socket_;
    const uint32_t mode_;
};

// The wait treats any mode other than kReadable as a wait for writability, as modes 0 and 7 show
// below.
constexpr uint32_t kReadable = 1;
constexpr uint32_t kWritable = 2;

class SyncSocketWait : public ZorLeakCheckTest {
protected:
    // Each test gets a connected pair: client_ connects without blocking to a listener on the port
    // BoundSocket reports, and server_ is the accepted end; the listener is closed when SetUp
    // returns.
    void SetUp() override
    {
        uint16_t port = 0;
        const Socket listener = BoundSocket(true, port);
        client_ = ConnectNonBlocking(port);
        server_ = Socket(::accept(listener.fd(), nullptr, nullptr));
        ASSERT_GE(server_.fd(), 0);
    }

    static CZorPtr<IZorRc> Wait(int socket, uint32_t mode, ZorWaitParams& params)
    {
        const CZorPtr<IZorScWaitableHandle> handle = ZorNew<CTestSocketHandle>(socket, mode);
        return XZorWinWaitFor::Wait(params, handle.Get());
    }

    // signalled starts true and reserved starts at 77, so a test can see that the wait overwrote
    // them.
    static ZorWaitParams WithTimeOut(int64_t microseconds) { return ZorWaitParams{microseconds, false, true, 77}; }

    Socket client_;
    Socket server_;
};

TEST_F(SyncSocketWait, SocketWithDataToReadIsSignalled)
{
    // Nothing has been sent yet, so a zero time-out ends unsignalled and clears reserved.
    ZorWaitParams params = WithTimeOut(0);
    EXPECT_FALSE(Wait(client_.fd(), kReadable, params));
    EXPECT_FALSE(params.signalled);
    EXPECT_EQ(params.reserved, 0u);

    ASSERT_EQ(::send(server_.fd(), "x", 1, MSG_NOSIGNAL), 1);
    params = ZorWaitForever;
    EXPECT_FALSE(Wait(client_.fd(), kReadable, params));
    EXPECT_TRUE(params.signalled);
}

TEST_F(SyncSocketWait, ConnectedSocketIsWritableForEveryOtherMode)
{
    for (const uint32_t mode : {kWritable, 0u, 7u}) {
        ZorWaitParams params = WithTimeOut(10'000'000);
        EXPECT_FALSE(Wait(client_.fd(), mode, params));
        EXPECT_TRUE(params.signalled) << "mode " << mode;
    }
}

TEST_F(SyncSocketWait, ConnectionResetByThePeerFails)
{
    // SO_LINGER with a zero time makes close send a reset instead of a normal shutdown, so the
    // client's wait sees a reset connection.
    const linger abort{1, 0};
    ASSERT_EQ(::setsockopt(server_.fd(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort), 0);
    server_.Close();

    ZorWaitParams params = WithTimeOut(10'000'000);
    EXPECT_TRUE(FailedWith(Wait(client_.fd(), kReadable, params), 0x7e0253b7de08d663, ZorScErrConnectionReset, 10054));
    EXPECT_FALSE(params.signalled);
}

TEST_F(SyncSocketWait, ConnectToAClosedLocalPortFailsUnsignalled)
{
    uint16_t port = 0;
    const Socket refusing = BoundSocket(false, port);
    // Nothing accepts on this port, so the connect is refused, and the wait reports that as a
    // failure, not as writable.
    const Socket client = ConnectNonBlocking(port);

    ZorWaitParams params = WithTimeOut(10'000'000);
    EXPECT_TRUE(FailedWith(Wait(client.fd(), kWritable, params), 0xe52defc08b6052a7, ZorScErrSocketFailed,
                     zor::platform::kErrConnectionRefused));
    EXPECT_FALSE(params.signalled);
}

TEST_F(SyncSocketWait, WaitOnNoSocketFails)
{
    ZorWaitParams params = ZorWaitForever;
    // A descriptor of -1 fails with the extended error that EBADF maps to.
    EXPECT_TRUE(FailedWith(Wait(-1, kReadable, params), 0x8d9e31c000e41960, ZorScErrSocketFailed,
                     zor::platform::ExtendedErrorFromErrno(EBADF)));
    EXPECT_FALSE(params.signalled);
}

} // namespace
