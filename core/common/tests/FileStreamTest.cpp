/*
 * Exercises the file functions on real files in a folder per test. Opening for reading or writing
 * yields streams that also answer size, position and seek queries. Failures are checked through
 * FailedWith against a site id, an error kind and an extended code, with NoteOf giving the
 * attached path. The cases cover read-back, short and oversized reads, seeks before the start,
 * open failures, sharing between readers and writers, folder creation, append, delete, move and
 * sizing a file by name. Put and Content reach the files through the standard library alone.
 */
#include "core/common/Object/Tracer.h"
#include "core/common/Serialization/Media/FileFunctions.h"
#include "core/common/Serialization/Media/FileInput.h"
#include "testing/BinStdTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace zor_binstd_test;

// Extended codes the failures are expected to carry, compared as plain numbers.
constexpr uint64_t kErrFileNotFound = 2;
constexpr uint64_t kErrPathNotFound = 3;
constexpr uint64_t kErrSharingViolation = 32;
constexpr uint64_t kErrNegativeSeek = 131;
constexpr uint64_t kErrAlreadyExists = 183;

// Each test works in a fresh folder of its own under the test home.
class FileStreamTest : public ZorLeakCheckTest {
protected:
    // A missing home variable fails the test before its body runs; the folder named after the test
    // is emptied first, so files from an earlier run cannot change a result.
    void SetUp() override
    {
        const char* home = std::getenv("VELMORA_TEST_HOME");
        ASSERT_NE(home, nullptr);
        folder_ = std::filesystem::path(home) / "streams" /
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }

    // The functions under test take UTF-16 paths, while Native names the same file for the
    // standard library.
    std::u16string Path(const std::string& name) const { return (folder_ / name).u16string(); }
    std::filesystem::path Native(const std::string& name) const { return folder_ / name; }
    void Put(const std::string& name, const std::string& content) const
    {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the next line opens it.
        std::ofstream(Native(name), std::ios::binary) << content;
    }
    std::string Content(const std::string& name) const
    {
        std::ifstream in(Native(name), std::ios::binary);
        // Reads the whole file as bytes; a file that cannot be opened reads as an empty string.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Records a test failure with the error text if the open fails and still returns the pointer.
    CZorPtr<IZorBinaryStreamI> OpenReader(const std::string& name)
    {
        CZorPtr<IZorBinaryStreamI> reader;
        const auto rc = ZorWinOpenFileForReading(Path(name).c_str(), reader);
        EXPECT_FALSE(rc) << ZorRcTextUtf8(rc);
        return reader;
    }

    std::filesystem::path folder_;
};

uint64_t PositionOf(IZorBase* stream)
{
    const auto properties = CZorPtr<IZorFileStreamProperties>::Query(stream);
    // Starts at UINT64_MAX so that a failed GetPosition cannot pass for a real position.
    uint64_t position = UINT64_MAX;
    EXPECT_FALSE(properties->GetPosition(position));
    return position;
}

TEST_F(FileStreamTest, WrittenBytesReadBackThroughEitherStream)
{
    CZorPtr<IZorBinaryStreamO> writer;
    ASSERT_FALSE(ZorWinOpenFileForWriting(false, Path("data.bin").c_str(), writer));
    ASSERT_FALSE(writer->Write("hello", 5));
    // A null pointer with zero length is accepted, unlike null with one byte in the next test.
    ASSERT_FALSE(writer->Write(nullptr, 0));
    ASSERT_FALSE(writer->Flush());
    ASSERT_FALSE(CZorPtr<IZorFileStreamSync>::Query(writer)->SyncToDisk());

    // The writer reads, sizes and seeks on the same position.
    char out[4] = {};
    {
        const auto properties = CZorPtr<IZorFileStreamProperties>::Query(writer);
        ASSERT_TRUE(properties);
        uint64_t size = 0;
        ASSERT_FALSE(properties->GetSize(size));
        EXPECT_EQ(size, 5u);
        ASSERT_FALSE(properties->SeekBegin(1));
        const auto asReader = CZorPtr<IZorBinaryStreamI>::Query(writer);
        ASSERT_FALSE(asReader->Read(out, 3));
        EXPECT_EQ(std::string(out, 3), "ell");
        EXPECT_EQ(asReader->GetRemaining(), 1u);
    }
    // The writer is released before reopening, since an open writer makes a read open fail with a
    // sharing violation.
    writer.Reset();

    const auto reader = OpenReader("data.bin");
    ASSERT_TRUE(reader);
    // A reader answers no query for the output interface.
    EXPECT_FALSE(CZorPtr<IZorBinaryStreamO>::Query(reader));
    EXPECT_EQ(reader->GetRemaining(), 5u);
    ASSERT_FALSE(reader->Read(out, 4));
    EXPECT_EQ(std::string(out, 4), "hell");
}

TEST_F(FileStreamTest, AShortReadConsumesTheRestAndFails)
{
    Put("ten.bin", "0123456789");
    const auto reader = OpenReader("ten.bin");
    const auto properties = CZorPtr<IZorFileStreamProperties>::Query(reader);
    ASSERT_FALSE(properties->SeekEnd(-3));
    char out[8] = {};
    // Seeking 3 before the end of ten bytes leaves "789"; asking for 8 fails as bad data, yet the
    // 3 bytes are copied and the position is left at 10.
    EXPECT_TRUE(FailedWith(reader->Read(out, 8), 0x97491f018605dc4a, ZorErrBadData, 0));
    EXPECT_EQ(std::string(out, 3), "789");
    EXPECT_EQ(PositionOf(reader.Get()), 10u);
}

TEST_F(FileStreamTest, ReadsAndWritesRefuseWhatOneCallCannotDo)
{
    Put("x.bin", "x");
    const auto reader = OpenReader("x.bin");
    ZorTraceCapture traces;
    EXPECT_TRUE(FailedWith(reader->Read(nullptr, 1), 0xd244d8e31441c219, ZorErrInvalidCall, 0));
    char byte = 0;
    const uint64_t tooMany = uint64_t{1} << 32;
    // 2^32 bytes in one call is refused as bad data, with the requested count as its extended
    // code; a zero-byte read below succeeds.
    EXPECT_TRUE(FailedWith(reader->Read(&byte, tooMany), 0x891239e0bc8a64d2, ZorErrBadData, tooMany));
    EXPECT_FALSE(reader->Read(&byte, 0));

    CZorPtr<IZorBinaryStreamO> writer;
    ASSERT_FALSE(ZorWinOpenFileForWriting(false, Path("y.bin").c_str(), writer));
    EXPECT_TRUE(FailedWith(writer->Write(nullptr, 1), 0x3345895bdd8d9d97, ZorErrInvalidCall, 0));
    EXPECT_TRUE(FailedWith(writer->Write(&byte, tooMany), 0xe29b23e2ae03713f, ZorErrBadData, tooMany));
}

TEST_F(FileStreamTest, SeeksBeforeTheStartAreBadData)
{
    Put("seek.bin", "abcdef");
    const auto reader = OpenReader("seek.bin");
    const auto properties = CZorPtr<IZorFileStreamProperties>::Query(reader);
    ASSERT_FALSE(properties->SeekCurrent(4));
    // From position 4, -5 would reach -1, and 7 back from the end of six bytes also reaches -1; an
    // offset of 2^63 from the start gets the same negative-seek failure.
    EXPECT_TRUE(FailedWith(properties->SeekCurrent(-5), 0xf4f1320051e775e5, ZorErrBadData, kErrNegativeSeek));
    EXPECT_TRUE(FailedWith(properties->SeekEnd(-7), 0xf4f1320051e775e5, ZorErrBadData, kErrNegativeSeek));
    EXPECT_TRUE(
        FailedWith(properties->SeekBegin(uint64_t{1} << 63), 0xf4f1320051e775e5, ZorErrBadData, kErrNegativeSeek));
    // The refused seeks leave the position at 4, and going back exactly 4 to 0 is allowed.
    EXPECT_EQ(PositionOf(reader.Get()), 4u);
    ASSERT_FALSE(properties->SeekCurrent(-4));
    EXPECT_EQ(PositionOf(reader.Get()), 0u);
}

TEST_F(FileStreamTest, OpeningFailuresNameTheirSiteAndPath)
{
    struct Row {
        const char* name;
        uint64_t ext;
    };
    // A missing file and a missing folder share an error kind but not an extended code; the reader
    // starts non-null to show that a failed open resets it.
    for (const Row row : {Row{"missing.bin", kErrFileNotFound}, Row{"no/such/missing.bin", kErrPathNotFound}}) {
        SCOPED_TRACE(row.name);
        CZorPtr<IZorBinaryStreamI> reader = CZorPtr<IZorBinaryStreamI>::Query(
            ZorNew<CZorBufferStreamI>(static_cast<IZorBufferV*>(ZorNew<CZorBufferV>().Get())).Get());
        const auto rc = ZorWinOpenFileForReading(Path(row.name).c_str(), reader);
        EXPECT_TRUE(FailedWith(rc, 0xf6248cb316a753ee, ZorErrFileNotFound, row.ext));
        EXPECT_EQ(NoteOf(rc), Path(row.name));
        EXPECT_FALSE(reader);
    }
    CZorPtr<IZorBinaryStreamO> writer;
    // Empty and null paths are refused as invalid calls at one site, whatever the append flag.
    EXPECT_TRUE(FailedWith(ZorWinOpenFileForWriting(false, u"", writer), 0x6c5af1559d14660a, ZorErrInvalidCall, 0));
    EXPECT_TRUE(FailedWith(ZorWinOpenFileForWriting(true, nullptr, writer), 0x6c5af1559d14660a, ZorErrInvalidCall, 0));
    EXPECT_FALSE(writer);
}

TEST_F(FileStreamTest, WritersExcludeReadersAndReadersExcludeWriters)
{
    Put("shared.bin", "content");
    {
        CZorPtr<IZorBinaryStreamO> writer;
        ASSERT_FALSE(ZorWinOpenFileForWriting(true, Path("shared.bin").c_str(), writer));
        CZorPtr<IZorBinaryStreamI> reader;
        // An open writer makes a read open fail with a sharing violation.
        EXPECT_TRUE(FailedWith(ZorWinOpenFileForReading(Path("shared.bin").c_str(), reader), 0xd2f96c65d4ba35b4,
                               ZorErrFileFailed, kErrSharingViolation));
    }
    const auto reader = OpenReader("shared.bin");
    const auto second = OpenReader("shared.bin");
    EXPECT_TRUE(second);
    CZorPtr<IZorBinaryStreamO> writer;
    const auto rc = ZorWinOpenFileForWriting(false, Path("shared.bin").c_str(), writer);
    // Either of two coexisting readers keeps a writer out, and the refused non-append open leaves
    // the content untruncated.
    EXPECT_TRUE(FailedWith(rc, 0x675c9f9f3e4c9711, ZorErrFileFailed, kErrSharingViolation));
    EXPECT_EQ(NoteOf(rc), Path("shared.bin"));
    EXPECT_EQ(Content("shared.bin"), "content");
}

TEST_F(FileStreamTest, WritingCreatesMissingFoldersAndAppendKeepsContent)
{
    CZorPtr<IZorBinaryStreamO> writer;
    // The write open creates the missing folders on its path.
    ASSERT_FALSE(ZorWinOpenFileForWriting(false, Path("one/two/file.txt").c_str(), writer));
    ASSERT_FALSE(writer->Write("first", 5));
    writer.Reset();
    EXPECT_TRUE(std::filesystem::is_directory(Native("one/two")));

    ASSERT_FALSE(ZorWinOpenFileForWriting(true, Path("one/two/file.txt").c_str(), writer));
    // An append open starts at the end, position 5, so the next write follows the old content.
    EXPECT_EQ(PositionOf(writer.Get()), 5u);
    ASSERT_FALSE(writer->Write("+more", 5));
    writer.Reset();
    EXPECT_EQ(Content("one/two/file.txt"), "first+more");

    // A non-append open truncates the file even when nothing is written.
    ASSERT_FALSE(ZorWinOpenFileForWriting(false, Path("one/two/file.txt").c_str(), writer));
    writer.Reset();
    EXPECT_EQ(Content("one/two/file.txt"), "");
}

TEST_F(FileStreamTest, FolderCreationNamesTheFolderItCouldNotMake)
{
    Put("plain", "x");
    // A plain file stands where a folder is needed; the failure names the folder path up to its
    // trailing separator.
    const auto rc = ZorWinCreateDirectoryPath(Path("plain/sub/file.txt").c_str());
    EXPECT_TRUE(FailedWith(rc, 0xa6282a63c324ab4, ZorErrFileFailed, kErrPathNotFound));
    EXPECT_EQ(NoteOf(rc), Path("plain/sub/"));

    // Opening for writing below it passes that failure on.
    CZorPtr<IZorBinaryStreamO> writer;
    const auto open = ZorWinOpenFileForWriting(false, Path("plain/sub/file.txt").c_str(), writer);
    ASSERT_TRUE(open);
    // The open reports its own site as the outer one, around the folder failure.
    EXPECT_EQ(ZorRcOuterSite(open), 0x52923b66b0623f15u);
}

TEST_F(FileStreamTest, DeletingSomethingMissingSucceeds)
{
    Put("gone.txt", "x");
    EXPECT_FALSE(ZorWinDeleteFile(Path("gone.txt").c_str()));
    EXPECT_FALSE(std::filesystem::exists(Native("gone.txt")));
    // Deleting a file already gone, or one whose folder is missing, succeeds; deleting a folder
    // fails at its own site.
    EXPECT_FALSE(ZorWinDeleteFile(Path("gone.txt").c_str()));
    EXPECT_FALSE(ZorWinDeleteFile(Path("no/folder/gone.txt").c_str()));
    std::filesystem::create_directories(Native("folder"));
    const auto rc = ZorWinDeleteFile(Path("folder").c_str());
    ASSERT_TRUE(rc);
    EXPECT_EQ(CZorPtr<IZorRcEx>::Query(rc)->GetSiteId(), 0x5e6ea8e0c9cc4a45u);
}

TEST_F(FileStreamTest, MovesReplaceTheirTargetUnlessTold)
{
    Put("a.txt", "A");
    Put("b.txt", "B");
    // With the flag set an existing target is kept and the failure notes the source path; without
    // it the target is replaced, the source disappears, and a missing source fails as not found.
    const auto rc = ZorWinMoveFile(true, Path("a.txt").c_str(), Path("b.txt").c_str());
    EXPECT_TRUE(FailedWith(rc, 0x6e03536465027133, ZorErrFileFailed, kErrAlreadyExists));
    EXPECT_EQ(NoteOf(rc), Path("a.txt"));
    EXPECT_EQ(Content("b.txt"), "B");

    EXPECT_FALSE(ZorWinMoveFile(false, Path("a.txt").c_str(), Path("b.txt").c_str()));
    EXPECT_EQ(Content("b.txt"), "A");
    EXPECT_FALSE(std::filesystem::exists(Native("a.txt")));

    EXPECT_TRUE(FailedWith(ZorWinMoveFile(false, Path("a.txt").c_str(), Path("c.txt").c_str()), 0x2f514040108d9573,
                           ZorErrFileNotFound, kErrFileNotFound));
}

TEST_F(FileStreamTest, ANamedFileIsSizedWithoutOpening)
{
    Put("seven.txt", "1234567");
    CZorPtr<IZorBinaryStreamO> writer;
    // Sizing by name works while an append writer holds the file open.
    ASSERT_FALSE(ZorWinOpenFileForWriting(true, Path("seven.txt").c_str(), writer));
    uint64_t size = 0;
    ASSERT_FALSE(XZorFileInput::GetSize(Path("seven.txt").c_str(), size));
    EXPECT_EQ(size, 7u);
    EXPECT_TRUE(FailedWith(XZorFileInput::GetSize(Path("none.txt").c_str(), size), 0xf9f3224c281f2b91,
                           ZorErrFileNotFound, kErrFileNotFound));
    // The failed call resets size to 0, over the 7 from the call before.
    EXPECT_EQ(size, 0u);
}

} // namespace
