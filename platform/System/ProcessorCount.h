// How many processors the calling thread may run on.
#pragma once

#include <cstdint>

namespace zor::platform {

// The processors in the calling thread's affinity mask, so that a narrowed
// mask (taskset, a container's CPU set) counts, not the machine's total.
// 0 when the system does not tell.
std::uint64_t ProcessorCount() noexcept;

} // namespace zor::platform
