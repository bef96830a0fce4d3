/*
 * Looks up a host's IPv4 TCP addresses with getaddrinfo and reads the machine's own name.
 * ResolveIpv4 repeats a lookup a signal interrupted, frees the answer list on every return through
 * a unique_ptr, and refuses the whole answer if any entry is not an IPv4 record of the expected
 * size.
 */
#include "platform/Net/Resolver.h"

#include "platform/ErrorNumbers.h"

#include <cerrno>
#include <memory>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zor::platform {

namespace {

std::uint64_t LookupError(int code)
{
    switch (code) {
    case EAI_NONAME:
#ifdef EAI_NODATA
    case EAI_NODATA:
#endif
        return kErrHostNotFound;
    case EAI_AGAIN: return kErrTryAgain;
    // errno was zeroed before the lookup, so 0 here means EAI_SYSTEM came without a cause, which
    // answers kErrNoRecovery.
    case EAI_SYSTEM: return errno ? LastExtendedError() : kErrNoRecovery;
    default: return kErrNoRecovery;
    }
}

struct FreeAddressInfo {
    void operator()(addrinfo* list) const noexcept { ::freeaddrinfo(list); }
};

} // namespace

std::uint64_t ResolveIpv4(const char* name, std::vector<Ipv4Bytes>& addresses)
{
    addresses.clear();
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    int code = 0;
    do {
        errno = 0;
        code = ::getaddrinfo(name ? name : "", nullptr, &hints, &found);
    } while (code == EAI_SYSTEM && errno == EINTR);
    if (code != 0)
        return LookupError(code);
    const std::unique_ptr<addrinfo, FreeAddressInfo> list(found);
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET || entry->ai_addrlen != sizeof(Ipv4Record) || !entry->ai_addr) {
            addresses.clear();
            return kErrNoRecovery;
        }
        addresses.push_back(Ipv4RecordAddress(*reinterpret_cast<const Ipv4Record*>(entry->ai_addr)));
    }
    return 0;
}

std::uint64_t LocalHostName(std::string& name)
{
    name.clear();
    char buffer[1024] = {};
    // Passing one byte less than the buffer keeps its last byte zero, so the copy below ends even
    // when the name was cut short.
    if (::gethostname(buffer, sizeof buffer - 1) != 0)
        return LastExtendedError();
    name = buffer;
    return 0;
}

} // namespace zor::platform
