#include "platform/System/AvailableMemory.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace zor::platform {

namespace {

constexpr std::uint64_t kKilobyte = 1024;
// The reading runs on threads with small stacks: MemAvailable is the third
// line of /proc/meminfo, and the other files are a line or a few.
constexpr size_t kMeminfoHeadBytes = 1024;
constexpr size_t kShortTextBytes = 256;
constexpr size_t kCgroupListBytes = 4096;
// memory.stat is about 1 KB in either hierarchy; its inactive-file line
// comes well before this.
constexpr size_t kMemoryStatBytes = 4096;

// The files of a memory control group in one hierarchy.
struct GroupFiles {
    const char* limit;
    const char* usage;
};
constexpr GroupFiles kUnifiedFiles{"memory.max", "memory.current"};
constexpr GroupFiles kLegacyFiles{"memory.limit_in_bytes", "memory.usage_in_bytes"};

std::atomic<MemoryProvider> memoryProvider{nullptr};

std::string_view TrimmedLeft(std::string_view text) noexcept
{
    const size_t first = text.find_first_not_of(" \t");
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

bool LeadingNumber(std::string_view text, std::uint64_t& value) noexcept
{
    text = TrimmedLeft(text);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end != text.data();
}

// The line of text starting at `at`, without its "\n"; moves `at` past it.
std::string_view NextLine(std::string_view text, size_t& at) noexcept
{
    const size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    return line;
}

// What follows "name" and separator on the first line of text that starts
// so; false when no line does. A name that only starts a line's own name
// does not match it.
bool FieldOf(std::string_view text, std::string_view name, char separator, std::string_view& rest) noexcept
{
    size_t at = 0;
    while (at < text.size()) {
        const std::string_view line = NextLine(text, at);
        if (line.size() > name.size() && line.substr(0, name.size()) == name && line[name.size()] == separator) {
            rest = line.substr(name.size() + 1);
            return true;
        }
    }
    return false;
}

// The whole file into buffer (cut at its size); false when it cannot be read.
bool ReadSmallFile(const char* path, char* buffer, size_t size, std::string_view& text) noexcept
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    size_t used = 0;
    while (used < size) {
        const ssize_t n = ::read(fd, buffer + used, size - used);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        used += static_cast<size_t>(n);
    }
    ::close(fd);
    text = std::string_view(buffer, used);
    return used != 0;
}

std::uint64_t Less(std::uint64_t limit, std::uint64_t used) noexcept
{
    return limit > used ? limit - used : 0;
}

MemoryReading SystemMemory() noexcept
{
    char meminfo[kMeminfoHeadBytes];
    char statm[kShortTextBytes];
    MemorySources sources;
    (void)ReadSmallFile("/proc/meminfo", meminfo, sizeof meminfo, sources.meminfo);
    (void)ReadSmallFile("/proc/self/statm", statm, sizeof statm, sources.statm);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    sources.pageSize = pageSize > 0 ? static_cast<std::uint64_t>(pageSize) : 0;
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        sources.addressLimit = static_cast<std::uint64_t>(limit.rlim_cur);
    MemoryReading reading = MemoryReadingFrom(sources);

    char groups[kCgroupListBytes];
    std::string_view procCgroup;
    if (!ReadSmallFile("/proc/self/cgroup", groups, sizeof groups, procCgroup))
        return reading;
    std::string_view path;
    if (CgroupPathOf(procCgroup, true, path)) {
        // Unified alone, or beside the older controllers (hybrid).
        for (const char* mount : {"/sys/fs/cgroup", "/sys/fs/cgroup/unified"})
            reading.available = std::min(reading.available, CgroupTreeHeadroom(mount, path, true));
    }
    if (CgroupPathOf(procCgroup, false, path)) {
        reading.available =
            std::min(reading.available, CgroupTreeHeadroom("/sys/fs/cgroup/memory", path, false));
    }
    return reading;
}

} // namespace

bool ProcFieldBytes(std::string_view text, std::string_view name, std::uint64_t& bytes) noexcept
{
    bytes = 0;
    std::string_view rest;
    std::uint64_t value = 0;
    if (!FieldOf(text, name, ':', rest) || !LeadingNumber(rest, value))
        return false;
    // The kernel writes these in kB; a bare number is bytes.
    const bool kilobytes = rest.find("kB") != std::string_view::npos;
    if (kilobytes && value > kNoMemoryLimit / kKilobyte)
        return false;
    bytes = kilobytes ? value * kKilobyte : value;
    return true;
}

std::uint64_t CgroupReclaimableBytes(std::string_view memoryStat, bool unified) noexcept
{
    // "name bytes" lines.
    std::string_view rest;
    std::uint64_t bytes = 0;
    if (!FieldOf(memoryStat, unified ? "inactive_file" : "total_inactive_file", ' ', rest) ||
        !LeadingNumber(rest, bytes))
        return 0;
    return bytes;
}

std::uint64_t CgroupHeadroom(std::string_view limit, std::string_view usage, std::uint64_t reclaimable) noexcept
{
    std::uint64_t limitBytes = 0;
    std::uint64_t usageBytes = 0;
    if (!LeadingNumber(limit, limitBytes) || !LeadingNumber(usage, usageBytes))
        return kNoMemoryLimit;
    return Less(limitBytes, Less(usageBytes, reclaimable));
}

bool CgroupPathOf(std::string_view procCgroup, bool unified, std::string_view& path) noexcept
{
    path = {};
    size_t at = 0;
    while (at < procCgroup.size()) {
        const std::string_view line = NextLine(procCgroup, at);
        // "id:controllers:path"; the path may itself hold colons.
        const size_t first = line.find(':');
        const size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
        if (second == std::string_view::npos)
            continue;
        const std::string_view id = line.substr(0, first);
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        bool match = false;
        if (unified) {
            match = id == "0" && controllers.empty();
        } else {
            for (size_t from = 0; from <= controllers.size() && !match;) {
                const size_t comma = std::min(controllers.find(',', from), controllers.size());
                match = controllers.substr(from, comma - from) == "memory";
                from = comma + 1;
            }
        }
        if (match) {
            path = line.substr(second + 1);
            return true;
        }
    }
    return false;
}

MemoryReading MemoryReadingFrom(const MemorySources& sources) noexcept
{
    MemoryReading reading;
    std::uint64_t bytes = 0;
    if (ProcFieldBytes(sources.meminfo, "MemAvailable", bytes))
        reading.available = bytes;
    // statm: mapped pages, then resident pages.
    std::uint64_t mappedPages = 0;
    std::uint64_t residentPages = 0;
    std::string_view statm = sources.statm;
    const bool mappedRead = LeadingNumber(statm, mappedPages);
    statm = TrimmedLeft(statm);
    statm.remove_prefix(std::min(statm.find(' '), statm.size()));
    const bool residentRead = mappedRead && LeadingNumber(statm, residentPages);
    const std::uint64_t page = sources.pageSize;
    if (sources.addressLimit != kNoMemoryLimit) {
        // Unknown mapped bytes count as the whole limit taken: nothing is
        // promised that the limit may refuse.
        const std::uint64_t mapped =
            mappedRead && page != 0 && mappedPages <= kNoMemoryLimit / page ? mappedPages * page : kNoMemoryLimit;
        reading.available = std::min(reading.available, Less(sources.addressLimit, mapped));
    }
    if (residentRead && page != 0 && residentPages <= kNoMemoryLimit / page)
        reading.resident = residentPages * page;
    return reading;
}

std::uint64_t CgroupTreeHeadroom(std::string_view mount, std::string_view path, bool unified) noexcept
{
    // A limit set on a parent holds for its children too. A group the mount
    // does not show (a container's own namespace) leaves its ancestors and
    // the mount's root to tell.
    const GroupFiles& files = unified ? kUnifiedFiles : kLegacyFiles;
    std::uint64_t least = kNoMemoryLimit;
    try {
        std::string group(path);
        for (;;) {
            while (!group.empty() && group.back() == '/')
                group.pop_back();
            char limitText[kShortTextBytes];
            char usageText[kShortTextBytes];
            std::string_view limit;
            std::string_view usage;
            std::string base(mount);
            base += group + "/";
            // A group without a limit ("max") tells nothing: its usage and
            // cache are not read.
            std::uint64_t limitBytes = 0;
            if (ReadSmallFile((base + files.limit).c_str(), limitText, sizeof limitText, limit) &&
                LeadingNumber(limit, limitBytes) &&
                ReadSmallFile((base + files.usage).c_str(), usageText, sizeof usageText, usage)) {
                // Without memory.stat no cache counts as reclaimable.
                char statText[kMemoryStatBytes];
                std::string_view stat;
                (void)ReadSmallFile((base + "memory.stat").c_str(), statText, sizeof statText, stat);
                least = std::min(least, CgroupHeadroom(limit, usage, CgroupReclaimableBytes(stat, unified)));
            }
            if (group.empty())
                break;
            group.erase(group.rfind('/') == std::string::npos ? 0 : group.rfind('/'));
        }
    } catch (...) {
        // Without memory for a path, the groups read so far tell.
    }
    return least;
}

MemoryReading CurrentMemory() noexcept
{
    if (const MemoryProvider provider = memoryProvider.load(std::memory_order_acquire))
        return provider();
    return SystemMemory();
}

MemoryProvider SetMemoryProvider(MemoryProvider provider) noexcept
{
    return memoryProvider.exchange(provider, std::memory_order_acq_rel);
}

} // namespace zor::platform
