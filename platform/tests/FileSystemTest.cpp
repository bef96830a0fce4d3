/*
 * Tests for the path, folder and file helpers: each test calls a helper with the fixture's UTF-16
 * Path and checks the outcome through std::filesystem, using Native, Put and Content. The error
 * numbers are checked exactly, so they fix how system failures map onto the kErr codes. Some cases
 * cover a file, folder or name that is missing. Others cover one that is in the way.
 * Out-parameters are given stale values first, so the tests also show that each helper resets
 * them.
 */
#include "platform/ErrorNumbers.h"
#include "platform/File/FileSystem.h"
#include "testing/TestFolder.h"

#include <unistd.h>

namespace zor::platform {
namespace {

using FileSystemTest = ZorTestFolder<>;

// A relative path is joined onto std::filesystem::current_path(). An absolute one comes back as
// given, without normalizing: "/a/../b" keeps its "..".
TEST_F(FileSystemTest, RelativePathsAreTakenFromTheWorkingFolder)
{
    std::u16string absolute;
    ASSERT_EQ(AbsolutePath(u"x/y.txt", absolute), 0u);
    const std::filesystem::path expected = std::filesystem::current_path() / "x/y.txt";
    EXPECT_EQ(absolute, expected.u16string());
    ASSERT_EQ(AbsolutePath(u"/a/../b", absolute), 0u);
    EXPECT_EQ(absolute, u"/a/../b");
}

TEST_F(FileSystemTest, FolderPathCreatesEveryMissingLevelButNotTheFileName)
{
    // Starting non-empty shows that success clears the failed-folder output rather than leaving it
    // alone.
    std::u16string failed = u"stale";
    // Only the text up to the last "/" is treated as folders, so "one" and "one/two" are made and
    // "file.csv" is not.
    ASSERT_EQ(CreateFolderPath(Path("one/two/file.csv"), failed), 0u);
    EXPECT_TRUE(failed.empty());
    EXPECT_TRUE(std::filesystem::is_directory(Native("one/two")));
    EXPECT_FALSE(std::filesystem::exists(Native("one/two/file.csv")));
    // Existing levels are fine, and a trailing "/" names a folder.
    ASSERT_EQ(CreateFolderPath(Path("one/two/three/"), failed), 0u);
    EXPECT_TRUE(std::filesystem::is_directory(Native("one/two/three")));
}

TEST_F(FileSystemTest, FolderPathNamesTheFolderItCouldNotMake)
{
    // "plain" is a regular file, so no folder can be made below it.
    Put("plain", "x");
    std::u16string failed;
    EXPECT_EQ(CreateFolderPath(Path("plain/sub/file.csv"), failed), kErrPathNotFound);
    // The reported folder is the first level that could not be made, and it keeps its trailing
    // "/".
    EXPECT_EQ(failed, Path("plain/sub/"));
}

// RemoveFile counts an already missing file, or a missing parent folder, as success. A folder is
// refused with access denied and is not removed.
TEST_F(FileSystemTest, RemovingSomethingMissingSucceeds)
{
    Put("gone.txt", "x");
    EXPECT_EQ(RemoveFile(Path("gone.txt")), 0u);
    EXPECT_FALSE(std::filesystem::exists(Native("gone.txt")));
    EXPECT_EQ(RemoveFile(Path("gone.txt")), 0u);
    EXPECT_EQ(RemoveFile(Path("no/such/folder.txt")), 0u);
    std::filesystem::create_directories(Native("folder"));
    EXPECT_EQ(RemoveFile(Path("folder")), kErrAccessDenied);
}

// Each row starts from fresh "source" and "target" files. With replace the target gets the
// source's content and the source goes away. Without it the call fails with kErrAlreadyExists and
// both files stay as they were.
TEST_F(FileSystemTest, MoveReplacesItsTargetOnlyWhenAllowed)
{
    struct Row {
        bool replace;
        std::uint64_t error;
        const char* target;  // content afterwards
        bool sourceLeft;
    };
    const Row rows[] = {
        {true, 0, "source", false},
        {false, kErrAlreadyExists, "target", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.replace);
        Put("from.txt", "source");
        Put("to.txt", "target");
        EXPECT_EQ(MoveFile(Path("from.txt"), Path("to.txt"), row.replace), row.error);
        EXPECT_EQ(Content("to.txt"), row.target);
        EXPECT_EQ(std::filesystem::exists(Native("from.txt")), row.sourceLeft);
    }
    // With the target gone, a move without replace succeeds, so the refusal above comes only from
    // an existing target.
    std::filesystem::remove(Native("to.txt"));
    Put("from.txt", "source");
    EXPECT_EQ(MoveFile(Path("from.txt"), Path("to.txt"), false), 0u);
    EXPECT_EQ(Content("to.txt"), "source");
}

// A missing source file gives kErrFileNotFound. A missing folder on either side gives
// kErrPathNotFound, whatever the replace flag. The failed moves leave the source untouched.
TEST_F(FileSystemTest, MoveFailuresTellTheMissingFileFromTheMissingFolder)
{
    Put("here.txt", "x");
    EXPECT_EQ(MoveFile(Path("absent.txt"), Path("to.txt"), true), kErrFileNotFound);
    EXPECT_EQ(MoveFile(Path("no/absent.txt"), Path("to.txt"), true), kErrPathNotFound);
    EXPECT_EQ(MoveFile(Path("here.txt"), Path("no/to.txt"), true), kErrPathNotFound);
    EXPECT_EQ(MoveFile(Path("here.txt"), Path("no/to.txt"), false), kErrPathNotFound);
    EXPECT_EQ(Content("here.txt"), "x");
}

// StatPath fills size, kind and modification time. A folder reports size 0.
TEST_F(FileSystemTest, StatReportsSizeAndKindWithoutOpening)
{
    Put("five.txt", "12345");
    std::filesystem::create_directories(Native("folder"));
    FileInfo info;
    ASSERT_EQ(StatPath(Path("five.txt"), info), 0u);
    EXPECT_EQ(info.size, 5u);
    EXPECT_FALSE(info.isFolder);
    EXPECT_GT(info.modifiedNanoseconds, 0);
    ASSERT_EQ(StatPath(Path("folder"), info), 0u);
    EXPECT_TRUE(info.isFolder);
    EXPECT_EQ(info.size, 0u);
    EXPECT_EQ(StatPath(Path("absent"), info), kErrFileNotFound);
    EXPECT_EQ(StatPath(Path("no/absent"), info), kErrPathNotFound);
    // A path that continues below a regular file counts as a missing path, not a missing file.
    EXPECT_EQ(StatPath(Path("five.txt/below"), info), kErrPathNotFound);
}

// Only regular files are listed, so the subfolder "sub" is left out. Names come back as UTF-16,
// decoded from the UTF-8 name on disk. They are ordered by code unit: "A" (0x41) before "b" (0x62)
// before "é" (0xE9).
TEST_F(FileSystemTest, FolderListingNamesFilesOnlyInOrder)
{
    Put("list/b.txt", "x");
    Put("list/A.txt", "x");
    Put("list/\xc3\xa9.txt", "x");
    std::filesystem::create_directories(Native("list/sub"));
    std::vector<std::u16string> names{u"stale"};
    ASSERT_EQ(ListFolderFiles(Path("list"), names), 0u);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"A.txt", u"b.txt", u"\u00e9.txt"}));
    // The stale entry was replaced on success. On failure the list is left empty, not holding the
    // previous listing.
    EXPECT_EQ(ListFolderFiles(Path("absent"), names), kErrFileNotFound);
    EXPECT_TRUE(names.empty());
}

} // namespace
} // namespace zor::platform
