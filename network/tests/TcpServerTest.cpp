// The listening side over loopback: accepts that time out, a bind that fails
// and is retried, accepted connections with their peer, and the break flag.
#include "network/Stream/Server/TcpServer.h"
#include "network/tests/NetTestSupport.h"

#include "core/common/System/Synchronization/BreakFlag.h"

#include <gtest/gtest.h>

#include <chrono>
#include <poll.h>
#include <string>
#include <thread>

namespace {

using zor_net_test::FieldsOf;
using zor_net_test::InnerFieldsOf;
using zor_net_test::MakeAddress;
using zor_net_test::MillisecondsSince;
using zor_net_test::NetTest;
using zor_net_test::TextOf;

using Clock = std::chrono::steady_clock;

class ScTcpServer : public NetTest {
protected:
    ScTcpServer() { EXPECT_FALSE(ZorScGetIPv4Interface(interface_)); }

    CZorPtr<IZorScServer> ServerAt(uint16_t port)
    {
        CZorPtr<IZorScServer> server;
        interface_->CreateTcpServer(MakeAddress({127, 0, 0, 1}, port).Get(), server);
        return server;
    }

    CZorPtr<IZorScInterface> interface_;
};

TEST_F(ScTcpServer, AcceptWithoutAClientEndsAfterItsTimeOutWithoutAStream)
{
    const auto server = ServerAt(0);
    struct Row {
        int64_t timeout;
        double atLeastMs;
        double belowMs;
    };
    for (const Row& row : {Row{0, 0, 500}, Row{-5, 0, 500}, Row{200'000, 190, 2000}}) {
        SCOPED_TRACE(row.timeout);
        CZorPtr<IZorScStream> stream;
        CZorPtr<IZorScAddress> peer;
        const Clock::time_point start = Clock::now();
        ASSERT_FALSE(server->Accept(row.timeout, nullptr, stream, &peer));
        const double waited = MillisecondsSince(start);
        EXPECT_FALSE(stream);
        EXPECT_FALSE(peer);
        EXPECT_GE(waited, row.atLeastMs);
        EXPECT_LT(waited, row.belowMs);
    }
}

TEST_F(ScTcpServer, AFailedBindIsRetriedAndAcceptedConnectionsComeOutConnected)
{
    uint16_t port = 0;
    zor_test::Socket blocker = zor_test::BoundSocket(true, port);
    const auto server = ServerAt(port);
    CZorPtr<IZorScStream> stream;
    const auto inUse = InnerFieldsOf(server->Accept(0, nullptr, stream, nullptr));
    EXPECT_EQ(inUse.error, ZorScErrSocketFailed);
    EXPECT_NE(inUse.ext, 0u);

    blocker.Close();
    ASSERT_FALSE(server->Accept(0, nullptr, stream, nullptr));
    EXPECT_FALSE(stream);

    const zor_test::Socket client = zor_test::ConnectNonBlocking(port);
    CZorPtr<IZorScAddress> peer;
    ASSERT_FALSE(server->Accept(2'000'000, nullptr, stream, &peer));
    ASSERT_TRUE(stream);
    sockaddr_in clientAddress{};
    socklen_t size = sizeof clientAddress;
    ASSERT_EQ(::getsockname(client.fd(), reinterpret_cast<sockaddr*>(&clientAddress), &size), 0);
    EXPECT_EQ(TextOf(peer.Get()), "127.0.0.1:" + std::to_string(ntohs(clientAddress.sin_port)));

    // Connected from the start: the first send moves bytes at once.
    uint64_t count = 0;
    ASSERT_FALSE(stream->Send("hi", 2, count));
    EXPECT_EQ(count, 2u);
    pollfd entry{client.fd(), POLLIN, 0};
    ASSERT_EQ(::poll(&entry, 1, 2000), 1);
    char received[4] = {};
    EXPECT_EQ(::recv(client.fd(), received, sizeof received, 0), 2);
    EXPECT_EQ(std::string(received, 2), "hi");
}

TEST_F(ScTcpServer, BreakFlagStopsAWaitingAccept)
{
    const auto server = ServerAt(0);
    const auto flag = ZorNew<CZorBreakFlag1>();
    CZorPtr<IZorScStream> stream;
    std::thread setter([&flag] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        flag->Set();
    });
    const Clock::time_point start = Clock::now();
    const CZorPtr<IZorRc> rc = server->Accept(10'000'000, flag.Get(), stream, nullptr);
    const double waited = MillisecondsSince(start);
    setter.join();
    EXPECT_EQ(FieldsOf(rc).error, ZorErrCancelled);
    EXPECT_FALSE(stream);
    EXPECT_LT(waited, 2000.0);
}

} // namespace
