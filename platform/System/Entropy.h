// The machine's sources of unpredictable bits for seeding random generators:
// fast-moving clocks, the process id and the kernel's random pool.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zor::platform {

// Nanoseconds of a raw monotonic clock that no time adjustment slews.
std::uint64_t PerformanceCounter() noexcept;

// The current time in 100-nanosecond units since 1601-01-01 UTC.
std::uint64_t SystemTimeAsFileTime() noexcept;

std::uint64_t ProcessId() noexcept;

// Fills count bytes from the kernel's random pool, waiting for the pool to
// be ready at boot; false when the kernel refuses, the bytes then undefined.
bool FillRandomBytes(void* destination, std::size_t count) noexcept;

} // namespace zor::platform
