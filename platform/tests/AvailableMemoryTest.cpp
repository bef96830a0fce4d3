#include "platform/System/AvailableMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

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

    EXPECT_EQ(CgroupHeadroom("max\n", "1000\n"), kNoMemoryLimit);
    EXPECT_EQ(CgroupHeadroom("8589934592\n", "6442450944\n"), 2 * kGiB);
    // Usage above the limit (reclaim under way) leaves nothing.
    EXPECT_EQ(CgroupHeadroom("1000\n", "2000\n"), 0u);
    EXPECT_EQ(CgroupHeadroom("1000\n", ""), kNoMemoryLimit);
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
