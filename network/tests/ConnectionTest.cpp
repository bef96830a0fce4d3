// Connections over loopback: refused and pending connects, the peer's close
// and reset, the waitables and the time stamps.
#include "network/Stream/Connection.h"
#include "network/tests/NetTestSupport.h"

#include "core/common/Object/Comparable.h"
#include "core/common/System/Synchronization/SocketHandle.h"
#include "core/common/System/Synchronization/WaitFor.h"
#include "platform/ErrorNumbers.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using zor_net_test::FieldsOf;
using zor_net_test::LoopbackPeer;
using zor_net_test::NetTest;

// How long the polling loops below keep trying before they hand back what they have, so a stream
// that never fails ends the test instead of hanging it.
constexpr std::chrono::seconds kPatience(5);

// Receives until the stream fails; loopback delivers a close or reset at
// once, the loop only covers a slow scheduler.
CZorPtr<IZorRc> ReceiveUntilFailure(IZorScStream& stream)
{
    // Each successful receive must have moved nothing, since the tests that call this never send
    // from the peer; after kPatience it returns null, which the caller's checks then report as a
    // missing failure.
    const auto start = std::chrono::steady_clock::now();
    char byte = 0;
    uint64_t count = 0;
    for (;;) {
        if (CZorPtr<IZorRc> rc = stream.Receive(&byte, 1, count))
            return rc;
        EXPECT_EQ(count, 0u);
        if (std::chrono::steady_clock::now() - start > kPatience)
            return nullptr;
        // A short sleep between polls, so the loop does not spin while the close or reset is still
        // on its way.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The peer is made before each test and ends with it, so one test's close or reset never reaches
// another test.
class ScConnection : public NetTest {
protected:
    LoopbackPeer peer_;
};

// The connect call itself succeeds against a port where nothing listens; the refusal only shows at
// the first receive, send or wait for writability, and each of the three is tried on a stream of
// its own.
TEST_F(ScConnection, RefusedConnectFailsAtTheFirstUseWithRefused)
{
    uint16_t port = 0;
    // A bound socket that keeps the port taken, so nothing else can start listening on it during
    // the test.
    const zor_test::Socket refusing = zor_test::BoundSocket(false, port);
    enum class Use { Receive, Send, WaitWritable };
    for (const Use use : {Use::Receive, Use::Send, Use::WaitWritable}) {
        CZorPtr<IZorScStream> stream;
        // Success here with a stream in hand: the refusal is not known yet.
        ASSERT_FALSE(peer_.Interface().Connect(nullptr, peer_.Address(port).Get(), stream));
        CZorPtr<IZorRc> rc;
        uint64_t count = 1;
        char byte = 'x';
        switch (use) {
        case Use::Receive:
            rc = ReceiveUntilFailure(*stream);
            // The refusal stays the answer once seen.
            {
                const auto again = FieldsOf(stream->Receive(&byte, 1, count));
                EXPECT_EQ(again.error, ZorScErrConnectionReset);
                EXPECT_EQ(again.ext, zor::platform::kErrConnectionRefused);
            }
            break;
        case Use::Send:
            // Sends are retried until one fails or kPatience runs out; count must still be 0
            // afterwards, since no byte can go out on a refused connection.
            for (auto start = std::chrono::steady_clock::now();
                 !rc && std::chrono::steady_clock::now() - start < kPatience;)
                rc = stream->Send(&byte, 1, count);
            EXPECT_EQ(count, 0u);
            break;
        case Use::WaitWritable: {
            CZorPtr<IZorWaitable> writable;
            ASSERT_FALSE(stream->GetWriteWaitable(writable));
            // Waits for the write waitable; on a refused connect the wait itself returns the
            // refusal as its error and signalled stays false.
            ZorWaitParams params{5'000'000, false, false, 0};
            rc = XZorWinWaitFor::Wait(params, writable.Get());
            EXPECT_FALSE(params.signalled);
            break;
        }
        }
        const auto fields = FieldsOf(rc);
        // Which of the two errors appears depends on where the refusal is met; the extended code
        // is the refusal for all three uses.
        EXPECT_TRUE(fields.error == ZorScErrConnectionReset || fields.error == ZorScErrSocketFailed)
            << static_cast<int>(use);
        EXPECT_EQ(fields.ext, zor::platform::kErrConnectionRefused) << static_cast<int>(use);
    }
}

TEST_F(ScConnection, ReceiveWhileTheConnectIsPendingMovesNothing)
{
    // A listener whose queue is full drops further handshakes, so a connect
    // to it stays pending for the second the first retry takes.
    uint16_t port = 0;
    const zor_test::Socket listener = zor_test::BoundSocket(false, port);
    // A backlog of 0 keeps the accept queue as short as the platform allows.
    ASSERT_EQ(::listen(listener.fd(), 0), 0);
    std::vector<zor_test::Socket> fillers;
    // Three pending connects fill the queue, so the stream's own connect is not taken up.
    for (int k = 0; k < 3; ++k)
        fillers.push_back(zor_test::ConnectNonBlocking(port));

    CZorPtr<IZorScStream> stream;
    ASSERT_FALSE(peer_.Interface().Connect(nullptr, peer_.Address(port).Get(), stream));
    char buffer[4];
    uint64_t count = 9;
    // A receive on a connect still in progress succeeds and moves nothing; it does not fail.
    EXPECT_FALSE(stream->Receive(buffer, sizeof buffer, count));
    EXPECT_EQ(count, 0u);
    CZorPtr<IZorWaitable> writable;
    ASSERT_FALSE(stream->GetWriteWaitable(writable));
    // A wait of zero only polls: writability not yet signalled means the connect is still pending.
    ZorWaitParams params{0, false, false, 0};
    EXPECT_FALSE(XZorWinWaitFor::Wait(params, writable.Get()));
    EXPECT_FALSE(params.signalled) << "the connect went through after all";
}

TEST_F(ScConnection, BytesMoveBothWays)
{
    const CZorPtr<IZorScStream> stream = peer_.Connect();
    uint64_t count = 0;
    ASSERT_FALSE(stream->Send("ping", 4, count));
    EXPECT_EQ(count, 4u);
    char received[8] = {};
    // The peer reads the raw socket directly, so the four bytes are checked as they went out on
    // the wire.
    ASSERT_EQ(::recv(peer_.PeerFd(), received, sizeof received, 0), 4);
    EXPECT_STREQ(received, "ping");

    // Nothing there yet, and nothing asked for: success without bytes.
    char buffer[8] = {};
    EXPECT_FALSE(stream->Receive(buffer, sizeof buffer, count));
    EXPECT_EQ(count, 0u);
    peer_.SendFromPeer("pong", 4);
    CZorPtr<IZorWaitable> readable;
    ASSERT_FALSE(stream->GetReadWaitable(readable));
    // Waits until the peer's "pong" is readable, so the receives below find it already there.
    ZorWaitParams params{5'000'000, false, false, 0};
    ASSERT_FALSE(XZorWinWaitFor::Wait(params, readable.Get()));
    EXPECT_TRUE(params.signalled);
    // A zero-length receive moves nothing even with bytes waiting, and leaves all four for the
    // next receive.
    EXPECT_FALSE(stream->Receive(buffer, 0, count));
    EXPECT_EQ(count, 0u);
    ASSERT_FALSE(stream->Receive(buffer, sizeof buffer, count));
    EXPECT_EQ(count, 4u);
    EXPECT_STREQ(buffer, "pong");
}

// A clean close and a reset both end the connection as ZorScErrConnectionReset; only the extended
// code tells them apart, 0 for the close and the platform's reset number for the reset.
TEST_F(ScConnection, PeerCloseAndResetEndTheConnection)
{
    struct Row {
        bool reset;
        uint64_t ext;
    };
    for (const Row row : {Row{false, 0}, Row{true, zor::platform::kErrConnectionReset}}) {
        const CZorPtr<IZorScStream> stream = peer_.Connect();
        if (row.reset)
            peer_.ResetPeer();
        else
            peer_.ClosePeer();
        const auto fields = FieldsOf(ReceiveUntilFailure(*stream));
        EXPECT_EQ(fields.error, ZorScErrConnectionReset) << row.reset;
        EXPECT_EQ(fields.ext, row.ext) << row.reset;
    }
}

TEST_F(ScConnection, SendingToAResetPeerFailsWithoutASignal)
{
    const CZorPtr<IZorScStream> stream = peer_.Connect();
    // The receive loop makes sure the reset has reached the stream before the sends start.
    peer_.ResetPeer();
    (void)ReceiveUntilFailure(*stream);
    // The first send after the reset meets the socket's error, later ones a
    // connection that is gone; both are the reset, and the process lives on.
    for (int k = 0; k < 2; ++k) {
        uint64_t count = 7;
        const auto fields = FieldsOf(stream->Send("x", 1, count));
        EXPECT_EQ(fields.error, ZorScErrConnectionReset);
        EXPECT_EQ(fields.ext, zor::platform::kErrConnectionReset);
        EXPECT_EQ(count, 0u);
    }
}

// The read waitable is made once and handed out again until Shutdown; the write waitable is the
// stream itself, waiting for writability, and both wait on the stream's socket.
TEST_F(ScConnection, ReadWaitableIsKeptUntilShutdown)
{
    const CZorPtr<IZorScStream> stream = peer_.Connect();
    CZorPtr<IZorWaitable> first;
    CZorPtr<IZorWaitable> second;
    ASSERT_FALSE(stream->GetReadWaitable(first));
    ASSERT_FALSE(stream->GetReadWaitable(second));
    EXPECT_EQ(first.Get(), second.Get());
    const auto readable = CZorPtr<IZorScWaitableHandle>::Query(first);
    ASSERT_TRUE(readable);
    EXPECT_EQ(readable->GetWaitMode(), IZorScWaitableHandle::kWaitReadable);

    CZorPtr<IZorWaitable> writable;
    ASSERT_FALSE(stream->GetWriteWaitable(writable));
    // IsSame compares the objects behind the two interfaces, not the interface pointers.
    EXPECT_TRUE(ZorComparable::IsSame(writable.Get(), stream.Get()));
    EXPECT_EQ(CZorPtr<IZorScWaitableHandle>::Query(writable)->GetWaitMode(), IZorScWaitableHandle::kWaitWritable);
    EXPECT_EQ(readable->GetSocket(), CZorPtr<IZorScHandle>::Query(stream)->GetSocket());

    EXPECT_EQ(stream->Shutdown(), 0);
    CZorPtr<IZorWaitable> third;
    ASSERT_FALSE(stream->GetReadWaitable(third));
    // Shutdown drops the kept read waitable, so the next request makes a new one.
    EXPECT_NE(third.Get(), first.Get());
    // After our shutdown the connection is over both ways.
    uint64_t count = 0;
    EXPECT_EQ(FieldsOf(ReceiveUntilFailure(*stream)).error, ZorScErrConnectionReset);
    EXPECT_EQ(FieldsOf(stream->Send("x", 1, count)).error, ZorScErrConnectionReset);
}

// Both stamps count from the connect until a transfer moves bytes: after 30 ms both are at least
// 20 ms; a one-byte send resets the send stamp, while a receive that moves nothing leaves the
// receive stamp where it was.
TEST_F(ScConnection, TimeStampsFollowTheLastTransferThatMovedBytes)
{
    const CZorPtr<IZorScStream> stream = peer_.Connect();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    uint64_t sinceSend = 0;
    uint64_t sinceReceive = 0;
    stream->GetMicrosecondsSinceSend(sinceSend);
    stream->GetMicrosecondsSinceReceive(sinceReceive);
    EXPECT_GE(sinceSend, 20'000u);
    EXPECT_GE(sinceReceive, 20'000u);
    // A whole number of milliseconds: the stamp is kept at millisecond resolution.
    EXPECT_EQ(sinceSend % 1000, 0u);

    uint64_t count = 0;
    ASSERT_FALSE(stream->Send("x", 1, count));
    ASSERT_EQ(count, 1u);
    char byte = 0;
    ASSERT_FALSE(stream->Receive(&byte, 1, count));
    ASSERT_EQ(count, 0u);
    stream->GetMicrosecondsSinceSend(sinceSend);
    stream->GetMicrosecondsSinceReceive(sinceReceive);
    EXPECT_LT(sinceSend, 20'000u);
    EXPECT_GE(sinceReceive, 20'000u);
}

// Each failed open leaves exactly one trace: the count rises to 1 after the null remote and to 2
// after the refused bind.
TEST_F(ScConnection, OpenFailures)
{
    // A remote that is no IPv4 address and a refused bind are both traced.
    ZorTraceCapture capture;
    CZorPtr<IZorScStream> stream;
    // A null remote fails as an invalid call and leaves the out stream empty.
    EXPECT_EQ(FieldsOf(peer_.Interface().Connect(nullptr, nullptr, stream)).error, ZorErrInvalidCall);
    EXPECT_FALSE(stream);
    EXPECT_EQ(capture.Count(), 1u);

    // Binding to the port the peer listens on is refused, naming the address.
    const CZorPtr<IZorScAddress> taken = peer_.Address(peer_.Port());
    // The peer's listening address serves as both local and remote, so the bind to it fails, and
    // the note names the address and port that were refused.
    const auto fields = FieldsOf(peer_.Interface().Connect(taken.Get(), taken.Get(), stream));
    EXPECT_EQ(fields.error, ZorErrSystemCall);
    EXPECT_EQ(fields.note, "127.0.0.1:" + std::to_string(peer_.Port()));
    EXPECT_FALSE(stream);
    EXPECT_EQ(capture.Count(), 2u);
}

} // namespace
