#include "platform/ErrorNumbers.h"
#include "platform/File/Replace.h"
#include "testing/FileModesBind.h"
#include "testing/TestFolder.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <system_error>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zor::platform {
namespace {

namespace fs = std::filesystem;

using ReplaceFileTest = ZorTestFolder<>;

// A target's mode that no save's private file has.
constexpr fs::perms kReplaceTestTargetMode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;

fs::perms ReplaceTestMode(const fs::path& path)
{
    return fs::status(path).permissions() & fs::perms::mask;
}

std::vector<std::string> ReplaceTestNames(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A folder on another file system than `here`, removed with everything in
// it at the end: /dev/shm is a memory file system wherever it exists.
class ReplaceTestOtherFolder {
public:
    explicit ReplaceTestOtherFolder(const fs::path& here)
    {
        std::string pattern = "/dev/shm/velmora-replace-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            unusable_ = "no folder can be made in /dev/shm, so there is no second file system to try";
            return;
        }
        path_ = pattern;
        struct stat hereInfo {};
        struct stat thereInfo {};
        if (::stat(here.c_str(), &hereInfo) != 0 || ::stat(path_.c_str(), &thereInfo) != 0 ||
            hereInfo.st_dev == thereInfo.st_dev)
            unusable_ = "/dev/shm is on the test folder's file system";
    }
    ~ReplaceTestOtherFolder()
    {
        if (path_.empty())
            return;
        std::error_code ignored;
        fs::permissions(path_, fs::perms::owner_all, ignored);
        fs::remove_all(path_, ignored);
    }
    ReplaceTestOtherFolder(const ReplaceTestOtherFolder&) = delete;
    ReplaceTestOtherFolder& operator=(const ReplaceTestOtherFolder&) = delete;

    // Why no test can use the folder; empty when it can.
    const std::string& Unusable() const { return unusable_; }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
    std::string unusable_;
};

// A save as the project file's: the content goes in through the saving
// file's writer, then the file takes the target's place. `created`, when
// given, is told that Create has answered, whatever it answered.
std::uint64_t ReplaceTestSave(std::u16string_view target, std::string_view content,
                              const std::function<void()>& created = {})
{
    SavingFile saving;
    const std::uint64_t placed = SavingFile::Create(target, saving);
    if (created)
        created();
    if (placed != 0)
        return placed;
    File writer;
    if (const std::uint64_t error = saving.OpenWriter(writer))
        return error;
    std::size_t done = 0;
    if (const std::uint64_t error = writer.Write(content.data(), content.size(), done))
        return error;
    return saving.Commit();
}

// The two ways a file gets to the temporary name: a save, and a replace
// whose replacement lies on another file system; each puts "new" at "d/t".
struct ReplaceTestWriters {
    const char* what;
    std::function<std::uint64_t()> write;
};

// The link layouts a user meets: each makes "l" (or "sub/l") reach "d/t".
struct ReplaceTestLinks {
    const char* what;
    const char* link;
    std::function<void()> make;
};

std::vector<ReplaceTestLinks> ReplaceTestLinkRows(const fs::path& folder)
{
    return {
        {"absolute link", "l", [folder] { fs::create_symlink(folder / "d/t", folder / "l"); }},
        {"relative link", "l", [folder] { fs::create_symlink("d/t", folder / "l"); }},
        {"relative link taken from its own folder", "sub/l",
         [folder] {
             fs::create_directories(folder / "sub");
             fs::create_symlink("../d/t", folder / "sub/l");
         }},
        {"chain of two", "l",
         [folder] {
             fs::create_symlink("m", folder / "l");
             fs::create_symlink(folder / "d/t", folder / "m");
         }},
    };
}

// Plays, for a test's length, a file system whose link(2) fails with a set
// errno; or, with 0, leaves linking to the system.
class ReplaceTestLinkFailure {
public:
    explicit ReplaceTestLinkFailure(int err)
    {
        failure_ = err;
        calls_ = 0;
        previous_ = SetSavingLinker(err != 0 ? &Fail : nullptr);
    }
    ~ReplaceTestLinkFailure() { SetSavingLinker(previous_); }
    ReplaceTestLinkFailure(const ReplaceTestLinkFailure&) = delete;
    ReplaceTestLinkFailure& operator=(const ReplaceTestLinkFailure&) = delete;

    // How many links were refused: a test that saw none proved nothing.
    static int Calls() { return calls_; }

private:
    static int Fail(const char*, const char*)
    {
        ++calls_;
        return failure_;
    }

    static inline std::atomic<int> failure_ = 0;
    static inline std::atomic<int> calls_ = 0;
    SavingLinker previous_ = nullptr;
};

// What the two saves of ReplaceTestRace tell each other. The seam is a
// plain function, so it lives here, for one race at a time.
struct ReplaceTestRaceState {
    bool stopped = false;   // the held save waits at an entry
    bool released = false;  // and may go on
    bool created = false;   // its Create has answered
};
std::mutex gReplaceTestRaceMutex;
std::condition_variable gReplaceTestRaceChanged;
ReplaceTestRaceState gReplaceTestRaceState;
thread_local bool tReplaceTestHeldSave = false;

template <class Edit>
void ReplaceTestRaceChange(Edit edit)
{
    const std::lock_guard lock(gReplaceTestRaceMutex);
    edit(gReplaceTestRaceState);
    gReplaceTestRaceChanged.notify_all();
}

void ReplaceTestRaceStep(SavingStep step)
{
    std::unique_lock lock(gReplaceTestRaceMutex);
    ReplaceTestRaceState& state = gReplaceTestRaceState;
    if (step == SavingStep::EntryInspected && tReplaceTestHeldSave && !state.released) {
        state.stopped = true;
        gReplaceTestRaceChanged.notify_all();
        gReplaceTestRaceChanged.wait(lock, [&] { return state.released; });
    } else if (step == SavingStep::Renaming && !tReplaceTestHeldSave) {
        state.released = true;
        gReplaceTestRaceChanged.notify_all();
        gReplaceTestRaceChanged.wait(lock, [&] { return state.created; });
    }
}

// Two saves of one target, each stopped where the other must run to meet
// it: the held save stops at the first entry it finds at the temporary name,
// before it decides anything about it; the other save, about to rename its
// file, lets the held one go on and waits until the held one's Create has
// answered. What the scheduler does only now and then happens in every
// run.
class ReplaceTestRace {
public:
    ReplaceTestRace()
    {
        gReplaceTestRaceState = {};
        previous_ = SetSavingStepHook(&ReplaceTestRaceStep);
    }
    ~ReplaceTestRace()
    {
        Release();
        if (held_.joinable())
            held_.join();
        SetSavingStepHook(previous_);
    }
    ReplaceTestRace(const ReplaceTestRace&) = delete;
    ReplaceTestRace& operator=(const ReplaceTestRace&) = delete;

    // Starts the held save; answers whether it stopped at an entry, and not
    // ended without meeting one.
    bool StartHeld(std::u16string target, std::string content)
    {
        held_ = std::thread([this, target = std::move(target), content = std::move(content)] {
            tReplaceTestHeldSave = true;
            heldAnswer_ = ReplaceTestSave(target, content, [] {
                ReplaceTestRaceChange([](ReplaceTestRaceState& state) { state.created = true; });
            });
        });
        std::unique_lock lock(gReplaceTestRaceMutex);
        const ReplaceTestRaceState& state = gReplaceTestRaceState;
        gReplaceTestRaceChanged.wait(lock, [&] { return state.stopped || state.created; });
        return state.stopped;
    }

    // Lets the held save go on, and answers once it has.
    std::uint64_t FinishHeld()
    {
        Release();
        held_.join();
        return heldAnswer_;
    }

private:
    static void Release()
    {
        ReplaceTestRaceChange([](ReplaceTestRaceState& state) { state.released = true; });
    }

    SavingStepHook previous_ = nullptr;
    std::thread held_;
    std::uint64_t heldAnswer_ = 0;
};

TEST_F(ReplaceFileTest, MissingNamesAndBrokenLinks)
{
    struct Row {
        const char* what;
        const char* linkTo;  // a link "l" to this, or none
        const char* path;
        std::uint64_t error;
        const char* target;  // below the folder, when there is no error
    };
    const Row rows[] = {
        {"a plain file", nullptr, "f", 0, "f"},
        {"a plain name whose folders are missing: the writer makes them", nullptr, "no/such/f", 0, "no/such/f"},
        {"a link to a missing name in an existing folder", "d/absent", "l", 0, "d/absent"},
        {"a link into a missing folder", "gone/absent", "l", kErrPathNotFound, nullptr},
        {"a link to itself", "l", "l", ExtendedErrorFromErrno(ELOOP), nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "d");
        Put("f", "x");
        if (row.linkTo)
            fs::create_symlink(row.linkTo, Native("l"));
        std::u16string target = u"stale";
        EXPECT_EQ(ResolveReplaceTarget(Path(row.path), target), row.error);
        if (row.target) {
            EXPECT_EQ(fs::weakly_canonical(fs::path(target)), fs::weakly_canonical(Native(row.target)));
        } else {
            EXPECT_TRUE(target.empty());
        }
    }
}

TEST_F(ReplaceFileTest, ALinkIsReplacedAtTheEndOfItsChainAndStaysALink)
{
    for (const ReplaceTestLinks& row : ReplaceTestLinkRows(folder_)) {
        SCOPED_TRACE(row.what);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        Put("d/t", "old");
        row.make();
        std::u16string target;
        ASSERT_EQ(ResolveReplaceTarget(Path(row.link), target), 0u);
        EXPECT_FALSE(fs::is_symlink(fs::path(target)));
        EXPECT_TRUE(fs::equivalent(fs::path(target), Native("d/t")));

        Put("new", "new");
        const auto before = ReplaceTestNames(folder_);
        ASSERT_EQ(ReplaceFile(Path("new"), Path(row.link)), 0u);
        EXPECT_TRUE(fs::is_symlink(Native(row.link)));
        EXPECT_EQ(Content(row.link), "new");
        EXPECT_EQ(Content("d/t"), "new");
        EXPECT_FALSE(Exists("new"));
        EXPECT_EQ(ReplaceTestNames(Native("d")), std::vector<std::string>{"t"});
        auto after = ReplaceTestNames(folder_);
        after.push_back("new");
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before);
    }
}

TEST_F(ReplaceFileTest, TheNewFileKeepsTheOldOnesPermissions)
{
    using P = fs::perms;
    struct Row {
        const char* what;
        bool behindLink;
        bool oldFile;
        P mode;  // the old file's, or the replacement's when there is none
    };
    const Row rows[] = {
        {"private", false, true, P::owner_read | P::owner_write},
        {"group may read", false, true, P::owner_read | P::owner_write | P::group_read},
        {"read only", false, true, P::owner_read | P::group_read | P::others_read},
        {"executable", false, true, P::owner_all | P::group_read | P::group_exec},
        {"private, behind a link", true, true, P::owner_read | P::owner_write},
        {"no old file: the replacement keeps its own", false, false, P::owner_read | P::owner_write | P::others_read},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        Put("new", "new");
        fs::permissions(Native("new"), row.oldFile ? P::owner_read | P::owner_write | P::group_read | P::others_read
                                                   : row.mode);
        if (row.oldFile) {
            Put("t", "old");
            fs::permissions(Native("t"), row.mode);
        }
        if (row.behindLink)
            fs::create_symlink("t", Native("l"));
        ASSERT_EQ(ReplaceFile(Path("new"), Path(row.behindLink ? "l" : "t")), 0u);
        EXPECT_EQ(Content("t"), "new");
        EXPECT_EQ(ReplaceTestMode(Native("t")), row.mode);
    }
}

// A replacement written elsewhere, say on a memory file system, still takes
// the target's place in one rename, from a copy beside the target.
TEST_F(ReplaceFileTest, AReplacementOnAnotherFileSystemIsCopiedBesideTheTargetFirst)
{
    const ReplaceTestOtherFolder other(folder_);
    if (!other.Unusable().empty())
        GTEST_SKIP() << other.Unusable();

    Put("d/t", "old");
    fs::permissions(Native("d/t"), fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("d/t", Native("l"));
    const fs::path replacement = other.Path() / "new";
    ZorTestWriteFile(replacement, "new");
    // A reader of the old file keeps reading the old file, which a copy
    // written into the target in place would change under it.
    const int reader = ::open(Native("d/t").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(ReplaceFile(replacement.u16string(), Path("l")), 0u);
    char seen[8] = {};
    const ssize_t got = ::pread(reader, seen, sizeof seen, 0);
    ::close(reader);
    EXPECT_EQ(std::string(seen, got > 0 ? static_cast<std::size_t>(got) : 0), "old");
    EXPECT_TRUE(fs::is_symlink(Native("l")));
    EXPECT_EQ(Content("d/t"), "new");
    EXPECT_EQ(ReplaceTestMode(Native("d/t")), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(fs::exists(replacement));
    EXPECT_EQ(ReplaceTestNames(Native("d")), std::vector<std::string>{"t"});
}

// An interrupted save leaves its temporary file with the old file's
// permissions; read-only, it must not stop the next save of the same file,
// whose copy from another file system goes to that very name.
TEST_F(ReplaceFileTest, AStaleReadOnlyTemporaryFileDoesNotBlockTheNextReplace)
{
    const ReplaceTestOtherFolder other(folder_);
    if (!other.Unusable().empty())
        GTEST_SKIP() << other.Unusable();
    constexpr fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    Put("d/t", "old");
    fs::permissions(Native("d/t"), readOnly);
    const std::u16string stale = TemporaryPathBeside(Path("d/t"));
    ZorTestWriteFile(fs::path(stale), "half of an earlier save");
    fs::permissions(fs::path(stale), readOnly);
    const fs::path replacement = other.Path() / "new";
    ZorTestWriteFile(replacement, "new");

    std::uint64_t error = 1;
    ASSERT_TRUE(ZorTestRunBoundByFileModes([&] { error = ReplaceFile(replacement.u16string(), Path("d/t")); }));
    EXPECT_EQ(error, 0u);
    EXPECT_EQ(Content("d/t"), "new");
    EXPECT_EQ(ReplaceTestMode(Native("d/t")), readOnly);
    EXPECT_EQ(ReplaceTestNames(Native("d")), std::vector<std::string>{"t"});
}

TEST_F(ReplaceFileTest, AFailedReplaceFromAnotherFileSystemLeavesNothingBesideTheTarget)
{
    const ReplaceTestOtherFolder other(folder_);
    if (!other.Unusable().empty())
        GTEST_SKIP() << other.Unusable();
    const fs::path replacement = other.Path() / "new";
    struct Row {
        const char* what;
        std::function<void()> spoil;
        const char* oldContent;  // the target's, unchanged; none when it is a folder
    };
    const Row rows[] = {
        {"the target's folder cannot be written",
         [this] { fs::permissions(Native("d"), fs::perms::owner_read | fs::perms::owner_exec); }, "old"},
        {"the replacement cannot be removed once copied",
         [&] { fs::permissions(other.Path(), fs::perms::owner_read | fs::perms::owner_exec); }, "old"},
        {"the target is a folder",
         [this] {
             fs::remove(Native("d/t"));
             fs::create_directory(Native("d/t"));
         },
         nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::error_code absent;
        fs::permissions(Native("d"), fs::perms::owner_all, absent);
        fs::permissions(other.Path(), fs::perms::owner_all);
        fs::remove(replacement);
        fs::remove_all(Native("d"));
        Put("d/t", "old");
        ZorTestWriteFile(replacement, "new");
        row.spoil();

        std::uint64_t error = 0;
        ASSERT_TRUE(ZorTestRunBoundByFileModes([&] { error = ReplaceFile(replacement.u16string(), Path("d/t")); }));
        EXPECT_NE(error, 0u);
        EXPECT_EQ(ReplaceTestNames(Native("d")), std::vector<std::string>{"t"});
        if (row.oldContent) {
            EXPECT_EQ(Content("d/t"), row.oldContent);
        } else {
            EXPECT_TRUE(fs::is_directory(Native("d/t")));
        }
    }
}

// Another save holds the file at the temporary name (the test's own lock
// stands in for it): neither a save nor a replace from another file system
// takes it, and both leave everything as it was.
TEST_F(ReplaceFileTest, ATemporaryFileThatASaveHoldsIsNeverTaken)
{
    const ReplaceTestOtherFolder other(folder_);
    const fs::path replacement = other.Path() / "new";
    const fs::path held(TemporaryPathBeside(Path("d/t")));
    std::vector<ReplaceTestWriters> rows = {{"a save", [this] { return ReplaceTestSave(Path("d/t"), "new"); }}};
    if (other.Unusable().empty())
        rows.push_back({"a replace from another file system",
                        [&] { return ReplaceFile(replacement.u16string(), Path("d/t")); }});
    for (const ReplaceTestWriters& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove_all(Native("d"));
        Put("d/t", "old");
        if (other.Unusable().empty())
            ZorTestWriteFile(replacement, "new");
        ZorTestWriteFile(held, "another save's");
        const int holder = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(holder, 0);
        ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);

        EXPECT_EQ(row.write(), kErrSharingViolation);
        struct stat named {};
        struct stat opened {};
        EXPECT_TRUE(::stat(held.c_str(), &named) == 0 && ::fstat(holder, &opened) == 0 && named.st_ino == opened.st_ino)
            << "the held file is no longer at its name";
        ::close(holder);
        EXPECT_EQ(ZorTestReadFile(held), "another save's");
        EXPECT_EQ(Content("d/t"), "old");
        EXPECT_EQ(ReplaceTestNames(Native("d")), (std::vector<std::string>{"t", held.filename().string()}));
    }
    if (!other.Unusable().empty())
        GTEST_SKIP() << "a replace from another file system was not tried: " << other.Unusable();
}

// A link planted at the temporary name cannot be held as a save's file is,
// so a save that removed it could not know that the name still led to it:
// the save is refused, and the link stays as it was, never followed, with
// what it points at neither written nor made. So it is whether the file
// system makes hard links or not.
TEST_F(ReplaceFileTest, ALinkAtTheTemporaryNameIsNeverFollowed)
{
    const ReplaceTestOtherFolder other(folder_);
    const fs::path replacement = other.Path() / "new";
    std::vector<ReplaceTestWriters> writers = {{"a save", [this] { return ReplaceTestSave(Path("d/t"), "new"); }}};
    if (other.Unusable().empty())
        writers.push_back({"a replace from another file system", [&] {
                               ZorTestWriteFile(replacement, "new");
                               return ReplaceFile(replacement.u16string(), Path("d/t"));
                           }});
    const fs::path link(TemporaryPathBeside(Path("d/t")));
    for (const ReplaceTestWriters& writer : writers) {
        for (const int linkFailure : {0, ENOSYS}) {
            for (const bool pointedThere : {true, false}) {
                SCOPED_TRACE(std::string(writer.what) + (linkFailure ? ", no hard links" : "") +
                             (pointedThere ? ", a link to a file" : ", a link to no file"));
                const ReplaceTestLinkFailure links(linkFailure);
                fs::remove_all(folder_);
                Put("d/t", "old");
                fs::create_directories(Native("elsewhere"));
                if (pointedThere)
                    Put("elsewhere/f", "not to be written");
                fs::create_symlink(Native("elsewhere/f"), link);

                EXPECT_EQ(writer.write(), kErrAccessDenied);
                if (linkFailure != 0) {
                    EXPECT_GT(ReplaceTestLinkFailure::Calls(), 0) << "the save never tried to link";
                }
                EXPECT_EQ(Content("d/t"), "old");
                ASSERT_TRUE(fs::is_symlink(link));
                EXPECT_EQ(fs::read_symlink(link), Native("elsewhere/f"));
                EXPECT_EQ(ReplaceTestNames(Native("d")), (std::vector<std::string>{"t", link.filename().string()}));
                EXPECT_EQ(ReplaceTestNames(Native("elsewhere")),
                          pointedThere ? std::vector<std::string>{"f"} : std::vector<std::string>{});
                if (pointedThere) {
                    EXPECT_EQ(Content("elsewhere/f"), "not to be written");
                }
            }
        }
    }
    if (!other.Unusable().empty())
        GTEST_SKIP() << "a replace from another file system was not tried: " << other.Unusable();
}

// A save that met a link at the temporary name is held before it decides
// about it; meanwhile another save runs to the brink of its rename. Whatever
// the held save then does, the target holds what a save that answered
// success wrote, with the target's own mode, and what the link points at is
// untouched.
TEST_F(ReplaceFileTest, ASaveThatMetALinkNeverCostsAnotherSaveItsFile)
{
    const fs::path link(TemporaryPathBeside(Path("d/t")));
    struct Row {
        const char* what;
        bool userRemovesLink;  // before the other save starts
        std::uint64_t heldAnswer;
        std::uint64_t otherAnswer;
    };
    const Row rows[] = {
        {"the user removes the link, so the other save finds the name free", true, kErrAccessDenied, 0},
        {"the link stays, so the other save meets it too", false, kErrAccessDenied, kErrAccessDenied},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove_all(folder_);
        Put("d/t", "old");
        fs::permissions(Native("d/t"), kReplaceTestTargetMode);
        Put("elsewhere/f", "not to be written");
        fs::create_symlink(Native("elsewhere/f"), link);

        ReplaceTestRace race;
        ASSERT_TRUE(race.StartHeld(Path("d/t"), "the held save's")) << "the held save met no entry at the name";
        if (row.userRemovesLink)
            fs::remove(link);
        const std::uint64_t otherAnswer = ReplaceTestSave(Path("d/t"), "the other save's");
        const std::uint64_t heldAnswer = race.FinishHeld();

        EXPECT_EQ(heldAnswer, row.heldAnswer);
        EXPECT_EQ(otherAnswer, row.otherAnswer);
        ASSERT_FALSE(heldAnswer == 0 && otherAnswer == 0) << "both saves answered success";
        const char* landed = heldAnswer == 0 ? "the held save's" : otherAnswer == 0 ? "the other save's" : "old";
        EXPECT_EQ(Content("d/t"), landed);
        EXPECT_EQ(ReplaceTestMode(Native("d/t")), kReplaceTestTargetMode);
        EXPECT_EQ(Content("elsewhere/f"), "not to be written");
        std::vector<std::string> left = {"t"};
        if (!row.userRemovesLink)
            left.push_back(link.filename().string());
        EXPECT_EQ(ReplaceTestNames(Native("d")), left);
    }
}

// Some file systems make no hard links and say so each their own way; a
// save there makes its file at the temporary name exclusively instead, and
// clears what an interrupted save left there as it would otherwise.
TEST_F(ReplaceFileTest, WithoutHardLinksASaveMakesItsFileInPlace)
{
    const fs::path temporary(TemporaryPathBeside(Path("d/t")));
    struct Row {
        const char* what;
        int linkFailure;
    };
    const Row rows[] = {
        {"no such call", ENOSYS},
        {"access denied", EACCES},
        {"not permitted", EPERM},
        {"not supported", EOPNOTSUPP},
    };
    for (const Row& row : rows) {
        for (const bool leftover : {false, true}) {
            SCOPED_TRACE(std::string(row.what) + (leftover ? ", an interrupted save's file at the name" : ""));
            const ReplaceTestLinkFailure links(row.linkFailure);
            fs::remove_all(folder_);
            Put("d/t", "old");
            fs::permissions(Native("d/t"), kReplaceTestTargetMode);
            if (leftover)
                ZorTestWriteFile(temporary, "half of an earlier save");

            EXPECT_EQ(ReplaceTestSave(Path("d/t"), "new"), 0u);
            EXPECT_GT(ReplaceTestLinkFailure::Calls(), 0) << "the save never tried to link";
            EXPECT_EQ(Content("d/t"), "new");
            EXPECT_EQ(ReplaceTestMode(Native("d/t")), kReplaceTestTargetMode);
            EXPECT_EQ(ReplaceTestNames(Native("d")), std::vector<std::string>{"t"});
        }
    }
}

} // namespace
} // namespace zor::platform
