#include "platform/System/HeapSettings.h"

#include <cstddef>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zor::platform {

namespace {

// What a heap takes from the system beyond the request that makes it grow,
// so that one step covers a point's buffers.
constexpr std::size_t kHeapGrowthPadBytes = std::size_t{16} << 20;

// Free memory at a heap's top goes back to the system only above this, so
// the next point reuses the pages its predecessor touched. The process then
// keeps about its peak, which every optimization reaches anyway.
constexpr std::size_t kHeapTrimThresholdBytes = std::size_t{1} << 30;

} // namespace

void PrepareHeapForWorkers() noexcept
{
#if defined(__GLIBC__)
    // A refused setting leaves the allocator's default: slower, never wrong.
    (void)::mallopt(M_TOP_PAD, static_cast<int>(kHeapGrowthPadBytes));
    (void)::mallopt(M_TRIM_THRESHOLD, static_cast<int>(kHeapTrimThresholdBytes));
#endif
}

} // namespace zor::platform
