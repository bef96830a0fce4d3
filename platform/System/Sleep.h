// Suspending the calling thread.
#pragma once

#include <cstdint>

namespace zor::platform {

// Sleeps the whole interval, however long; signals do not shorten it.
void SleepMilliseconds(std::uint64_t milliseconds);

} // namespace zor::platform
