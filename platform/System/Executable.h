// The running program's own file.
#pragma once

#include <cstdint>
#include <string>

namespace zor::platform {

// The executable's full path (UTF-8, as /proc/self/exe links to it, of any
// length); empty with the extended error when the system gives none.
std::string ExecutablePath(std::uint64_t& error);

} // namespace zor::platform
