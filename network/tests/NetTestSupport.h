// What the socket-layer tests share: the fields of a failure, a fixture that
// checks no object and no descriptor outlives a test, and a loopback peer
// that the test drives through plain sockets.
#pragma once

#include "core/common/ReturnCode/ReturnCode.h"
#include "testing/LeakCheck.h"
#include "network/Interface/IPv4Interface.h"
#include "platform/Text/CodePage.h"
#include "testing/LoopbackSockets.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/socket.h>

namespace zor_net_test {

struct RcFields {
    uint64_t error = 0;
    uint64_t ext = 0;
    std::string note;
};

// The fields of a first-hand code; a passed-on one has no fields of its own.
inline RcFields FieldsOf(const CZorPtr<IZorRc>& rc)
{
    const auto fields = CZorPtr<IZorRcEx>::Query(rc);
    if (!fields) {
        ADD_FAILURE() << (rc ? "not first-hand: " + zor::platform::Utf16ToUtf8(ZorRcText(rc.Get())) : "succeeded");
        return {};
    }
    CZorPtr<IZorString> note;
    fields->GetNote(note);
    return {fields->GetErrorId(), fields->GetExtCode(), zor::platform::Utf16ToUtf8(XZorString::View(note))};
}

// The innermost code's error id and extended code, through any stack: a
// chain's text starts with "Id:<hex>;" and, unless it is 0, "Ext:<hex>;".
inline RcFields InnerFieldsOf(const CZorPtr<IZorRc>& rc)
{
    if (!rc) {
        ADD_FAILURE() << "succeeded";
        return {};
    }
    const std::string text = zor::platform::Utf16ToUtf8(ZorRcText(rc.Get()));
    const std::string first = text.substr(0, text.find("/From:"));
    RcFields fields{rc->GetErrorId(), 0, {}};
    if (const size_t at = first.find("Ext:"); at != std::string::npos)
        fields.ext = std::stoull(first.substr(at + 4), nullptr, 16);
    return fields;
}

inline CZorPtr<CZorScIPv4Address> MakeAddress(zor::platform::Ipv4Bytes bytes, uint16_t port)
{
    return ZorNew<CZorScIPv4Address>(bytes, port);
}

inline std::string TextOf(IZorScAddress* address)
{
    CZorPtr<IZorString> text;
    address->ToText(text);
    return zor::platform::Utf16ToUtf8(XZorString::View(text));
}

inline int OpenDescriptorCount()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// Fails a test that leaves a descriptor open; checked after the fixture's
// members are gone.
class DescriptorChecked : public ::testing::Test {
protected:
    ~DescriptorChecked() override { EXPECT_EQ(OpenDescriptorCount(), openAtStart_) << "descriptors left open"; }

private:
    const int openAtStart_ = OpenDescriptorCount();
};

using NetTest = ZorLeakChecked<DescriptorChecked>;

inline double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A listening loopback port and, once Connect ran, our connection to it and
// the peer's accepted end.
class LoopbackPeer {
public:
    LoopbackPeer() : listener_(zor_test::BoundSocket(true, port_))
    {
        EXPECT_FALSE(ZorScGetIPv4Interface(interface_));
    }

    uint16_t Port() const { return port_; }
    IZorScInterface& Interface() { return *interface_; }

    CZorPtr<IZorScAddress> Address(uint16_t port) const { return MakeAddress({127, 0, 0, 1}, port); }

    // Opens our connection and accepts it on the peer's side.
    CZorPtr<IZorScStream> Connect()
    {
        CZorPtr<IZorScStream> stream;
        EXPECT_FALSE(interface_->Connect(nullptr, Address(port_).Get(), stream));
        peer_ = zor_test::Socket(::accept(listener_.fd(), nullptr, nullptr));
        EXPECT_GE(peer_.fd(), 0);
        return stream;
    }

    int PeerFd() const { return peer_.fd(); }
    void SendFromPeer(const char* bytes, size_t size)
    {
        ASSERT_EQ(::send(peer_.fd(), bytes, size, MSG_NOSIGNAL), static_cast<ssize_t>(size));
    }
    void ClosePeer() { peer_.Close(); }
    // Closing with linger 0 resets the connection.
    void ResetPeer()
    {
        const linger abort{1, 0};
        ASSERT_EQ(::setsockopt(peer_.fd(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort), 0);
        peer_.Close();
    }

private:
    uint16_t port_ = 0;
    zor_test::Socket listener_;
    zor_test::Socket peer_;
    CZorPtr<IZorScInterface> interface_;
};

} // namespace zor_net_test
