// IPv4 socket addresses as the system lays them out, and their dotted text.
#pragma once

#include <array>
#include <cstdint>
#include <netinet/in.h>
#include <string>

namespace zor::platform {

// The system's 16-byte record: family 2 (little-endian), the port and the four
// address bytes in network order, then eight zero bytes.
using Ipv4Record = ::sockaddr_in;
static_assert(sizeof(Ipv4Record) == 16);

using Ipv4Bytes = std::array<std::uint8_t, 4>;

// Port in host order.
Ipv4Record MakeIpv4Record(const Ipv4Bytes& address, std::uint16_t port) noexcept;
Ipv4Bytes Ipv4RecordAddress(const Ipv4Record& record) noexcept;
std::uint16_t Ipv4RecordPort(const Ipv4Record& record) noexcept;

// Accepts the forms of a numeric address the classic resolver takes ("a.b.c.d",
// "a.b.c", "a.b", "a", each part decimal, octal or hex); false for anything
// else, which then is a host name.
bool ParseDottedIpv4(const char* text, Ipv4Bytes& address) noexcept;

// "a.b.c.d" in decimal.
std::string FormatDottedIpv4(const Ipv4Bytes& address);

} // namespace zor::platform
