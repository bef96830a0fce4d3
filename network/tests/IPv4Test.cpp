// Addresses: their text, order and hash, their fields, host lookups that need
// no name server, and the start-up count of the interfaces.
#include "network/Addressing/IPv4.h"
#include "network/Interface/IPv4Interface.h"
#include "network/Interface/Initialization.h"
#include "network/tests/NetTestSupport.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/System/Synchronization/BreakFlag.h"
#include "core/common/System/Synchronization/SocketHandle.h"
#include "platform/ErrorNumbers.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

using zor::platform::Ipv4Bytes;
using zor_net_test::FieldsOf;
using zor_net_test::MakeAddress;
using zor_net_test::NetTest;
using zor_net_test::TextOf;

// Renders each address of a lookup result as text, in list order; a null list gives an empty
// vector, so a failed lookup never matches an expected one-element list.
std::vector<std::string> Texts(IZorArray* list)
{
    std::vector<std::string> texts;
    for (uint64_t k = 0; list && k < list->GetCount(); ++k)
        texts.push_back(TextOf(ZorArrayGetAs<IZorScAddress>(list, k).Get()));
    return texts;
}

// NetTest fails a test that leaves a descriptor open when the fixture is destroyed, so every
// interface and address made here must be released by then.
class ScIPv4 : public NetTest {};

TEST_F(ScIPv4, MadeAddressesReadAsText)
{
    CZorPtr<IZorScInterface> sockets;
    ASSERT_FALSE(ZorScGetIPv4Interface(sockets));
    CZorPtr<IZorScAddress> any;
    sockets->MakeAddress(80, any);
    EXPECT_EQ(TextOf(any.Get()), "0.0.0.0:80");
    EXPECT_EQ(any->GetKind(), IZorScAddress::kKindIPv4);
    EXPECT_EQ(TextOf(MakeAddress({255, 255, 255, 255}, 65535).Get()), "255.255.255.255:65535");
}

TEST_F(ScIPv4, RecordHoldsFamilyPortAndAddressInSystemLayout)
{
    const auto address = MakeAddress({10, 1, 2, 3}, 0x1234);
    unsigned char bytes[16];
    std::memcpy(bytes, address->GetSockAddr(), sizeof bytes);
    // The record is a 16-byte sockaddr_in as laid out on a little-endian machine: family 2 in host
    // order, port 0x1234 in network order as 0x12, 0x34, the four address bytes, then eight zero
    // bytes of padding.
    const unsigned char expected[16] = {2, 0, 0x12, 0x34, 10, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(bytes, expected, sizeof bytes));
}

TEST_F(ScIPv4, AddressesOrderByBytesThenPort)
{
    struct Row {
        Ipv4Bytes a;
        uint16_t portA;
        Ipv4Bytes b;
        uint16_t portB;
        int64_t order;
    };
    const Row rows[] = {
        {{10, 0, 0, 1}, 80, {10, 0, 0, 1}, 81, -1},
        {{9, 255, 255, 255}, 80, {10, 0, 0, 0}, 80, -1},
        {{10, 0, 0, 2}, 1, {10, 0, 0, 1}, 65535, 1},
        // The port compares in host order, not as stored.
        {{10, 0, 0, 1}, 256, {10, 0, 0, 1}, 1, 1},
        {{10, 0, 0, 1}, 80, {10, 0, 0, 1}, 80, 0},
    };
    // Each row is compared both ways, so the order must change sign when the operands swap and
    // stay 0 for equal addresses; the streamed text names the failing row.
    for (const Row& row : rows) {
        const auto a = MakeAddress(row.a, row.portA);
        const auto b = MakeAddress(row.b, row.portB);
        EXPECT_EQ(ZorComparable::Compare(a->AsBase(), b->AsBase()), row.order) << TextOf(a.Get());
        EXPECT_EQ(ZorComparable::Compare(b->AsBase(), a->AsBase()), -row.order) << TextOf(a.Get());
    }
}

TEST_F(ScIPv4, HashFoldsBytesAndAddsThePortAsStored)
{
    const uint64_t h80 = MakeAddress({10, 0, 0, 1}, 80)->Hash();
    const uint64_t h81 = MakeAddress({10, 0, 0, 1}, 81)->Hash();
    // Ports 80 and 81 are stored as the bytes 0,80 and 0,81; read little-endian these are 20480
    // and 20736, hence the difference of 256.
    EXPECT_EQ(h81 - h80, 256u);
    // Port 80 is stored as the bytes 0, 80, read little-endian: 20480.
    const uint64_t folded = ((((CZorScIPv4Address::kClassId + 10) * 257 + 0) * 257 + 0) * 257 + 1) * 257;
    EXPECT_EQ(h80, folded + 20480);
}

TEST_F(ScIPv4, AnotherClassOrdersByClassIdWithATrace)
{
    const auto address = MakeAddress({1, 2, 3, 4}, 5);
    CZorPtr<IZorString> text = XZorString::Of(u"x");
    ZorTraceCapture capture;
    // The string is queried for its class-id interface; against a different class the result is
    // the unsigned order of the two class ids, and the mismatch leaves exactly one trace.
    const int64_t order = address->Compare(CZorPtr<IZorClassId>::Query(text).Get());
    EXPECT_EQ(order, ZorComparable::CompareUnsigned(CZorScIPv4Address::kClassId, CZorString::kClassId));
    EXPECT_EQ(capture.Count(), 1u);
}

TEST_F(ScIPv4, FieldsOfAnAddressOfNullAndOfAnotherObject)
{
    const ZorScIPv4AddressFields fields = XZorScIPv4AddressFields::Get(MakeAddress({192, 168, 1, 20}, 8080)->AsBase());
    EXPECT_EQ(fields.address, (std::array<uint8_t, 4>{192, 168, 1, 20}));
    EXPECT_EQ(fields.port, 8080);

    ZorTraceCapture capture;
    // A null object gives all-zero fields without a trace, while an object of another class gives
    // zero fields and one trace.
    const ZorScIPv4AddressFields none = XZorScIPv4AddressFields::Get(nullptr);
    EXPECT_EQ(none.address, (std::array<uint8_t, 4>{}));
    EXPECT_EQ(none.port, 0);
    EXPECT_EQ(capture.Count(), 0u);

    const CZorPtr<IZorBreakFlag> flag = ZorNew<CZorBreakFlag1>();
    const ZorScIPv4AddressFields other = XZorScIPv4AddressFields::Get(flag.Get());
    EXPECT_EQ(other.address, (std::array<uint8_t, 4>{}));
    EXPECT_EQ(other.port, 0);
    EXPECT_EQ(capture.Count(), 1u);
}

TEST_F(ScIPv4, NumericHostTextsGiveOneAddress)
{
    struct Row {
        const char16_t* host;
        const char* text;
    };
    // The forms the classic resolver takes for numbers.
    const Row rows[] = {
        {u"127.0.0.1", "127.0.0.1:80"},
        {u"10.1", "10.0.0.1:80"},
        {u"0x7f.1", "127.0.0.1:80"},
        {u"255.255.255.255", "255.255.255.255:80"},
    };
    CZorPtr<IZorScInterface> sockets;
    ASSERT_FALSE(ZorScGetIPv4Interface(sockets));
    for (const Row& row : rows) {
        CZorPtr<IZorArray> list;
        ASSERT_FALSE(sockets->EnumHostAddresses(row.host, 80, list));
        EXPECT_EQ(Texts(list.Get()), std::vector<std::string>{row.text});
    }
}

TEST_F(ScIPv4, NamesTheNameServiceRefusesFailWithTheName)
{
    CZorPtr<IZorScInterface> sockets;
    ASSERT_FALSE(ZorScGetIPv4Interface(sockets));
    // A malformed name and an empty one both fail as a socket failure with the host-not-found
    // extended code; the note carries the host text back and the list stays null.
    for (const char16_t* host : {u"bad..name", u""}) {
        CZorPtr<IZorArray> list;
        const auto fields = FieldsOf(sockets->EnumHostAddresses(host, 80, list));
        EXPECT_EQ(fields.error, ZorScErrSocketFailed);
        EXPECT_EQ(fields.ext, zor::platform::kErrHostNotFound);
        EXPECT_EQ(fields.note, zor::platform::Utf16ToUtf8(host));
        EXPECT_FALSE(list);
    }
}

TEST_F(ScIPv4, LiveInterfacesHoldOneStartUpBetweenThem)
{
    // Each live interface holds one start-up count, so the count must be 0 here, rises to 2 with
    // two interfaces and falls by one as each is released.
    ASSERT_EQ(XZorScInitialization::GetCount(), 0);
    CZorPtr<IZorScInterface> first;
    CZorPtr<IZorScInterface> second;
    ASSERT_FALSE(ZorScGetIPv4Interface(first));
    ASSERT_FALSE(ZorScGetIPv4Interface(second));
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_EQ(XZorScInitialization::GetCount(), 2);
    first.Reset();
    EXPECT_EQ(XZorScInitialization::GetCount(), 1);
    second.Reset();
    EXPECT_EQ(XZorScInitialization::GetCount(), 0);

    // Only the first start and the last stop reach the service.
    EXPECT_TRUE(XZorScInitialization::Start());
    // Start reports true only on the move from 0 to 1 and Stop only on the move from 1 to 0; the
    // balanced calls leave the count at 0 for the next test.
    EXPECT_FALSE(XZorScInitialization::Start());
    EXPECT_FALSE(XZorScInitialization::Stop());
    EXPECT_TRUE(XZorScInitialization::Stop());
}

} // namespace
