// The executable as the README starts it: a process of its own, offscreen,
// with folders of its own, still running after three seconds.
#include "testing/TestFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using SmokeTest = ZorTestFolder<>;

// The environment of this process with the named variables replaced.
std::vector<std::string> EnvironmentWith(const std::vector<std::pair<std::string, std::string>>& replaced)
{
    std::vector<std::string> out;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        bool keep = true;
        for (const auto& [name, value] : replaced)
            keep = keep && text.rfind(name + "=", 0) != 0;
        if (keep)
            out.push_back(text);
    }
    for (const auto& [name, value] : replaced)
        out.push_back(name + "=" + value);
    return out;
}

TEST_F(SmokeTest, TheProgramStaysUpUntilItIsEnded)
{
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "velmora";
    ASSERT_TRUE(std::filesystem::exists(program)) << program;
    std::filesystem::create_directories(Native("data"));
    std::filesystem::create_directories(Native("run"));
    std::filesystem::permissions(Native("run"), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    std::vector<std::string> environment = EnvironmentWith(
        {{"QT_QPA_PLATFORM", "offscreen"}, {"XDG_DATA_HOME", Native("data")}, {"XDG_RUNTIME_DIR", Native("run")}});
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string path = program.string();
    char* argv[] = {path.data(), nullptr};

    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    // The program writes its settings and trace below the data folder it was
    // given once it is up; a loaded machine may take a while to get there.
    int status = 0;
    pid_t ended = 0;
    const auto upDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(Native("data") / "velmora") && std::chrono::steady_clock::now() < upDeadline &&
           (ended = waitpid(pid, &status, WNOHANG)) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(std::filesystem::exists(Native("data") / "velmora")) << "nothing in the program's data folder";
    if (ended == 0) {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        ended = waitpid(pid, &status, WNOHANG);
    }
    EXPECT_EQ(ended, 0) << "the program ended by itself, status " << status;
    if (ended == 0) {
        ASSERT_EQ(kill(pid, SIGTERM), 0);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
    }
}

} // namespace
