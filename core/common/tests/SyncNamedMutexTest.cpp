// Named mutexes against a second process: the helper program built for these
// tests opens the same name and tries, or holds, the mutex.
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/System/Synchronization/Mutex.h"
#include "core/common/System/Synchronization/WaitFor.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <utility>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// environ is passed to posix_spawn so the helper inherits this process's environment.
extern char** environ;

namespace {

// Owns one spawned helper with two pipes: the test writes nothing but closes input_ to tell a
// holding helper to let go, and reads the helper's status lines from output_. The destructor kills
// and reaps a helper that has not yet been waited for.
class HelperProcess {
public:
    explicit HelperProcess(std::vector<std::string> arguments)
    {
        int input[2];
        int output[2];
        // O_CLOEXEC keeps this process's pipe ends out of the child; adddup2 still places the
        // child's ends on its stdin and stdout, since the dup2 copy does not keep that flag.
        if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe2");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        // ZOR_NAMED_MUTEX_HOLDER becomes argv[0], which posix_spawn also uses as the path of the
        // program to run.
        arguments.insert(arguments.begin(), ZOR_NAMED_MUTEX_HOLDER);
        std::vector<char*> argv;
        // argv points into the strings of arguments, which live until the constructor returns and
        // so outlast the spawn call.
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        const int spawned = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        input_ = input[1];
        output_ = output[0];
        if (spawned != 0) {
            pid_ = -1;
            throw std::runtime_error("posix_spawn");
        }
    }

    ~HelperProcess()
    {
        CloseInput();
        ::close(output_);
        // pid_ is -1 after Wait or a failed spawn, so only a helper that has not been reaped is
        // killed and waited for here.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    // The next line the helper writes, without its end; empty at its end.
    std::string ReadLine()
    {
        std::string line;
        char c = 0;
        pollfd entry{output_, POLLIN, 0};
        // Each byte waits at most 30000 ms in poll; a time-out, end of file, read error or newline
        // ends the line, so a silent helper yields the text read so far instead of hanging.
        while (::poll(&entry, 1, 30000) == 1 && ::read(output_, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }

    void CloseInput()
    {
        // input_ becomes -1 so a second call, or the destructor, does not close the descriptor
        // again.
        if (input_ >= 0)
            ::close(std::exchange(input_, -1));
    }

    void Kill() { ::kill(pid_, SIGKILL); }

    // The exit code, or -1 when the helper did not exit normally.
    int Wait()
    {
        int status = 0;
        ::waitpid(std::exchange(pid_, -1), &status, 0);
        // A killed helper has not exited normally, so it gives -1, as the abandonment test
        // expects.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
};

// Exit codes of the helper's try mode.
constexpr int kAcquired = 0;
constexpr int kTimedOut = 1;

// Runs the helper in try mode with a wait of the given microseconds and returns its exit code,
// kAcquired or kTimedOut.
int TryInHelper(const std::string& name, const char* microseconds)
{
    HelperProcess helper({name, "try", microseconds});
    return helper.Wait();
}

class SyncNamedMutexProcesses : public ZorLeakCheckTest {
protected:
    CZorPtr<IZorMutex> Open(const char16_t* name)
    {
        CZorPtr<IZorMutex> mutex;
        EXPECT_FALSE(ZorWinCreateNamedMutex(name, mutex));
        return mutex;
    }
};

TEST_F(SyncNamedMutexProcesses, MutexHeldHereExcludesTheOtherProcess)
{
    const auto mutex = Open(u"Processes.HeldHere");
    ASSERT_TRUE(mutex);
    ZorWaitParams params = ZorWaitForever;
    ASSERT_FALSE(XZorWinWaitFor::Wait(params, mutex.Get()));
    ASSERT_TRUE(params.signalled);

    // The helper's creation succeeds as well; only its wait times out.
    EXPECT_EQ(TryInHelper("Processes.HeldHere", "20000"), kTimedOut);
    ASSERT_FALSE(mutex->Unlock());
    EXPECT_EQ(TryInHelper("Processes.HeldHere", "0"), kAcquired);
}

TEST_F(SyncNamedMutexProcesses, MutexHeldByTheOtherProcessIsWaitedFor)
{
    const auto mutex = Open(u"Processes.HeldThere");
    ASSERT_TRUE(mutex);
    // In hold mode the helper takes the mutex, writes "held", and keeps it until its input closes.
    HelperProcess helper({"Processes.HeldThere", "hold"});
    ASSERT_EQ(helper.ReadLine(), "held");

    ZorWaitParams params;
    // A 20 ms wait (20000 µs) must end unsignalled while the helper holds the lock.
    params.timeout = 20000;
    EXPECT_FALSE(XZorWinWaitFor::Wait(params, mutex.Get()));
    EXPECT_FALSE(params.signalled);

    ZorTraceCapture capture;
    helper.CloseInput();
    params = ZorWaitForever;
    EXPECT_FALSE(XZorWinWaitFor::Wait(params, mutex.Get()));
    EXPECT_TRUE(params.signalled);
    // A release by a live owner is a normal hand-over, so no abandonment trace is written.
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_FALSE(mutex->Unlock());
    EXPECT_EQ(helper.Wait(), 0);
}

TEST_F(SyncNamedMutexProcesses, OwnerProcessThatDiedLeavesItAbandoned)
{
    const auto mutex = Open(u"Processes.Died");
    ASSERT_TRUE(mutex);
    HelperProcess helper({"Processes.Died", "hold"});
    ASSERT_EQ(helper.ReadLine(), "held");
    // Killing the helper while it owns the mutex leaves the mutex abandoned.
    helper.Kill();
    EXPECT_EQ(helper.Wait(), -1);

    ZorTraceCapture capture;
    ZorWaitParams params = ZorWaitForever;
    EXPECT_FALSE(XZorWinWaitFor::Wait(params, mutex.Get()));
    EXPECT_TRUE(params.signalled);
    // The next wait acquires it, with exactly one trace for the abandonment.
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_FALSE(mutex->Unlock());
    EXPECT_EQ(TryInHelper("Processes.Died", "0"), kAcquired);
}

} // namespace
