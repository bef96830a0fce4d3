// IPv4 socket addresses: the address object with its text, order and hash,
// the reading of its fields, and the addresses of a host or of this machine.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/String.h"
#include "platform/Net/Ipv4Address.h"

#include <array>
#include <cstdint>

struct IZorScAddress : IZorBase {
    ZOR_INTERFACE(IZorScAddress, IZorBase, 0x74eccc86b1478de2)

    static constexpr uint32_t kKindIPv4 = 1;

    // "a.b.c.d:port".
    virtual void ToText(CZorPtr<IZorString>& out) = 0;
    virtual uint32_t GetKind() = 0;
};

struct IZorScIPv4Address : IZorScAddress {
    ZOR_INTERFACE(IZorScIPv4Address, IZorScAddress, 0x05b18f6639a16208)

    // The system's 16-byte record, valid while the address lives. Addresses
    // are shared between threads once handed out: nobody writes through it.
    virtual zor::platform::Ipv4Record* GetSockAddr() = 0;
};

class CZorScIPv4Address final : public CZorBaseImpl<CZorObject, IZorScIPv4Address> {
public:
    static constexpr uint64_t kClassId = 0xf9d978546817cd53;

    // Port in host order.
    CZorScIPv4Address(const zor::platform::Ipv4Bytes& address, uint16_t port) noexcept;
    explicit CZorScIPv4Address(const zor::platform::Ipv4Record& record) noexcept : record_(record) {}

    void ToText(CZorPtr<IZorString>& out) override;
    uint32_t GetKind() override { return kKindIPv4; }
    zor::platform::Ipv4Record* GetSockAddr() override { return &record_; }
    uint64_t GetClassId() override { return kClassId; }
    // The address bytes from the left as unsigned values, then the port.
    int64_t Compare(IZorClassId* other) override;
    // Folds the class id with each address byte by 257 and adds the port as
    // stored, its two bytes read little-endian (port 80 adds 20480).
    uint64_t Hash() override;

private:
    ~CZorScIPv4Address() override = default;

    zor::platform::Ipv4Record record_;
};

struct ZorScIPv4AddressFields {
    // Network order: a.b.c.d from the left.
    std::array<uint8_t, 4> address{};
    // Host order.
    uint16_t port = 0;
};

struct XZorScIPv4AddressFields {
    // Zeros for null, and (traced) for an address of another kind.
    static ZorScIPv4AddressFields Get(IZorBase* address);
};

// Address lists are arrays of IZorScAddress in the name service's order; a
// failed lookup is ZorScErrSocketFailed with the name service's error
// (11001 no such host, 11002 try again, 11003 other) and the host as note.
struct XZorScIPv4EnumHostAddresses {
    // The host text in the ANSI code page, then FromName. A null host is
    // traced and looked up as the empty name.
    [[nodiscard]] static CZorPtr<IZorRc> FromText(const char16_t* host, uint16_t port, CZorPtr<IZorArray>& out);
    // Dotted text never reaches the name service: it is the one address.
    [[nodiscard]] static CZorPtr<IZorRc> FromName(const char* host, uint16_t port, CZorPtr<IZorArray>& out);
    // The addresses of this machine's host name.
    [[nodiscard]] static CZorPtr<IZorRc> FromLocalHost(uint16_t port, CZorPtr<IZorArray>& out);
};
