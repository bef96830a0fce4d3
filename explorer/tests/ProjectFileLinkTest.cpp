// Saving a project file that is a symbolic link (a shared or synced copy)
// writes the file the link names and keeps the link; any saved file keeps
// the permissions it had, and is readable by no one else while it is
// written; one save of a file runs at a time, and a link planted at the
// temporary name refuses a save instead of being taken for a save's file.
#include "explorer/Project/ProjectFile.h"

#include "platform/ErrorNumbers.h"
#include "platform/File/Replace.h"
#include "project/storage/Storage/Storage.h"
#include "testing/FileModesBind.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kLinkTestVersion = 0x5a5a0000c3c3;
// Another tag makes another file, for telling two saves apart.
constexpr uint64_t kOtherLinkTestVersion = 0x5a5a0000d4d4;

// The two ways a save reaches the project PutProjectAndLink makes.
struct ProjectFileLinkTestWay {
    const char* what;
    const char* path;
};
constexpr ProjectFileLinkTestWay kProjectFileLinkTestWays[] = {
    {"by the project's path", "d/p.vmp"},
    {"through the link to it", "l.vmp"},
};

// Sets the process's umask for a test's length.
class ProjectFileLinkTestUmask {
public:
    explicit ProjectFileLinkTestUmask(mode_t mask) : old_(::umask(mask)) {}
    ~ProjectFileLinkTestUmask() { ::umask(old_); }
    ProjectFileLinkTestUmask(const ProjectFileLinkTestUmask&) = delete;
    ProjectFileLinkTestUmask& operator=(const ProjectFileLinkTestUmask&) = delete;

private:
    mode_t old_;
};

class ProjectFileLinkTest : public ZorTestFolder<ZorLeakCheckTest> {
protected:
    void SetUp() override
    {
        ZorTestFolder::SetUp();
        ZorStnCreateStorage(storage_);
    }
    void TearDown() override
    {
        storage_->Clear();
        storage_.Reset();
        ZorTestFolder::TearDown();
    }

    [[nodiscard]] CZorPtr<IZorRc> Save(const std::string& name, uint64_t version = kLinkTestVersion,
                                       const std::function<void()>& onOpened = {})
    {
        return ZorUiExpWriteProjectFile(Path(name).c_str(), version, storage_.Get(), onOpened);
    }

    // What a save writes, from a save to a plain file outside the folder
    // under test.
    std::string Saved(uint64_t version = kLinkTestVersion)
    {
        const fs::path plain = folder_.parent_path() / (folder_.filename().string() + ".plain");
        const auto rc = ZorUiExpWriteProjectFile(plain.u16string().c_str(), version, storage_.Get());
        EXPECT_FALSE(rc) << ZorRcTextUtf8(rc);
        std::string bytes = ZorTestReadFile(plain);
        fs::remove(plain);
        return bytes;
    }

    // A fresh folder holding the project "d/p.vmp" and a link "l.vmp" to it.
    void PutProjectAndLink()
    {
        fs::remove_all(folder_);
        Put("d/p.vmp", "the old project");
        fs::create_symlink("d/p.vmp", Native("l.vmp"));
    }

    std::vector<std::string> Names(const std::string& below = {}) const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_ / below))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    CZorPtr<IZorStnStorage> storage_;
};

TEST_F(ProjectFileLinkTest, ALinkedProjectIsSavedIntoTheLinksTarget)
{
    const std::string saved = Saved();
    struct Row {
        const char* what;
        const char* link;
        std::function<void()> make;
        bool targetThere;
    };
    const fs::path folder = folder_;
    const Row rows[] = {
        {"absolute link", "p.vmp", [&] { fs::create_symlink(folder / "d/p.vmp", folder / "p.vmp"); }, true},
        {"relative link", "p.vmp", [&] { fs::create_symlink("d/p.vmp", folder / "p.vmp"); }, true},
        {"relative link in another folder", "s/p.vmp",
         [&] {
             fs::create_directories(folder / "s");
             fs::create_symlink("../d/p.vmp", folder / "s/p.vmp");
         },
         true},
        {"chain of two", "p.vmp",
         [&] {
             fs::create_symlink("q.vmp", folder / "p.vmp");
             fs::create_symlink(folder / "d/p.vmp", folder / "q.vmp");
         },
         true},
        {"link to a file not made yet", "p.vmp", [&] { fs::create_symlink("d/p.vmp", folder / "p.vmp"); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "d");
        if (row.targetThere)
            Put("d/p.vmp", "the old project");
        row.make();
        const auto before = Names();
        const auto rc = Save(row.link);
        ASSERT_FALSE(rc) << ZorRcTextUtf8(rc);
        EXPECT_TRUE(fs::is_symlink(Native(row.link)));
        EXPECT_EQ(Content("d/p.vmp"), saved);
        // No temporary file beside the link or the target.
        EXPECT_EQ(Names(), before);
        EXPECT_EQ(Names("d"), std::vector<std::string>{"p.vmp"});
        if (fs::exists(Native("s"))) {
            EXPECT_EQ(Names("s"), std::vector<std::string>{"p.vmp"});
        }
    }
}

TEST_F(ProjectFileLinkTest, ASavedFileKeepsItsPermissions)
{
    using P = fs::perms;
    struct Row {
        const char* what;
        const char* path;
        P mode;
    };
    const Row rows[] = {
        {"owner only", "p.vmp", P::owner_read | P::owner_write},
        {"group may read", "p.vmp", P::owner_read | P::owner_write | P::group_read},
        {"owner only, behind a link", "l.vmp", P::owner_read | P::owner_write},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        Put("p.vmp", "the old project");
        fs::permissions(Native("p.vmp"), row.mode);
        fs::create_symlink("p.vmp", Native("l.vmp"));
        const auto rc = Save(row.path);
        ASSERT_FALSE(rc) << ZorRcTextUtf8(rc);
        EXPECT_NE(Content("p.vmp"), "the old project");
        EXPECT_EQ(fs::status(Native("p.vmp")).permissions() & P::mask, row.mode);
    }
}

// A save cut short after its temporary file took a read-only project's
// permissions leaves that file behind; the next save must not trip on it.
TEST_F(ProjectFileLinkTest, AStaleReadOnlyTemporaryFileDoesNotBlockTheNextSave)
{
    using P = fs::perms;
    constexpr P readOnly = P::owner_read | P::group_read | P::others_read;
    const std::string saved = Saved();
    // Through the link, the stale file lies beside the target.
    for (const ProjectFileLinkTestWay& way : kProjectFileLinkTestWays) {
        SCOPED_TRACE(way.what);
        PutProjectAndLink();
        fs::permissions(Native("d/p.vmp"), readOnly);
        const std::u16string stale = zor::platform::TemporaryPathBeside(Path("d/p.vmp"));
        ZorTestWriteFile(fs::path(stale), "half of an earlier save");
        fs::permissions(fs::path(stale), readOnly);

        CZorPtr<IZorRc> rc;
        ASSERT_TRUE(ZorTestRunBoundByFileModes([&] { rc = Save(way.path); }));
        ASSERT_FALSE(rc) << ZorRcTextUtf8(rc);
        EXPECT_EQ(Content("d/p.vmp"), saved);
        EXPECT_EQ(fs::status(Native("d/p.vmp")).permissions() & P::mask, readOnly);
        EXPECT_EQ(Names("d"), std::vector<std::string>{"p.vmp"});
    }
}

// Two copies of the program saving one project at once: the second, started
// while the first writes, is refused, and the first lands whole.
TEST_F(ProjectFileLinkTest, ASecondSaveOfOneFileWhileTheFirstWritesIsRefused)
{
    const std::string first = Saved();
    ASSERT_NE(Saved(kOtherLinkTestVersion), first);
    for (const ProjectFileLinkTestWay& way : kProjectFileLinkTestWays) {
        SCOPED_TRACE(way.what);
        PutProjectAndLink();
        CZorPtr<IZorRc> second;
        int opened = 0;
        const auto rc = Save("d/p.vmp", kLinkTestVersion, [&] {
            ++opened;
            second = Save(way.path, kOtherLinkTestVersion);
        });
        ASSERT_FALSE(rc) << ZorRcTextUtf8(rc);
        EXPECT_EQ(opened, 1);
        const auto refusal = CZorPtr<IZorRcEx>::Query(second);
        ASSERT_TRUE(refusal) << ZorRcTextUtf8(second);
        EXPECT_EQ(refusal->GetExtCode(), zor::platform::kErrSharingViolation) << ZorRcTextUtf8(second);
        EXPECT_EQ(Content("d/p.vmp"), first);
        EXPECT_EQ(Names("d"), std::vector<std::string>{"p.vmp"});
    }
}

// A link at the temporary name is no save's file and cannot be held as one,
// so the save is refused, naming that name, and the project, the link and
// what the link points at are left as they were.
TEST_F(ProjectFileLinkTest, ALinkAtTheTemporaryNameRefusesTheSave)
{
    const fs::path temporary(zor::platform::TemporaryPathBeside(Path("d/p.vmp")));
    for (const ProjectFileLinkTestWay& way : kProjectFileLinkTestWays) {
        SCOPED_TRACE(way.what);
        PutProjectAndLink();
        Put("elsewhere/f", "not to be written");
        fs::create_symlink(Native("elsewhere/f"), temporary);

        const auto rc = Save(way.path);
        EXPECT_TRUE(FailedWith(rc, ZOR_SITE("ProjectFile.cpp:TemporaryDenied"), ZorErrAccessDenied,
                               zor::platform::kErrAccessDenied));
        EXPECT_EQ(NoteOf(rc), temporary.u16string());
        EXPECT_EQ(Content("d/p.vmp"), "the old project");
        ASSERT_TRUE(fs::is_symlink(temporary));
        EXPECT_EQ(fs::read_symlink(temporary), Native("elsewhere/f"));
        EXPECT_EQ(Content("elsewhere/f"), "not to be written");
        EXPECT_EQ(Names("d"), (std::vector<std::string>{"p.vmp", temporary.filename().string()}));
    }
}

// While it is written, the temporary file is its owner's alone, whatever
// the project's permissions; the saved file then has the project's, or a
// new file's under the user's umask.
TEST_F(ProjectFileLinkTest, TheTemporaryFileIsPrivateUntilItTakesTheProjectsPlace)
{
    using P = fs::perms;
    // A common umask under which a new file is readable by the group.
    const ProjectFileLinkTestUmask umask(S_IWGRP | S_IRWXO);
    constexpr P owner = P::owner_read | P::owner_write;
    struct Row {
        const char* what;
        bool oldFile;
        P mode;  // the old file's
        P saved;
    };
    const Row rows[] = {
        {"owner only", true, owner, owner},
        {"everyone may read", true, owner | P::group_read | P::others_read, owner | P::group_read | P::others_read},
        {"a new file", false, P::none, owner | P::group_read},
    };
    const fs::path temporary(zor::platform::TemporaryPathBeside(Path("p.vmp")));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        if (row.oldFile) {
            Put("p.vmp", "the old project");
            fs::permissions(Native("p.vmp"), row.mode);
        }
        P whileWritten = P::unknown;
        const auto rc =
            Save("p.vmp", kLinkTestVersion, [&] { whileWritten = fs::symlink_status(temporary).permissions() & P::mask; });
        ASSERT_FALSE(rc) << ZorRcTextUtf8(rc);
        EXPECT_EQ(whileWritten, owner);
        EXPECT_EQ(fs::status(Native("p.vmp")).permissions() & P::mask, row.saved);
    }
}

} // namespace
