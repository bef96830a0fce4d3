#include "platform/Thread/Priority.h"

#include "platform/ErrorNumbers.h"

#include <sys/resource.h>

#include <cerrno>

namespace zor::platform {

// On this system PRIO_PROCESS with a thread id addresses that one thread.
std::uint64_t SetThreadNice(ThreadId thread, int nice) noexcept
{
    if (::setpriority(PRIO_PROCESS, static_cast<id_t>(thread), nice) == 0)
        return 0;
    return LastExtendedError();
}

std::optional<int> ThreadNice(ThreadId thread) noexcept
{
    // -1 is also a valid nice value; only errno tells the two apart.
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(thread));
    if (nice == -1 && errno != 0)
        return std::nullopt;
    return nice;
}

} // namespace zor::platform
