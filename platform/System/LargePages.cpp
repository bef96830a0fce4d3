/*
 * Rounds a buffer inward to whole 2 MiB stretches and advises large pages for them.
 */
#include "platform/System/LargePages.h"

#include <cstdint>

#include <sys/mman.h>

namespace zor::platform {

void AdviseLargePages(void* data, std::size_t size) noexcept
{
#if defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kLargePage = std::uintptr_t(2) << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    // Begin 0x100000 and size 0x500000 give first 0x200000 and last 0x600000: 4 MiB advised.
    const std::uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t last = (begin + size) & ~(kLargePage - 1);
    if (begin + size < begin || last <= first)
        return;
    // A refusal (no large pages in this kernel) leaves ordinary pages.
    (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}

} // namespace zor::platform
