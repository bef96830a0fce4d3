// Host names to IPv4 addresses, and the machine's own host name.
#pragma once

#include "platform/Net/Ipv4Address.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zor::platform {

// The name's IPv4 addresses for TCP, in the name service's order. Answers 0,
// or kErrHostNotFound, kErrTryAgain or kErrNoRecovery (ErrorNumbers.h); a
// failing system call inside the lookup gives its errno translated. Safe to
// call from several threads at once.
std::uint64_t ResolveIpv4(const char* name, std::vector<Ipv4Bytes>& addresses);

// Answers 0 or the translated errno.
std::uint64_t LocalHostName(std::string& name);

} // namespace zor::platform
