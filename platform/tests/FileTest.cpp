/*
 * Tests for the File class, covering opening for reading or writing, reads, writes, seeks and
 * size. They also check the lock each open file takes on its path: readers share the file, and a
 * writer excludes everyone. WriteText wraps File::Write and checks that the reported byte count
 * agrees with the error. Each File lives in a scope or loop body, so its lock is dropped before
 * the next step reopens the same path.
 */
#include "platform/ErrorNumbers.h"
#include "platform/File/File.h"
#include "testing/TestFolder.h"

#include <cstring>

namespace zor::platform {
namespace {

using FileTest = ZorTestFolder<>;

// The count must be the full length on success and less than it on failure. Returning the error
// lets callers assert on it too.
std::uint64_t WriteText(File& file, const std::string& text)
{
    std::size_t done = 0;
    const std::uint64_t error = file.Write(text.data(), text.size(), done);
    if (error == 0) {
        EXPECT_EQ(done, text.size());
    } else {
        EXPECT_LT(done, text.size()) << "a refused write cannot have written everything";
    }
    return error;
}

// A read that reaches the end is not an error. It only returns fewer bytes than asked, and 0 once
// nothing is left.
TEST_F(FileTest, WrittenBytesReadBackAndTheEndShowsAsAShortCount)
{
    {
        File writer;
        ASSERT_EQ(File::OpenForWriting(Path("a.bin"), false, writer), 0u);
        ASSERT_EQ(WriteText(writer, "hello world"), 0u);
    }
    File reader;
    ASSERT_EQ(File::OpenForReading(Path("a.bin"), reader), 0u);
    char buffer[32] = {};
    std::size_t done = 0;
    ASSERT_EQ(reader.Read(buffer, 5, done), 0u);
    EXPECT_EQ(done, 5u);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    // 32 bytes are asked for, but only the 6 left after "hello" arrive.
    ASSERT_EQ(reader.Read(buffer, sizeof buffer, done), 0u);
    EXPECT_EQ(done, 6u);
    EXPECT_EQ(std::string(buffer, 6), " world");
    ASSERT_EQ(reader.Read(buffer, 1, done), 0u);
    EXPECT_EQ(done, 0u);
}

// Every pair of reader and writer opens is tried on one file. Only two readers may be open
// together, and any writer on either side makes the second open fail with kErrSharingViolation.
TEST_F(FileTest, WritersExcludeEveryoneAndReadersOnlyWriters)
{
    struct Row {
        bool firstWrites;
        bool secondWrites;
        std::uint64_t second;
    };
    const Row rows[] = {
        {false, false, 0},
        {false, true, kErrSharingViolation},
        {true, false, kErrSharingViolation},
        {true, true, kErrSharingViolation},
    };
    Put("shared.txt", "abc");
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.firstWrites << row.secondWrites);
        File first;
        // The first writer opens with append, so it keeps "abc" for the later rows.
        ASSERT_EQ(row.firstWrites ? File::OpenForWriting(Path("shared.txt"), true, first)
                                  : File::OpenForReading(Path("shared.txt"), first),
                  0u);
        File second;
        // The second writer opens without append, which empties the file. The final content check
        // shows it was refused before any cutting happened.
        const std::uint64_t error = row.secondWrites ? File::OpenForWriting(Path("shared.txt"), false, second)
                                                     : File::OpenForReading(Path("shared.txt"), second);
        EXPECT_EQ(error, row.second);
        // A refused open must leave the File closed.
        EXPECT_EQ(second.IsOpen(), error == 0);
    }
    // The refused writer would have emptied the file had it cut before locking.
    EXPECT_EQ(Content("shared.txt"), "abc");
}

// Move construction carries the lock into "moved", and the reader is still refused. Assigning an
// empty File over "moved" releases the lock.
TEST_F(FileTest, ClosingOrMovingOverAFileGivesItsLockBack)
{
    File writer;
    ASSERT_EQ(File::OpenForWriting(Path("lock.txt"), false, writer), 0u);
    File moved(std::move(writer));
    File reader;
    EXPECT_EQ(File::OpenForReading(Path("lock.txt"), reader), kErrSharingViolation);
    moved = File();
    EXPECT_EQ(File::OpenForReading(Path("lock.txt"), reader), 0u);
}

// With append true the position starts at the old end, which is 6 for "first;". With append false
// the old content is dropped and only "new" remains.
TEST_F(FileTest, AppendKeepsTheContentAndWritesAtItsEnd)
{
    Put("log.txt", "first;");
    {
        File file;
        ASSERT_EQ(File::OpenForWriting(Path("log.txt"), true, file), 0u);
        std::uint64_t position = 0;
        ASSERT_EQ(file.Position(position), 0u);
        EXPECT_EQ(position, 6u);
        ASSERT_EQ(WriteText(file, "second"), 0u);
    }
    EXPECT_EQ(Content("log.txt"), "first;second");
    {
        File file;
        ASSERT_EQ(File::OpenForWriting(Path("log.txt"), false, file), 0u);
        ASSERT_EQ(WriteText(file, "new"), 0u);
    }
    EXPECT_EQ(Content("log.txt"), "new");
}

// Each row fixes the mapping of one open failure: a missing file, a missing folder, and a folder
// opened as a file, which is refused for both reading and writing.
TEST_F(FileTest, OpeningFailuresNameWhatIsMissing)
{
    std::filesystem::create_directories(Native("folder"));
    File file;
    EXPECT_EQ(File::OpenForReading(Path("missing.txt"), file), kErrFileNotFound);
    EXPECT_EQ(File::OpenForReading(Path("nowhere/missing.txt"), file), kErrPathNotFound);
    EXPECT_EQ(File::OpenForWriting(Path("nowhere/new.txt"), false, file), kErrPathNotFound);
    EXPECT_EQ(File::OpenForReading(Path("folder"), file), kErrAccessDenied);
    EXPECT_EQ(File::OpenForWriting(Path("folder"), false, file), kErrAccessDenied);
    // A NUL would make the system open a shorter name.
    Put("cut", "x");
    // The path is built with an embedded NUL and a tail. Opening must fail instead of silently
    // opening "cut".
    std::u16string withNul = Path("cut");
    withNul += u'\0';
    withNul += u"tail";
    EXPECT_NE(File::OpenForReading(withNul, file), 0u);
    EXPECT_FALSE(file.IsOpen());
}

// The UTF-16 path is encoded as UTF-8 on the way to the system: é becomes C3 A9 and 中 becomes E4
// B8 AD, which is the name checked on disk.
TEST_F(FileTest, PathsReachTheSystemAsUtf8)
{
    std::u16string path = Path("");
    path += u"caf\u00e9\u4e2d.txt";
    {
        File file;
        ASSERT_EQ(File::OpenForWriting(path, false, file), 0u);
        ASSERT_EQ(WriteText(file, "x"), 0u);
    }
    EXPECT_EQ(Content("caf\xc3\xa9\xe4\xb8\xad.txt"), "x");
}

// Seeks on a 10-byte file. The rows run in order and each starts where the last one ended.
TEST_F(FileTest, SeeksMoveThePositionAndRefuseToGoBeforeTheStart)
{
    Put("seek.bin", "0123456789");
    File file;
    ASSERT_EQ(File::OpenForReading(Path("seek.bin"), file), 0u);
    std::uint64_t size = 0;
    ASSERT_EQ(file.Size(size), 0u);
    EXPECT_EQ(size, 10u);

    struct Row {
        std::int64_t offset;
        SeekFrom from;
        std::uint64_t error;
        std::uint64_t position;  // afterwards, also when refused
    };
    // Trace: Begin 4 gives 4; Current +3 gives 7; Current -8 would be -1 and is refused, so it
    // stays 7; End -3 gives 10-3=7; End -11 and Begin -1 are refused; INT64_MIN from 7 is refused
    // rather than wrapping; End +5 gives 15; Begin 0 gives 0.
    const Row rows[] = {
        {4, SeekFrom::Begin, 0, 4},
        {3, SeekFrom::Current, 0, 7},
        {-8, SeekFrom::Current, kErrNegativeSeek, 7},
        {-3, SeekFrom::End, 0, 7},
        {-11, SeekFrom::End, kErrNegativeSeek, 7},
        {-1, SeekFrom::Begin, kErrNegativeSeek, 7},
        {INT64_MIN, SeekFrom::Current, kErrNegativeSeek, 7},
        {5, SeekFrom::End, 0, 15},  // past the end is allowed, as a later write would fill it
        {0, SeekFrom::Begin, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.offset);
        // The reported position is preset to 99 and only compared on success. The position is then
        // read back separately, to show a refused seek does not move it.
        std::uint64_t reported = 99;
        EXPECT_EQ(file.Seek(row.offset, row.from, reported), row.error);
        if (row.error == 0) {
            EXPECT_EQ(reported, row.position);
        }
        std::uint64_t position = 0;
        ASSERT_EQ(file.Position(position), 0u);
        EXPECT_EQ(position, row.position);
    }
    char byte = 0;
    std::size_t done = 0;
    // The last row went back to 0, so the first byte read is '0'.
    ASSERT_EQ(file.Read(&byte, 1, done), 0u);
    EXPECT_EQ(byte, '0');
}

// Seeks to 2^32+5 = 4294967301 and writes one byte, so the size is 4294967302. A seek of -2 from
// there gives 4294967300, which is far-1. None of these positions fit in 32 bits.
TEST_F(FileTest, AFileBeyondFourGigabytesReportsExactPositions)
{
    File file;
    ASSERT_EQ(File::OpenForWriting(Path("sparse.bin"), false, file), 0u);
    const std::int64_t far = (std::int64_t{1} << 32) + 5;
    std::uint64_t position = 0;
    ASSERT_EQ(file.Seek(far, SeekFrom::Begin, position), 0u);
    ASSERT_EQ(WriteText(file, "z"), 0u);
    std::uint64_t size = 0;
    ASSERT_EQ(file.Size(size), 0u);
    EXPECT_EQ(size, static_cast<std::uint64_t>(far) + 1);
    ASSERT_EQ(file.Seek(-2, SeekFrom::Current, position), 0u);
    EXPECT_EQ(position, static_cast<std::uint64_t>(far) - 1);
}

} // namespace
} // namespace zor::platform
