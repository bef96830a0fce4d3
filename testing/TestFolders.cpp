/*
 * Gives the test process a private home in the temporary folder: homes of dead processes are
 * swept, a unique folder is made and locked as owned, and its data and run folders become
 * XDG_DATA_HOME and XDG_RUNTIME_DIR. home_ is set only once that folder is held, so Ok() stays
 * false after an earlier failure and the destructor then removes nothing.
 */
#include "testing/TestFolders.h"
#include "testing/TestHome.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace zor::testing {

IsolatedTestFolders::IsolatedTestFolders()
{
    ZorSweepStaleTestHomes(std::filesystem::temp_directory_path());
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-test-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in pattern in place, so pattern then names the folder it made.
    if (!mkdtemp(pattern.data())) {
        perror("mkdtemp");
        return;
    }
    if (!ZorHoldTestHome(pattern)) {
        perror("test home");
        std::error_code ignored;
        std::filesystem::remove_all(pattern, ignored);
        return;
    }
    home_ = pattern;
    std::filesystem::create_directories(home_ / "data");
    std::filesystem::create_directories(home_ / "run");
    // A runtime folder must be private to its owner.
    std::filesystem::permissions(home_ / "run", std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home_ / "run").c_str(), 1);
    setenv("VELMORA_TEST_HOME", home_.c_str(), 1);
}

IsolatedTestFolders::~IsolatedTestFolders()
{
    if (home_.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
}

} // namespace zor::testing
