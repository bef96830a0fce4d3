// Blocking reads and writes over loopback: minimum counts, stalls against the
// time-out, a peer that trickles, and the break flag.
#include "network/Stream/BlockingStream.h"
#include "network/tests/NetTestSupport.h"

#include "core/common/System/Synchronization/BreakFlag.h"
#include "core/common/System/Synchronization/SocketHandle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using zor_net_test::FieldsOf;
using zor_net_test::LoopbackPeer;
using zor_net_test::MillisecondsSince;
using zor_net_test::NetTest;

using Clock = std::chrono::steady_clock;

// Time-outs are in microseconds, so this is 30 s: long enough that a test using it ends through
// bytes, a close or the break flag, never through the time-out.
constexpr int64_t kLongTimeOut = 30'000'000;
// 200 ms, the stall time-out that the tests which do wait it out measure against, as the 195 ms
// lower bound further down shows.
constexpr int64_t kShortTimeOut = 200'000;

// Each test gets its own loopback peer, so bytes sent or a close made in one test never reach
// another test's stream.
class ScBlockingStream : public NetTest {
protected:
    // Connects a fresh stream to peer_ and wraps it in a blocking stream with the given time-out;
    // a break flag passed here is the one the stream's IsSet and Set act on.
    CZorPtr<IZorScBlockingStream> Open(int64_t timeout, IZorBase* breakFlag = nullptr)
    {
        const CZorPtr<IZorScStream> connection = peer_.Connect();
        return ZorNew<CZorScBlockingStream>(connection.Get(), timeout, breakFlag);
    }

    LoopbackPeer peer_;
};

// With a minimum of zero the read returns after one receive even though the peer sent nothing;
// count starts at 9 so the check shows Read wrote 0 into it, well within a second rather than
// after 30 s.
TEST_F(ScBlockingStream, MinimumZeroReturnsAfterOneReceive)
{
    const auto stream = Open(kLongTimeOut);
    char buffer[16];
    uint64_t count = 9;
    const Clock::time_point start = Clock::now();
    ASSERT_FALSE(stream->Read(buffer, sizeof buffer, 0, count));
    EXPECT_EQ(count, 0u);
    EXPECT_LT(MillisecondsSince(start), 1000.0);
}

// A minimum of one blocks until the peer's bytes arrive 50 ms later; count may be 1, 2 or 3
// because the three bytes can arrive split, and whatever arrived must be the start of "abc".
TEST_F(ScBlockingStream, MinimumOneReturnsAsSoonAsBytesArrive)
{
    const auto stream = Open(kLongTimeOut);
    std::thread sender([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        peer_.SendFromPeer("abc", 3);
    });
    char buffer[4096] = {};
    uint64_t count = 0;
    const Clock::time_point start = Clock::now();
    // Read's result is kept and checked only after the sender is joined, so a failed assertion
    // never leaves the thread running.
    const CZorPtr<IZorRc> rc = stream->Read(buffer, sizeof buffer, 1, count);
    const double waited = MillisecondsSince(start);
    sender.join();
    ASSERT_FALSE(rc);
    EXPECT_GE(count, 1u);
    EXPECT_LE(count, 3u);
    EXPECT_EQ(std::string(buffer, count), std::string("abc", count));
    EXPECT_LT(waited, 5000.0);
}

// A peer that never sends makes a minimum-one read fail as a reset connection with extended code
// 0, and only once the 200 ms time-out has passed.
TEST_F(ScBlockingStream, SilentPeerFailsAfterTheTimeOut)
{
    const auto stream = Open(kShortTimeOut);
    char buffer[16];
    uint64_t count = 9;
    const Clock::time_point start = Clock::now();
    const auto fields = FieldsOf(stream->Read(buffer, sizeof buffer, 1, count));
    const double waited = MillisecondsSince(start);
    EXPECT_EQ(fields.error, ZorScErrConnectionReset);
    EXPECT_EQ(fields.ext, 0u);
    EXPECT_EQ(count, 0u);
    // The deadline counts whole milliseconds of the tick count.
    EXPECT_GE(waited, 195.0);
    EXPECT_LT(waited, 5000.0);
}

// The eight bytes come 40 ms apart, each gap under the 200 ms time-out, so the read runs to its
// minimum of eight bytes even though the whole takes about 320 ms.
TEST_F(ScBlockingStream, TricklingPeerKeepsTheReadGoing)
{
    const auto stream = Open(kShortTimeOut);
    const std::string sent = "trickles";
    std::thread sender([&] {
        for (const char byte : sent) {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            peer_.SendFromPeer(&byte, 1);
        }
    });
    char buffer[16] = {};
    uint64_t count = 0;
    const Clock::time_point start = Clock::now();
    // The minimum is the full length of "trickles", so Read cannot return before the last byte
    // arrives.
    const CZorPtr<IZorRc> rc = stream->Read(buffer, sizeof buffer, sent.size(), count);
    const double waited = MillisecondsSince(start);
    sender.join();
    ASSERT_FALSE(rc) << FieldsOf(rc).ext;
    EXPECT_EQ(std::string(buffer, count), sent);
    // Longer than one time-out in all: each byte started the count anew.
    EXPECT_GT(waited, static_cast<double>(kShortTimeOut) / 1000);
}

// A flag set from another thread after 50 ms ends a read blocked on a silent peer with
// ZorErrCancelled and no bytes counted, and the stream then reports itself set.
TEST_F(ScBlockingStream, BreakFlagEndsABlockedRead)
{
    const CZorPtr<IZorBreakFlag> flag = ZorNew<CZorBreakFlag1>();
    const auto stream = Open(kLongTimeOut, flag.Get());
    EXPECT_FALSE(stream->IsSet());
    std::thread breaker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        flag->Set();
    });
    char buffer[16];
    uint64_t count = 9;
    const Clock::time_point start = Clock::now();
    const CZorPtr<IZorRc> rc = stream->Read(buffer, sizeof buffer, 1, count);
    const double waited = MillisecondsSince(start);
    breaker.join();
    EXPECT_EQ(FieldsOf(rc).error, ZorErrCancelled);
    EXPECT_EQ(count, 0u);
    EXPECT_LT(waited, 5000.0);
    EXPECT_TRUE(stream->IsSet());

    // A set flag stops the next transfer before it moves anything.
    peer_.SendFromPeer("x", 1);
    EXPECT_EQ(FieldsOf(stream->Read(buffer, sizeof buffer, 0, count)).error, ZorErrCancelled);
    EXPECT_EQ(FieldsOf(stream->Write("y", 1)).error, ZorErrCancelled);
}

// Set on a stream sets the flag it was opened with; a stream opened without a flag ignores Set and
// stays unset.
TEST_F(ScBlockingStream, SetReachesTheHeldFlagOnly)
{
    const CZorPtr<IZorBreakFlag> flag = ZorNew<CZorBreakFlag1>();
    const auto flagged = Open(kLongTimeOut, flag.Get());
    flagged->Set();
    EXPECT_TRUE(flag->IsSet());

    const auto unflagged = Open(kLongTimeOut);
    unflagged->Set();
    EXPECT_FALSE(unflagged->IsSet());
}

// A stream that never has bytes, and counts how often a wait was prepared.
class CSilentStream final : public CZorBaseImpl<CZorObject, IZorScStream> {
public:
    // Every receive succeeds with zero bytes, so the blocking stream sees a stall each time it
    // tries.
    CZorPtr<IZorRc> Receive(void*, uint64_t, uint64_t& count) override
    {
        count = 0;
        return nullptr;
    }
    CZorPtr<IZorRc> Send(const void*, uint64_t, uint64_t& count) override
    {
        count = 0;
        return nullptr;
    }
    void GetMicrosecondsSinceSend(uint64_t& out) override { out = 0; }
    void GetMicrosecondsSinceReceive(uint64_t& out) override { out = 0; }
    // Counts each time a waitable is asked for and hands back none; the test below expects the
    // count to stay zero.
    CZorPtr<IZorRc> GetReadWaitable(CZorPtr<IZorWaitable>& out) override
    {
        ++waitables;
        out.Reset();
        return nullptr;
    }
    // Writes share the read counter, so a wait prepared for either direction shows in the one
    // field.
    CZorPtr<IZorRc> GetWriteWaitable(CZorPtr<IZorWaitable>& out) override { return GetReadWaitable(out); }
    int Shutdown() override { return 0; }
    uint64_t GetClassId() override { return 0x51e47; }

    // Public so the test can read it after the streams are done.
    int waitables = 0;
};

// 999 µs is below one whole millisecond and so fails as 0 and -5000 do: read and write each fail
// as a reset at the first stall, before any waitable is asked for.
TEST_F(ScBlockingStream, TimeOutBelowAMillisecondFailsAtTheFirstStallWithoutWaiting)
{
    const auto silent = ZorNew<CSilentStream>();
    for (const int64_t timeout : {999, 0, -5000}) {
        // All three blocking streams wrap the same silent stream, so the final check covers every
        // time-out in the list.
        const auto stream = ZorNew<CZorScBlockingStream>(silent->AsBase(), timeout, nullptr);
        char buffer[4];
        uint64_t count = 0;
        const auto read = FieldsOf(stream->Read(buffer, sizeof buffer, 1, count));
        EXPECT_EQ(read.error, ZorScErrConnectionReset) << timeout;
        EXPECT_EQ(read.ext, 0u) << timeout;
        EXPECT_EQ(FieldsOf(stream->Write("x", 1)).error, ZorScErrConnectionReset) << timeout;
    }
    EXPECT_EQ(silent->waitables, 0);
}

TEST_F(ScBlockingStream, WriteSendsEveryByteThroughAFullSocket)
{
    const auto stream = Open(kLongTimeOut);
    // More than the socket buffers hold, so the write has to wait for room.
    std::vector<char> data(16 << 20);
    for (size_t k = 0; k < data.size(); ++k)
        data[k] = static_cast<char>(k * 7 + k / 4093);
    std::vector<char> received;
    // Drains the peer's end in 64 KiB pieces until all bytes are in or recv reports a close or
    // error; without this reader the write would stall out instead of finishing.
    std::thread reader([&] {
        std::vector<char> piece(1 << 16);
        while (received.size() < data.size()) {
            const ssize_t n = ::recv(peer_.PeerFd(), piece.data(), piece.size(), 0);
            if (n <= 0)
                break;
            received.insert(received.end(), piece.begin(), piece.begin() + n);
        }
    });
    const CZorPtr<IZorRc> rc = stream->Write(data.data(), data.size());
    reader.join();
    ASSERT_FALSE(rc);
    EXPECT_TRUE(received == data);
}

// 64 MiB to a peer that never reads fills the socket buffers; once no room appears for 200 ms the
// write fails as a reset with extended code 0.
TEST_F(ScBlockingStream, WriteToAPeerThatNeverReadsStallsOut)
{
    const auto stream = Open(kShortTimeOut);
    const std::vector<char> data(64 << 20, 'z');
    const auto fields = FieldsOf(stream->Write(data.data(), data.size()));
    EXPECT_EQ(fields.error, ZorScErrConnectionReset);
    EXPECT_EQ(fields.ext, 0u);
}

// The peer sends two bytes and closes, short of the minimum of four: the read fails as a reset and
// reports a count of 0, although the two bytes are already in the buffer.
TEST_F(ScBlockingStream, ReadEndsWhenThePeerClosesShort)
{
    const auto stream = Open(kLongTimeOut);
    peer_.SendFromPeer("ab", 2);
    peer_.ClosePeer();
    char buffer[8];
    uint64_t count = 9;
    const auto fields = FieldsOf(stream->Read(buffer, sizeof buffer, 4, count));
    EXPECT_EQ(fields.error, ZorScErrConnectionReset);
    EXPECT_EQ(fields.ext, 0u);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(std::string(buffer, 2), "ab");
}

} // namespace
