#include "platform/System/Executable.h"

#include "platform/ErrorNumbers.h"

#include <unistd.h>

namespace zor::platform {

std::string ExecutablePath(std::uint64_t& error)
{
    error = 0;
    // readlink does not say whether it truncated, so grow until it surely did not.
    std::string path(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0) {
            error = LastExtendedError();
            return {};
        }
        if (static_cast<std::size_t>(length) < path.size()) {
            path.resize(static_cast<std::size_t>(length));
            return path;
        }
        path.resize(path.size() * 2);
    }
}

} // namespace zor::platform
