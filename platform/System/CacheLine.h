// The span of memory that two processors cannot both hold for writing.
#pragma once

#include <cstddef>
#include <new>

namespace zor::platform {

// Data that different threads write often stays this far apart, so that one
// thread's writes do not keep taking the line away from the others.
// libstdc++ declares the standard figure only for the compiler that tells it
// the target's line (GCC, not clang); elsewhere it is the line of x86-64
// and of the common ARM64 cores. The figure only pads memory: nothing stored
// or exchanged depends on it, so GCC's warning that it may change with the
// tuning flags does not apply.
#if defined(__cpp_lib_hardware_interference_size)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winterference-size"
#endif
inline constexpr std::size_t kCacheLineBytes = std::hardware_destructive_interference_size;
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#else
inline constexpr std::size_t kCacheLineBytes = 64;
#endif

} // namespace zor::platform
