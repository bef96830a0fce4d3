/*
 * Converts between four address bytes plus a host-order port and the system's sockaddr_in, and
 * between those bytes and dotted text, using the socket library's byte-order and text routines.
 */
#include "platform/Net/Ipv4Address.h"

#include <arpa/inet.h>
#include <cstring>

namespace zor::platform {

Ipv4Record MakeIpv4Record(const Ipv4Bytes& address, std::uint16_t port) noexcept
{
    Ipv4Record record{};
    record.sin_family = AF_INET;
    record.sin_port = htons(port);
    // The bytes are copied as they stand, already in network order; only the port needs htons.
    std::memcpy(&record.sin_addr, address.data(), address.size());
    return record;
}

Ipv4Bytes Ipv4RecordAddress(const Ipv4Record& record) noexcept
{
    Ipv4Bytes address{};
    std::memcpy(address.data(), &record.sin_addr, address.size());
    return address;
}

std::uint16_t Ipv4RecordPort(const Ipv4Record& record) noexcept { return ntohs(record.sin_port); }

bool ParseDottedIpv4(const char* text, Ipv4Bytes& address) noexcept
{
    in_addr parsed{};
    // A null text is refused before inet_aton, which answers 0 for text it cannot read.
    if (!text || ::inet_aton(text, &parsed) == 0)
        return false;
    std::memcpy(address.data(), &parsed, address.size());
    return true;
}

std::string FormatDottedIpv4(const Ipv4Bytes& address)
{
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, address.data(), text, sizeof text);
    return text;
}

} // namespace zor::platform
