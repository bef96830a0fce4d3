/*
 * Tests for locating and creating the program's folders and for finding the running executable.
 * The tests change XDG_DATA_HOME, HOME and XDG_RUNTIME_DIR through EnvironmentGuard.
 * EnvironmentGuard records each variable's old value before changing it and puts them all back
 * when the fixture is destroyed, so no test leaks settings into the next. Each SystemFolders test
 * gets a fresh root folder under VELMORA_TEST_HOME, named after the test, and Under builds paths
 * inside it.
 */
#include "platform/ErrorNumbers.h"
#include "platform/System/Executable.h"
#include "platform/System/Folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zor::platform {
namespace {

namespace fs = std::filesystem;

// Sets or removes environment variables for one test and restores them after.
class EnvironmentGuard {
public:
    // Restores in reverse order of Set, so a variable changed several times ends with the value
    // saved first, which is its original.
    ~EnvironmentGuard()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }
    // An absent value unsets the variable. The previous state, whether a value or absence, is
    // saved before every change, including repeated ones.
    void Set(const char* name, const std::optional<std::string>& value)
    {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }

private:
    // Pairs of variable name and old value; nullopt means the variable was unset.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// root_ is removed and recreated in SetUp, so no leftovers from an earlier run affect the test.
class SystemFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = fs::path(std::getenv("VELMORA_TEST_HOME")) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    std::string Under(const std::string& relative) const { return (root_ / relative).string(); }

    fs::path root_;
    // As a fixture member it is destroyed after the test body, which restores the environment
    // after each test.
    EnvironmentGuard environment_;
};

// An absolute XDG_DATA_HOME is used with one "/" added if it lacks one. Otherwise HOME +
// "/.local/share/" is used, also without doubling a "/". A relative or empty XDG_DATA_HOME is
// ignored. The folder is created in every case.
TEST_F(SystemFolders, DataFolderFollowsTheXdgRulesAndIsCreated)
{
    struct Row {
        std::optional<std::string> dataHome;
        std::optional<std::string> home;
        std::string expected;
    };
    const Row rows[] = {
        {Under("xdg/deeper"), Under("home"), Under("xdg/deeper") + "/"},
        {Under("xdg-slash/"), std::nullopt, Under("xdg-slash/")},
        {std::nullopt, Under("home"), Under("home") + "/.local/share/"},
        // Relative settings do not count.
        {"relative/data", Under("home2"), Under("home2") + "/.local/share/"},
        {"", Under("home3/"), Under("home3/") + ".local/share/"},
    };
    for (const Row& row : rows) {
        environment_.Set("XDG_DATA_HOME", row.dataHome);
        environment_.Set("HOME", row.home);
        const DataFolder folder = ProgramDataFolder();
        EXPECT_EQ(folder.path, row.expected);
        EXPECT_FALSE(folder.fallback);
        EXPECT_TRUE(fs::is_directory(folder.path)) << folder.path;
    }
}

// XDG_DATA_HOME points below a regular file, and HOME is unset or relative. No usable folder
// remains, so the result is flagged as fallback and is /tmp/velmora-<effective uid>/, which is
// created.
TEST_F(SystemFolders, DataFolderFallsBackToThePrivateTemporaryFolder)
{
    // A file where the folder should be cannot be made a folder.
    fs::create_directories(Under("blocked"));
    { std::FILE* f = std::fopen(Under("blocked/file").c_str(), "w"); ASSERT_TRUE(f); std::fclose(f); }
    for (const std::optional<std::string>& home : {std::optional<std::string>(), std::optional<std::string>("relative")}) {
        environment_.Set("XDG_DATA_HOME", Under("blocked/file/data"));
        environment_.Set("HOME", home);
        const DataFolder folder = ProgramDataFolder();
        EXPECT_TRUE(folder.fallback);
        EXPECT_EQ(folder.path, "/tmp/velmora-" + std::to_string(::geteuid()) + "/");
        EXPECT_TRUE(fs::is_directory(folder.path));
    }
}

// MakeFolders creates all missing levels and reports success. When a level sits below a regular
// file it fails and sets error to kErrPathNotFound.
TEST_F(SystemFolders, MakeFoldersReportsWhyItFailed)
{
    std::uint64_t error = 0;
    EXPECT_TRUE(MakeFolders(Under("a/b/c/"), error));
    EXPECT_EQ(error, 0u);
    { std::FILE* f = std::fopen(Under("a/file").c_str(), "w"); ASSERT_TRUE(f); std::fclose(f); }
    EXPECT_FALSE(MakeFolders(Under("a/file/x/"), error));
    EXPECT_EQ(error, kErrPathNotFound);
}

// OpenPrivateFolder returns a descriptor of 0 or more. It creates a missing folder with mode 0700
// and tightens an existing 0755 one to 0700. It returns -1 with a nonzero error for a symbolic
// link, and -1 with kErrAccessDenied for a folder the caller does not own.
TEST_F(SystemFolders, PrivateFolderIsMadePrivateAndRefusesLinksAndStrangers)
{
    std::uint64_t error = 0;
    const std::string fresh = Under("fresh");
    int folder = OpenPrivateFolder(fresh, error);
    ASSERT_GE(folder, 0);
    ::close(folder);
    struct stat info {};
    ASSERT_EQ(::lstat(fresh.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    const std::string loose = Under("loose");
    ASSERT_EQ(::mkdir(loose.c_str(), 0755), 0);
    folder = OpenPrivateFolder(loose, error);
    ASSERT_GE(folder, 0);
    ::close(folder);
    ASSERT_EQ(::lstat(loose.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    const std::string link = Under("link");
    fs::create_directory_symlink(fresh, link);
    EXPECT_EQ(OpenPrivateFolder(link, error), -1);
    EXPECT_NE(error, 0u);

    // The root file system's top is not ours (unless the tests run as root).
    if (::geteuid() != 0) {
        EXPECT_EQ(OpenPrivateFolder("/", error), -1);
        EXPECT_EQ(error, kErrAccessDenied);
    }
}

// With XDG_RUNTIME_DIR set, the lock folder is "<runtime>/velmora/". Without it, the lock folder
// is the same /tmp/velmora-<uid>/ used as the data fallback.
TEST_F(SystemFolders, LockFolderPrefersTheRuntimeFolder)
{
    environment_.Set("XDG_RUNTIME_DIR", Under("run"));
    EXPECT_EQ(LockFolder(), Under("run") + "/velmora/");
    environment_.Set("XDG_RUNTIME_DIR", std::nullopt);
    EXPECT_EQ(LockFolder(), "/tmp/velmora-" + std::to_string(::geteuid()) + "/");
}

// error is preset to 1 to show that success clears it. The path must be absolute and name the same
// file as /proc/self/exe.
TEST(SystemExecutable, PathIsTheRunningTestProgram)
{
    std::uint64_t error = 1;
    const std::string path = ExecutablePath(error);
    EXPECT_EQ(error, 0u);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    EXPECT_EQ(fs::path(path).filename(), "zor_platform_tests");
    EXPECT_TRUE(fs::equivalent(path, "/proc/self/exe"));
}

} // namespace
} // namespace zor::platform
