/*
 * Implements CZorScIPv4Address over a platform IPv4 record, with its text form, ordering and hash,
 * and XZorScIPv4EnumHostAddresses, which turns a host into an array of such addresses. FromText
 * converts UTF-16 text to ANSI and passes it to FromName. FromName takes a dotted literal directly
 * and otherwise resolves the name. FromLocalHost resolves the machine's own host name through
 * FromName. Addresses order by their four bytes first and their port after.
 */
#include "network/Addressing/IPv4.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/System/Synchronization/SocketHandle.h"
#include "platform/Net/Resolver.h"
#include "platform/Text/CodePage.h"

#include <string>
#include <vector>

namespace {

using zor::platform::Ipv4Bytes;

// The port's two bytes as the record stores them (network order).
std::array<uint8_t, 2> StoredPort(const zor::platform::Ipv4Record& record) noexcept
{
    const uint16_t port = zor::platform::Ipv4RecordPort(record);
    // High byte first: port 8080 (0x1F90) gives {0x1F, 0x90}.
    return {static_cast<uint8_t>(port >> 8), static_cast<uint8_t>(port)};
}

} // namespace

CZorScIPv4Address::CZorScIPv4Address(const Ipv4Bytes& address, uint16_t port) noexcept
    : record_(zor::platform::MakeIpv4Record(address, port))
{
}

void CZorScIPv4Address::ToText(CZorPtr<IZorString>& out)
{
    // The text is the dotted address, a colon, then the port in decimal.
    const std::string dotted = zor::platform::FormatDottedIpv4(zor::platform::Ipv4RecordAddress(record_));
    XZorString::Builder text;
    XZorString::FromMultiByte(text, dotted.c_str());
    XZorString::AppendNonNull(text, u":");
    XZorString::AppendUnsigned(text, zor::platform::Ipv4RecordPort(record_), 0);
    XZorString::Freeze(text, out);
}

int64_t CZorScIPv4Address::Compare(IZorClassId* other)
{
    const auto id = CZorPtr<IZorClassId>::Query(other);
    if (!id || id->GetClassId() != kClassId) {
        ZOR_TRACE();
        // Objects of other classes are ordered by class id.
        return ZorComparable::CompareClassIds(AsBase(), other);
    }
    auto* that = static_cast<CZorScIPv4Address*>(CZorObject::FromClassId(id.Get()));
    const Ipv4Bytes mine = zor::platform::Ipv4RecordAddress(record_);
    const Ipv4Bytes theirs = zor::platform::Ipv4RecordAddress(that->record_);
    // Bytes compare as unsigned in order, and the first difference decides; the ports are compared
    // only when all four bytes match.
    for (size_t k = 0; k < mine.size(); ++k) {
        if (const int64_t order = ZorComparable::CompareUnsigned(mine[k], theirs[k]))
            return order;
    }
    return ZorComparable::CompareUnsigned(zor::platform::Ipv4RecordPort(record_),
                                          zor::platform::Ipv4RecordPort(that->record_));
}

uint64_t CZorScIPv4Address::Hash()
{
    uint64_t hash = kClassId;
    for (const uint8_t byte : zor::platform::Ipv4RecordAddress(record_))
        hash = (hash + byte) * 257;
    const std::array<uint8_t, 2> port = StoredPort(record_);
    // The port's first stored byte is added as it is, and the second is shifted left by 8.
    return hash + port[0] + (uint64_t{port[1]} << 8);
}

ZorScIPv4AddressFields XZorScIPv4AddressFields::Get(IZorBase* address)
{
    // A null address gives empty fields without a trace; an address that is not IPv4 is traced.
    if (!address)
        return {};
    const auto ipv4 = CZorPtr<IZorScIPv4Address>::Query(address);
    if (!ipv4) {
        ZOR_TRACE();
        return {};
    }
    const zor::platform::Ipv4Record& record = *ipv4->GetSockAddr();
    return {zor::platform::Ipv4RecordAddress(record), zor::platform::Ipv4RecordPort(record)};
}

CZorPtr<IZorRc> XZorScIPv4EnumHostAddresses::FromText(const char16_t* host, uint16_t port, CZorPtr<IZorArray>& out)
{
    if (!host)
        ZOR_TRACE();
    // A null host is traced above and treated as empty text.
    const std::string bytes = zor::platform::Utf16ToAnsi(host ? std::u16string_view(host) : std::u16string_view());
    return FromName(bytes.c_str(), port, out);
}

CZorPtr<IZorRc> XZorScIPv4EnumHostAddresses::FromName(const char* host, uint16_t port, CZorPtr<IZorArray>& out)
{
    // out is cleared first, so any failure leaves it null.
    out.Reset();
    XZorArray::Builder list;
    Ipv4Bytes dotted{};
    // A dotted literal becomes a single address without going to the resolver.
    if (zor::platform::ParseDottedIpv4(host, dotted)) {
        XZorArray::NewSized(list, 1);
        list->Set(0, ZorNew<CZorScIPv4Address>(dotted, port)->AsBase());
        XZorArray::Freeze(list, out);
        return nullptr;
    }

    std::vector<Ipv4Bytes> addresses;
    // A resolver error becomes the extended code, with the host name attached as a note.
    if (const uint64_t error = zor::platform::ResolveIpv4(host, addresses)) {
        const std::u16string note = zor::platform::AnsiToUtf16(host ? host : "");
        return ZorRcNew(ZOR_SITE("IPv4.cpp:FromName:Resolve"), ZorScErrSocketFailed, error, note.c_str());
    }
    // A resolution that reports no error and no addresses gives an empty array, not a failure.
    XZorArray::NewSized(list, addresses.size());
    for (size_t k = 0; k < addresses.size(); ++k)
        list->Set(k, ZorNew<CZorScIPv4Address>(addresses[k], port)->AsBase());
    XZorArray::Freeze(list, out);
    return nullptr;
}

CZorPtr<IZorRc> XZorScIPv4EnumHostAddresses::FromLocalHost(uint16_t port, CZorPtr<IZorArray>& out)
{
    out.Reset();
    std::string name;
    // A failure to read the host name comes back as a socket failure carrying the platform's
    // error.
    if (const uint64_t error = zor::platform::LocalHostName(name))
        return ZorRcNew(ZOR_SITE("IPv4.cpp:FromLocalHost:HostName"), ZorScErrSocketFailed, error);
    return FromName(name.c_str(), port, out);
}
