#include "testing/TestFolder.h"
#include "testing/TestHome.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using TestHomeTest = ZorTestFolder<>;

// A home whose owner died keeps an owner file that nobody holds; one whose
// owner lives is held; one just made has none yet.
TEST_F(TestHomeTest, SweepRemovesOnlyHomesOfProcessesThatAreGone)
{
    const auto dead = folder_ / "velmora-test-dead";
    const auto alive = folder_ / "velmora-test-alive";
    const auto young = folder_ / "velmora-test-young";
    const auto other = folder_ / "not-a-test-home";
    for (const auto& home : {dead, alive, young, other})
        std::filesystem::create_directories(home / "data");
    ZorTestWriteFile(dead / ".owner", "");
    ZorTestWriteFile(other / ".owner", "");
    ASSERT_TRUE(ZorHoldTestHome(alive));

    ZorSweepStaleTestHomes(folder_);
    EXPECT_FALSE(std::filesystem::exists(dead));
    EXPECT_TRUE(std::filesystem::exists(alive / "data"));
    EXPECT_TRUE(std::filesystem::exists(young / "data"));
    EXPECT_TRUE(std::filesystem::exists(other / "data"));
}

} // namespace
