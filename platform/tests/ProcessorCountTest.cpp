#include "platform/System/ProcessorCount.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <thread>

namespace zor::platform {
namespace {

// The count follows the calling thread's affinity mask: narrowed to one
// processor, the thread sees one; the mask is per thread, so a fresh thread
// keeps the test's own mask undisturbed.
TEST(SystemProcessorCount, FollowsTheAffinityMask)
{
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(ProcessorCount(), static_cast<std::uint64_t>(CPU_COUNT(&all)));

    int first = 0;
    while (first < CPU_SETSIZE && !CPU_ISSET(first, &all))
        ++first;
    ASSERT_LT(first, CPU_SETSIZE);

    std::uint64_t narrowed = 0;
    std::thread([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        if (::sched_setaffinity(0, sizeof one, &one) == 0)
            narrowed = ProcessorCount();
    }).join();
    EXPECT_EQ(narrowed, 1u);
}

} // namespace
} // namespace zor::platform
