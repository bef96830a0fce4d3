// Every test process gets a fresh data and runtime folder, so no test touches
// the user's files or another test's lock files.
#include "testing/TestHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    ZorSweepStaleTestHomes(std::filesystem::temp_directory_path());
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        perror("mkdtemp");
        return 2;
    }
    const std::filesystem::path home = pattern;
    if (!ZorHoldTestHome(home)) {
        perror("test home");
        return 2;
    }
    std::filesystem::create_directories(home / "data");
    std::filesystem::create_directories(home / "run");
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
    setenv("VELMORA_TEST_HOME", home.c_str(), 1);

    const int result = RUN_ALL_TESTS();

    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return result;
}
