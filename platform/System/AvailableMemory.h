// How much memory the program can still take, and how much it holds: the
// least of what the system has available, what the program's control group
// still allows and what its address-space limit leaves. A group's usage
// counts the file cache its programs read and wrote, which the kernel takes
// back as soon as a program needs it: the cache it can take back counts as
// free. Read from /proc and the control-group files; tests put a provider of
// their own in front.
#pragma once

#include <cstdint>
#include <string_view>

namespace zor::platform {

inline constexpr std::uint64_t kNoMemoryLimit = UINT64_MAX;

struct MemoryReading {
    // Bytes the program can still take; kNoMemoryLimit when nothing tells.
    std::uint64_t available = kNoMemoryLimit;
    // Bytes of the program in memory (resident), 0 when unknown.
    std::uint64_t resident = 0;
};

// The texts a reading is made of, so that a test can hand in its own.
struct MemorySources {
    // /proc/meminfo.
    std::string_view meminfo;
    // /proc/self/statm: the program's mapped and resident pages.
    std::string_view statm;
    std::uint64_t pageSize = 0;
    // RLIMIT_AS's soft limit.
    std::uint64_t addressLimit = kNoMemoryLimit;
};

// A "Name:   123 kB" line of a /proc text, in bytes; false when the line is
// missing or does not read.
bool ProcFieldBytes(std::string_view text, std::string_view name, std::uint64_t& bytes) noexcept;

// The reclaimable file cache of a control group's memory.stat: the
// "inactive_file" line of the unified hierarchy, "total_inactive_file" of
// the older one (both count the groups below); 0 when the line is missing
// or does not read.
std::uint64_t CgroupReclaimableBytes(std::string_view memoryStat, bool unified) noexcept;

// A control group's headroom from its limit file ("max" or bytes), its
// usage file and the bytes of that usage the kernel can reclaim; never
// below 0, and kNoMemoryLimit for "max" or a text that does not read.
std::uint64_t CgroupHeadroom(std::string_view limit, std::string_view usage, std::uint64_t reclaimable) noexcept;

// The least headroom of the group at `path` below the hierarchy's `mount`
// and of every group above it, read from their files; kNoMemoryLimit when
// none of them sets a limit.
std::uint64_t CgroupTreeHeadroom(std::string_view mount, std::string_view path, bool unified) noexcept;

// The /proc/self/cgroup path of the memory controller's group: the unified
// ("0::") line's, else the one whose controllers name "memory"; false when
// neither is there.
bool CgroupPathOf(std::string_view procCgroup, bool unified, std::string_view& path) noexcept;

// The least of MemAvailable and the address-space limit less the mapped
// bytes, and the resident bytes; the control group is left to the caller.
MemoryReading MemoryReadingFrom(const MemorySources& sources) noexcept;

// The reading of the running program (control group included), or the
// provider's when one is set.
MemoryReading CurrentMemory() noexcept;

using MemoryProvider = MemoryReading (*)();
// Installs provider (null: the system's reading again) and returns the one
// it replaces.
MemoryProvider SetMemoryProvider(MemoryProvider provider) noexcept;

} // namespace zor::platform
