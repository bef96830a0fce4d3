#include "platform/System/AvailableMemory.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zor::platform {
namespace {

constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
constexpr std::uint64_t kPage = 4096;

constexpr std::string_view kMeminfo = "MemTotal:       16000000 kB\n"
                                      "MemFree:         1000000 kB\n"
                                      "MemAvailable:    2097152 kB\n"
                                      "Buffers:          100000 kB\n";

// The reading is the least of what the system has, and of what the address
// space limit leaves beside the program's mapped pages; resident bytes come
// from the second field of statm.
TEST(SystemAvailableMemory, TheReadingIsTheLeastOfTheSystemAndTheAddressLimit)
{
    struct Case {
        const char* name;
        std::string_view meminfo;
        std::string_view statm;
        std::uint64_t addressLimit;
        std::uint64_t available;
        std::uint64_t resident;
    };
    // 262144 pages mapped = 1 GiB; 1000 pages resident.
    constexpr std::string_view statm = "262144 1000 300 10 0 5000 0\n";
    const Case cases[] = {
        {"system only", kMeminfo, statm, kNoMemoryLimit, 2 * kGiB, 1000 * kPage},
        {"address limit lower", kMeminfo, statm, kGiB + kGiB / 2, kGiB / 2, 1000 * kPage},
        {"address limit higher", kMeminfo, statm, 8 * kGiB, 2 * kGiB, 1000 * kPage},
        {"address space used up", kMeminfo, statm, kGiB / 2, 0, 1000 * kPage},
        {"nothing known", "", "", kNoMemoryLimit, kNoMemoryLimit, 0},
        // Without the mapped size the limit is taken as used: no promise it
        // could break.
        {"limit without statm", kMeminfo, "", 8 * kGiB, 0, 0},
        {"no MemAvailable line", "MemTotal: 100 kB\nMemFree: 50 kB\n", statm, 3 * kGiB, 2 * kGiB, 1000 * kPage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MemoryReading reading = MemoryReadingFrom({c.meminfo, c.statm, kPage, c.addressLimit});
        EXPECT_EQ(reading.available, c.available);
        EXPECT_EQ(reading.resident, c.resident);
    }
}

TEST(SystemAvailableMemory, ProcFieldsAndGroupFilesRead)
{
    std::uint64_t bytes = 1;
    EXPECT_TRUE(ProcFieldBytes(kMeminfo, "MemAvailable", bytes));
    EXPECT_EQ(bytes, 2 * kGiB);
    // A name that only starts another's does not match it.
    EXPECT_FALSE(ProcFieldBytes(kMeminfo, "Mem", bytes));
    EXPECT_FALSE(ProcFieldBytes("MemAvailable:  lots kB\n", "MemAvailable", bytes));
    EXPECT_FALSE(ProcFieldBytes("MemAvailable: 99999999999999999999 kB\n", "MemAvailable", bytes));
    EXPECT_TRUE(ProcFieldBytes("Size: 512\n", "Size", bytes));
    EXPECT_EQ(bytes, 512u);

}

// A group's usage counts the file cache the kernel takes back on demand:
// what it can take back is headroom, never more than the usage itself.
TEST(SystemAvailableMemory, AGroupsHeadroomIsItsLimitLessUsageThatCannotBeReclaimed)
{
    struct Case {
        const char* name;
        std::string_view limit;
        std::string_view usage;
        std::uint64_t reclaimable;
        std::uint64_t headroom;
    };
    const Case cases[] = {
        {"no limit", "max\n", "1000\n", 0, kNoMemoryLimit},
        {"no cache", "8589934592\n", "6442450944\n", 0, 2 * kGiB},
        // 1 GiB limit, 1022 MiB used of which 1000 MiB is inactive cache.
        {"mostly cache", "1073741824\n", "1071644672\n", 1000 * (kGiB >> 10), kGiB - 22 * (kGiB >> 10)},
        {"cache above usage", "1000\n", "600\n", 900, 1000},
        // Usage above the limit (reclaim under way) leaves nothing.
        {"over the limit", "1000\n", "2000\n", 500, 0},
        {"unreadable usage", "1000\n", "", 0, kNoMemoryLimit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CgroupHeadroom(c.limit, c.usage, c.reclaimable), c.headroom);
    }
}

// Each hierarchy names its hierarchical inactive-file count differently;
// the other's name, a bare prefix or a bad number reads as nothing.
TEST(SystemAvailableMemory, TheReclaimableCacheIsReadFromEitherHierarchysMemoryStat)
{
    constexpr std::string_view unified = "anon 1000\nfile 900000\ninactive_anon 10\n"
                                         "active_file 100000\ninactive_file 800000\nslab 7\n";
    constexpr std::string_view legacy = "cache 900000\nrss 1000\ninactive_file 5\nhierarchical_memory_limit 9\n"
                                        "total_cache 950000\ntotal_inactive_file 850000\ntotal_active_file 1\n";
    struct Case {
        const char* name;
        std::string_view stat;
        bool unified;
        std::uint64_t bytes;
    };
    const Case cases[] = {
        {"unified", unified, true, 800000},
        {"legacy totals", legacy, false, 850000},
        {"legacy without totals", "cache 10\ninactive_file 5\n", false, 0},
        {"unified reads no total", "total_inactive_file 4\n", true, 0},
        {"name only starts the field", "inactive_file_x 4\n", true, 0},
        {"not a number", "inactive_file lots\n", true, 0},
        {"empty", "", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CgroupReclaimableBytes(c.stat, c.unified), c.bytes);
    }
}

using CgroupTreeTest = ZorTestFolder<>;

// The program's group and every group above it are read from their files;
// the least headroom holds, a group without a limit file tells nothing.
TEST_F(CgroupTreeTest, TheLeastHeadroomOfTheGroupAndItsParentsHolds)
{
    struct Group {
        const char* path;
        const char* limit;
        const char* usage;
        const char* stat;
    };
    struct Case {
        const char* name;
        bool unified;
        std::vector<Group> groups;
        std::uint64_t headroom;
    };
    const Case cases[] = {
        // The parent's 1 GiB limit, nearly used by cache, is the least.
        {"parent least, unified",
         true,
         {{"", "max", "99999999999", ""},
          {"/box", "1073741824", "1048576000", "inactive_file 943718400\n"},
          {"/box/job", "max", "20971520", "inactive_file 1048576\n"}},
         kGiB - 100 * (kGiB >> 10)},
        {"own group least, legacy",
         false,
         {{"", "9223372036854771712", "8000000000", "total_inactive_file 1000\n"},
          {"/box", "4294967296", "1073741824", "total_inactive_file 0\n"},
          {"/box/job", "2147483648", "1610612736", "total_inactive_file 536870912\n"}},
         kGiB},
        {"no group limits", true, {{"", "max", "5", ""}, {"/box/job", "max", "5", ""}}, kNoMemoryLimit},
        // A group the mount does not show leaves the ones above to tell.
        {"own group unseen", true, {{"/box", "3000", "1000", "inactive_file 500\n"}}, 2500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string mount = std::string("mount-") + (c.unified ? "u-" : "l-") + c.name;
        for (const Group& g : c.groups) {
            const std::string base = mount + g.path + "/";
            Put(base + (c.unified ? "memory.max" : "memory.limit_in_bytes"), std::string(g.limit) + "\n");
            Put(base + (c.unified ? "memory.current" : "memory.usage_in_bytes"), std::string(g.usage) + "\n");
            if (*g.stat != 0)
                Put(base + "memory.stat", g.stat);
        }
        EXPECT_EQ(CgroupTreeHeadroom(Native(mount).string(), "/box/job", c.unified), c.headroom);
    }
}

TEST(SystemAvailableMemory, TheMemoryGroupIsFoundInBothLayouts)
{
    constexpr std::string_view hybrid = "12:pids:/user.slice\n"
                                        "4:cpu,memory:/box/job:7\n"
                                        "0::/user.slice/session-2.scope\n";
    std::string_view path;
    ASSERT_TRUE(CgroupPathOf(hybrid, true, path));
    EXPECT_EQ(path, "/user.slice/session-2.scope");
    ASSERT_TRUE(CgroupPathOf(hybrid, false, path));
    EXPECT_EQ(path, "/box/job:7");
    // "memoryx" is another controller.
    EXPECT_FALSE(CgroupPathOf("3:memoryx:/a\n", false, path));
    EXPECT_FALSE(CgroupPathOf("3:memory:/a\n", true, path));
}

MemoryReading TestReading()
{
    return {12345, 678};
}

// The running program's reading tells something on any Linux; a provider
// replaces it until it is taken out again.
TEST(SystemAvailableMemory, AProviderStandsInForTheSystem)
{
    const MemoryReading system = CurrentMemory();
    EXPECT_NE(system.available, kNoMemoryLimit);
    EXPECT_GT(system.resident, 0u);

    const MemoryProvider before = SetMemoryProvider(&TestReading);
    const MemoryReading provided = CurrentMemory();
    const MemoryProvider replaced = SetMemoryProvider(before);
    EXPECT_EQ(provided.available, 12345u);
    EXPECT_EQ(provided.resident, 678u);
    EXPECT_EQ(replaced, &TestReading);
    EXPECT_NE(CurrentMemory().available, 12345u);
}

} // namespace
} // namespace zor::platform
