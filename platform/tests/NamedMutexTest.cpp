/*
 * Tests for NamedMutex, a Mutex shared by name. Within a process, one name yields one object.
 * Across processes it is backed by a lock file in LockFolder(), named by LockFileName and held
 * with flock. The file's first byte is a held mark, which is how an owner that ended without
 * unlocking gets reported as Abandoned. OtherProcessLock opens the same file separately to play
 * another process.
 */
#include "platform/Sync/Event.h"
#include "platform/Sync/NamedMutex.h"
#include "platform/System/Folders.h"
#include "platform/tests/PollDeadline.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace zor::platform {
namespace {

// Letters and digits are kept, and other UTF-8 bytes become %XX: "/" is %2F, a space is %20, "%"
// is %25, é is %C3%A9. ".." becomes %2E%2E, so no name can point outside the folder. ".lock" is
// always appended, even to an empty name.
TEST(SyncNamedMutex, LockFileNamesStayInsideTheFolder)
{
    struct Row {
        std::u16string_view name;
        const char* file;
    };
    const Row rows[] = {
        {u"ZorTracerapp8R5O4Z69032U9V15", "ZorTracerapp8R5O4Z69032U9V15.lock"},
        {u"Configuration", "Configuration.lock"},
        {u"a/b c", "a%2Fb%20c.lock"},
        {u"..", "%2E%2E.lock"},
        {u"", ".lock"},
        {u"caf\u00e9%", "caf%C3%A9%25.lock"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(NamedMutex::LockFileName(row.name), row.file);

    // Long names are cut with a hash of the whole name, so they stay distinct.
    const std::u16string longA(300, u'/');
    std::u16string longB = longA;
    longB.back() = u'x';
    const std::string fileA = NamedMutex::LockFileName(longA);
    EXPECT_LE(fileA.size(), 255u);
    EXPECT_NE(fileA, NamedMutex::LockFileName(longB));
    EXPECT_EQ(fileA.find('/'), std::string::npos);
}

// Another open file description stands in for another process: flock locks of
// two descriptions exclude each other even inside one process.
class OtherProcessLock {
public:
    // Opens the exact file the named mutex uses, creating it with mode 0600 if needed.
    explicit OtherProcessLock(const std::u16string& name)
        : file_(::open((LockFolder() + NamedMutex::LockFileName(name)).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
    }
    ~OtherProcessLock() { ::close(file_); }
    // Does not block: returns false at once if another description holds the lock.
    bool TryLock() { return ::flock(file_, LOCK_EX | LOCK_NB) == 0; }
    void Unlock() { ::flock(file_, LOCK_UN); }
    // Byte 0 is the held mark that NamedMutex reads and writes.
    void WriteMark(char mark) { ASSERT_EQ(::pwrite(file_, &mark, 1, 0), 1); }
    // Gives 0 when the file has no first byte yet.
    char ReadMark()
    {
        char mark = 0;
        return ::pread(file_, &mark, 1, 0) == 1 ? mark : 0;
    }

private:
    int file_;
};

// error is preset to 1, so the check shows that Open cleared it.
std::shared_ptr<NamedMutex> OpenOrFail(const std::u16string& name)
{
    std::uint64_t error = 1;
    auto mutex = NamedMutex::Open(name, error);
    EXPECT_TRUE(mutex);
    EXPECT_EQ(error, 0u);
    return mutex;
}

// Both opens of "shared" return the same object, so the two Waits nest on one recursive mutex.
// Another thread is shut out until both unlocks are done.
TEST(SyncNamedMutex, OneNameIsOneRecursiveMutexInTheProcess)
{
    const auto first = OpenOrFail(u"shared");
    const auto second = OpenOrFail(u"shared");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, OpenOrFail(u"other"));

    ASSERT_EQ(first->Wait(kPoll).result, WaitResult::Signalled);
    ASSERT_EQ(second->Wait(kPoll).result, WaitResult::Signalled);
    WaitResult seen = WaitResult::Failed;
    std::thread([&] { seen = second->Wait(Deadline::AfterMicroseconds(0)).result; }).join();
    EXPECT_EQ(seen, WaitResult::TimedOut);
    EXPECT_EQ(first->Unlock(), Mutex::UnlockResult::Unlocked);
    EXPECT_EQ(second->Unlock(), Mutex::UnlockResult::Unlocked);
}

// The file lock is taken at the first acquisition and kept across the inner unlock. It is released
// only when the last acquisition is undone.
TEST(SyncNamedMutex, LockFileIsHeldExactlyWhileTheProcessOwnsTheMutex)
{
    const std::u16string name = u"held-while-owned";
    const auto mutex = OpenOrFail(name);
    ASSERT_TRUE(mutex);
    OtherProcessLock other(name);

    ASSERT_EQ(mutex->Wait(kPoll).result, WaitResult::Signalled);
    ASSERT_EQ(mutex->Wait(kPoll).result, WaitResult::Signalled);
    EXPECT_FALSE(other.TryLock());
    EXPECT_EQ(mutex->Unlock(), Mutex::UnlockResult::Unlocked);
    EXPECT_FALSE(other.TryLock());
    EXPECT_EQ(mutex->Unlock(), Mutex::UnlockResult::Unlocked);
    EXPECT_TRUE(other.TryLock());
    other.Unlock();
}

// While the other holder keeps the file lock, a 20 ms wait times out no earlier than 20 ms. A poll
// from another thread also fails.
TEST(SyncNamedMutex, WaitsForAnotherProcessWithAndWithoutLimit)
{
    const std::u16string name = u"contended";
    const auto mutex = OpenOrFail(name);
    ASSERT_TRUE(mutex);
    OtherProcessLock other(name);
    ASSERT_TRUE(other.TryLock());

    const auto start = Deadline::Clock::now();
    EXPECT_EQ(mutex->Wait(Deadline::AfterMicroseconds(20000)).result, WaitResult::TimedOut);
    EXPECT_GE(Deadline::Clock::now() - start, std::chrono::milliseconds(20));
    // The timed-out wait gave the in-process part back as well.
    WaitResult seen = WaitResult::Failed;
    std::thread([&] { seen = mutex->Wait(Deadline::AfterMicroseconds(0)).result; }).join();
    EXPECT_EQ(seen, WaitResult::TimedOut);

    // A timed and an unbounded waiter each block until the other holder unlocks. They then acquire
    // and release, which the following TryLock confirms.
    for (const bool infinite : {false, true}) {
        std::thread waiter([&] {
            const Deadline deadline = infinite ? Deadline::Infinite() : Deadline::AfterMicroseconds(60'000'000);
            EXPECT_EQ(mutex->Wait(deadline).result, WaitResult::Signalled) << "infinite " << infinite;
            EXPECT_EQ(mutex->Unlock(), Mutex::UnlockResult::Unlocked);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        other.Unlock();
        waiter.join();
        ASSERT_TRUE(other.TryLock());
    }
    other.Unlock();
}

// The mark is '1' while held and '0' after a normal unlock. A holder thread that ended lost the
// file lock but left '1', so the next Wait reports Abandoned. Writing '1' by hand mimics a dead
// process and gives Abandoned once, then Signalled.
TEST(SyncNamedMutex, OwnerThatEndedWithoutUnlockingShowsAsAbandoned)
{
    const std::u16string name = u"abandoned";
    const auto mutex = OpenOrFail(name);
    ASSERT_TRUE(mutex);
    OtherProcessLock other(name);

    // Its thread ends: the file lock goes with it, the held mark stays.
    std::thread([&] { ASSERT_EQ(mutex->Wait(Deadline::AfterMicroseconds(0)).result, WaitResult::Signalled); }).join();
    EXPECT_EQ(other.ReadMark(), '1');
    ASSERT_TRUE(other.TryLock());
    other.Unlock();
    EXPECT_EQ(mutex->Wait(kPoll).result, WaitResult::Abandoned);
    EXPECT_EQ(mutex->Unlock(), Mutex::UnlockResult::Unlocked);
    EXPECT_EQ(other.ReadMark(), '0');

    // A process that died holding it leaves only the mark behind.
    other.WriteMark('1');
    EXPECT_EQ(mutex->Wait(kPoll).result, WaitResult::Abandoned);
    EXPECT_EQ(mutex->Unlock(), Mutex::UnlockResult::Unlocked);
    EXPECT_EQ(mutex->Wait(kPoll).result, WaitResult::Signalled);
    EXPECT_EQ(mutex->Unlock(), Mutex::UnlockResult::Unlocked);
}

// Opening a named mutex creates LockFolder() as a folder with mode 0700, owned by the effective
// user.
TEST(SyncNamedMutex, LockFolderIsPrivate)
{
    ASSERT_TRUE(OpenOrFail(u"private"));
    struct stat info {};
    ASSERT_EQ(::lstat(LockFolder().c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, ::geteuid());
}

} // namespace
} // namespace zor::platform
