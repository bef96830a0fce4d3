// Thread priorities. The program speaks of five priority steps; the system
// schedules threads of one process by their own nice values, so each step
// becomes a nice value of the thread itself.
#pragma once

#include "platform/Thread/Thread.h"

#include <cstdint>
#include <optional>

namespace zor::platform {

inline constexpr std::uint64_t kPriorityLowest = 0;
inline constexpr std::uint64_t kPriorityBelowNormal = 0x4000;
inline constexpr std::uint64_t kPriorityNormal = 0x8000;
inline constexpr std::uint64_t kPriorityAboveNormal = 0xc000;
inline constexpr std::uint64_t kPriorityHighest = 0xffff;

// Any value that is not one of the five steps counts as normal.
constexpr int NiceValueForPriority(std::uint64_t priority) noexcept
{
    switch (priority) {
    case kPriorityLowest: return 10;
    case kPriorityBelowNormal: return 5;
    case kPriorityAboveNormal: return -5;
    case kPriorityHighest: return -10;
    default: return 0;
    }
}

// Gives one thread (not its whole process) a nice value. Answers 0, or the
// extended error when the system refuses (lowering a nice value usually
// needs a privilege).
std::uint64_t SetThreadNice(ThreadId thread, int nice) noexcept;

// The thread's nice value; none when the thread is gone.
std::optional<int> ThreadNice(ThreadId thread) noexcept;

} // namespace zor::platform
