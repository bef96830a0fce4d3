// Memory that a big buffer is about to fill at once.
#pragma once

#include <cstddef>

namespace zor::platform {

// Asks the system to back the whole 2 MiB stretches inside [data, data +
// size) with large pages. A buffer of a hundred megabytes filled from a file
// then costs a few dozen page faults instead of tens of thousands, which on
// a virtual machine are dear. Only a hint: the bytes stay as they are, and
// nothing changes where the system declines or the stretch is too short.
void AdviseLargePages(void* data, std::size_t size) noexcept;

} // namespace zor::platform
