#include "platform/System/ProcessorCount.h"

#include <cerrno>
#include <sched.h>

namespace zor::platform {

std::uint64_t ProcessorCount() noexcept
{
    // The fixed cpu_set_t covers 1024 processors; larger machines need a
    // larger set, so the set grows until the system accepts it.
    for (int processors = CPU_SETSIZE; processors <= (1 << 20); processors *= 2) {
        cpu_set_t* set = CPU_ALLOC(processors);
        if (!set)
            return 0;
        const size_t bytes = CPU_ALLOC_SIZE(processors);
        CPU_ZERO_S(bytes, set);
        if (::sched_getaffinity(0, bytes, set) == 0) {
            const int count = CPU_COUNT_S(bytes, set);
            CPU_FREE(set);
            return count > 0 ? static_cast<std::uint64_t>(count) : 0;
        }
        const int error = errno;
        CPU_FREE(set);
        if (error != EINVAL)
            return 0;
    }
    return 0;
}

} // namespace zor::platform
