/*
 * Tests the CSV database opened over a per-test folder. Statement texts are matched to a small set
 * of kinds, and a table name resolves to a ".csv" file below the folder. Failures come back as
 * return codes, checked by site, error id, extension value and note. Each test writes its files
 * with Put before it calls Open, and every read happens at execute time, so the files can change
 * between calls. Select and PrepareWith wrap Prepare: the first turns a result set into rows of
 * texts through ReadRows, the second checks that a statement comes out exactly when the return
 * code is empty.
 */
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Serialization/Media/FileInput.h"
#include "core/common/System/Times/TimeValue.h"
#include "core/common/Values/Integers.h"
#include "project/storage/tests/CsvTestSupport.h"
#include "testing/RcCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fcntl.h>

#include <string>

namespace {

using namespace zor_csv_test;

// Extension values that FailedWith compares with a failure's extension; only their names tell
// which file condition each one marks.
constexpr uint64_t kFileNotFound = 2;
constexpr uint64_t kPathNotFound = 3;
constexpr uint64_t kSharingViolation = 32;

class DatabaseTest : public CsvFolderTest {
protected:
    // Prepares the statement without parameters and executes it. A failed prepare is reported with
    // its text and yields no rows, so the comparison that follows fails instead of the test
    // crashing.
    Rows Select(IZorDbDatabase& database, std::u16string_view statement)
    {
        CZorPtr<IZorDbStatement> select;
        const auto rc = database.Prepare(statement, nullptr, select);
        EXPECT_FALSE(rc) << ZorRcTextUtf8(rc);
        // Returning here keeps a null select from being dereferenced.
        if (rc)
            return {};
        CZorPtr<IZorDbResultSet> rows;
        EXPECT_FALSE(select->Execute(&rows));
        // Execute may leave rows empty, and then an empty Rows comes back.
        return rows ? ReadRows(rows.Get()) : Rows{};
    }
    CZorPtr<IZorRc> PrepareWith(IZorDbDatabase& database, std::u16string_view statement, IZorArray* parameters)
    {
        CZorPtr<IZorDbStatement> statementOut;
        auto rc = database.Prepare(statement, parameters, statementOut);
        // Ties success to output: a failed prepare must leave statementOut null, and a successful
        // one must set it.
        EXPECT_EQ(!rc, !!statementOut) << "a statement exactly on success";
        return rc;
    }
};

TEST_F(DatabaseTest, SelectKeywordInAnyLetterCase)
{
    Put("T.csv", "a,b\r\n");
    // The leading space is part of this file name, so a select that names " T" reads this file
    // rather than T.csv.
    Put(" T.csv", "blank\r\n");
    const auto database = Open();
    // Only the keywords match in any letter case; the table name T stays as written.
    for (const std::u16string_view statement : {u"Select * from T", u"select * from T", u"SELECT * FROM T"})
        EXPECT_EQ(Select(*database, statement), (Rows{{u"a", u"b"}}));
    // In "from  T" the name taken after "from " is " T", so the file " T.csv" is read.
    EXPECT_EQ(Select(*database, u"Select * from  T"), (Rows{{u"blank"}})) << "nothing is trimmed";
}

TEST_F(DatabaseTest, SelectReadsTheFileAgainAtEveryExecution)
{
    Put("T.csv", "1\r\n");
    const auto database = Open();
    CZorPtr<IZorDbStatement> select;
    ASSERT_FALSE(database->Prepare(u"Select * from T", nullptr, select));
    CZorPtr<IZorDbResultSet> rows;
    ASSERT_FALSE(select->Execute(&rows));
    EXPECT_EQ(ReadRows(rows.Get()), (Rows{{u"1"}}));
    // The content is rewritten between two executions of one prepared statement, and the second
    // execution sees the new rows, so nothing is kept from the first read.
    Put("T.csv", "2\r\n3\r\n");
    ASSERT_FALSE(select->Execute(&rows));
    EXPECT_EQ(ReadRows(rows.Get()), (Rows{{u"2"}, {u"3"}}));
    // A select also accepts a null result-set pointer.
    ASSERT_FALSE(select->Execute(nullptr));
}

TEST_F(DatabaseTest, HeaderLineIsNeverReturned)
{
    // With headerRow set the first line is dropped, so an empty file and a header-only file both
    // give no row.
    Put("Empty.csv", "");
    Put("HeaderOnly.csv", "Date,Close\r\n");
    Put("Data.csv", "Date,Close\r\n2014-03-05,1.5\r\n");
    const auto database = Open(true);
    for (const char16_t* table : {u"Empty", u"HeaderOnly"}) {
        CZorPtr<IZorDbResultSet> rows;
        ASSERT_FALSE(database->SelectTable(table, rows));
        // hasRow starts true so the check shows that NextRow clears it.
        bool hasRow = true;
        ASSERT_FALSE(rows->NextRow(&hasRow));
        EXPECT_FALSE(hasRow);
    }
    CZorPtr<IZorDbResultSet> rows;
    ASSERT_FALSE(database->SelectTable(u"Data", rows));
    EXPECT_EQ(ReadRows(rows.Get()), (Rows{{u"2014-03-05", u"1.5"}}));
}

TEST_F(DatabaseTest, SelectFromBufferSplitsTheCallersBytes)
{
    // A header line and one data row whose second cell is quoted and holds the separator.
    const auto bytes = Bytes("h1,h2\r\nx,\"y,z\"\r\n");
    const auto database = Open(true);
    CZorPtr<IZorDbStatement> select;
    // Only the leading "selectFROMbuffer" is matched, in any case, and the text after it is
    // ignored; the one parameter is the buffer to split.
    ASSERT_FALSE(database->Prepare(u"selectFROMbuffer and whatever follows",
                                   Array({static_cast<IZorBufferV*>(bytes.Get())}).Get(), select));
    CZorPtr<IZorDbResultSet> rows;
    ASSERT_FALSE(select->Execute(&rows));
    EXPECT_EQ(ReadRows(rows.Get()), (Rows{{u"x", u"y,z"}}));
    // Index 5 is the '\r' after "h1,h2"; execution writes a zero there, so the caller's buffer is
    // changed by the select.
    EXPECT_EQ(bytes->GetData()[5], 0) << "the line end became a terminator in place";
}

TEST_F(DatabaseTest, SelectFromBufferWantsExactlyOneBuffer)
{
    const auto database = Open();
    const auto buffer = Bytes("a");
    auto* bufferObject = static_cast<IZorBufferV*>(buffer.Get());
    struct Case {
        CZorPtr<IZorArray> parameters;
        uint64_t site;
        uint64_t ext;
    };
    // A null array and an empty array share one site with extension 0; two buffers give extension
    // 2, the element count; a string or a null element fail at a second site.
    const Case cases[] = {
        {nullptr, 0xade77db05ad031af, 0},
        {Array({}), 0xade77db05ad031af, 0},
        {Array({bufferObject, bufferObject}), 0xade77db05ad031af, 2},
        {Array({XZorString::Of(u"a").Get()}), 0x709f58a13bb8e8a1, 0},
        {Array({nullptr}), 0x709f58a13bb8e8a1, 0},
    };
    for (const Case& c : cases) {
        const auto rc = PrepareWith(*database, u"SelectFromBuffer", c.parameters.Get());
        EXPECT_TRUE(FailedWith(rc, c.site, ZorErrInvalidCall, c.ext));
        // Every refusal notes the statement text.
        EXPECT_EQ(NoteOf(rc), u"SelectFromBuffer");
    }
}

TEST_F(DatabaseTest, UnknownStatementsAreTracedAndRefused)
{
    const auto database = Open();
    // Two spaces before "from" and the empty text are both unknown; each refusal is traced exactly
    // once and notes the whole statement.
    for (const std::u16string_view statement : {u"Insert T", u"Select *  from T", u"DeleteTable", u""}) {
        ZorTraceCapture trace;
        const auto rc = PrepareWith(*database, statement, nullptr);
        EXPECT_TRUE(FailedWith(rc, 0x11b921027040900f, ZorErrInvalidCall, 0));
        EXPECT_EQ(NoteOf(rc), statement);
        EXPECT_EQ(trace.Count(), 1u);
    }
}

TEST_F(DatabaseTest, MissingTablesAndFolders)
{
    const auto database = Open();
    CZorPtr<IZorDbResultSet> rows;
    // The note holds the full path, folder plus name plus ".csv", and rows stays empty.
    auto rc = database->SelectTable(u"Missing", rows);
    EXPECT_TRUE(FailedWith(rc, 0xf6248cb316a753ee, ZorErrFileNotFound, kFileNotFound));
    EXPECT_EQ(NoteOf(rc), Folder() + u"Missing.csv");
    EXPECT_FALSE(rows);
    // Deleting a table whose file is missing succeeds.
    EXPECT_FALSE(database->DeleteTable(u"Missing"));

    ZorDbCsvSessionParams params;
    // Opening over a folder that does not exist succeeds; the failure comes at the first select,
    // with the path-not-found extension.
    const auto nowhere = ZorDbCsvOpenDatabase(params, Folder() + u"no/such/");
    rc = nowhere->SelectTable(u"T", rows);
    EXPECT_TRUE(FailedWith(rc, 0xf6248cb316a753ee, ZorErrFileNotFound, kPathNotFound));
    EXPECT_FALSE(nowhere->DeleteTable(u"T"));
    // Neither the open nor the delete creates the missing folder.
    EXPECT_FALSE(std::filesystem::exists(Native("no"))) << "opening and deleting touch no folder";
}

// A reader may take a table's bytes and select from them later: the bytes,
// the rows over them and the failures are those of the select.
TEST_F(DatabaseTest, TableBytesAreWhatASelectReadsAndFailAsItFails)
{
    const std::string content = "a,b\r\n1,2\r\n";
    Put("T.csv", content);
    const auto database = Open();
    CZorPtr<IZorBuffer> bytes;
    ASSERT_FALSE(database->ReadTableBytes(u"T", bytes));
    ASSERT_TRUE(bytes);
    // The bytes are the file's content byte for byte.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes->GetData()), bytes->GetSize()), content);
    CZorPtr<IZorDbStatement> fromBuffer;
    ASSERT_FALSE(database->Prepare(u"SelectFromBuffer", XZorArray::Of({bytes.Get()}).Get(), fromBuffer));
    CZorPtr<IZorDbResultSet> rows;
    ASSERT_FALSE(fromBuffer->Execute(&rows));
    // Rows split from the read bytes equal the rows of a select on the file.
    EXPECT_EQ(ReadRows(rows.Get()), Select(*database, u"Select * from T"));

    // A failure empties bytes, which still held the earlier read.
    auto rc = database->ReadTableBytes(u"Missing", bytes);
    EXPECT_TRUE(FailedWith(rc, 0xf6248cb316a753ee, ZorErrFileNotFound, kFileNotFound));
    EXPECT_EQ(NoteOf(rc), Folder() + u"Missing.csv");
    EXPECT_FALSE(bytes);
    // A name climbing out of the folder is refused by the name check before any file is opened.
    rc = database->ReadTableBytes(u"a/../../x", bytes);
    EXPECT_TRUE(FailedWith(rc, ZOR_SITE("Database.cpp:SelectTableName"), ZorErrInvalidCall, 0));
    EXPECT_EQ(NoteOf(rc), u"a/../../x");
}

TEST_F(DatabaseTest, DeleteRemovesTheTableFile)
{
    Put("T.csv", "x\r\n");
    // Writing a file inside makes "Folder.csv" a directory.
    Put("Folder.csv/inside", "");
    const auto database = Open();
    ASSERT_FALSE(database->DeleteTable(u"T"));
    EXPECT_FALSE(Exists("T.csv"));
    CZorPtr<IZorDbStatement> remove;
    // The lower-case keyword is accepted, and executing the delete after the file is gone still
    // succeeds.
    ASSERT_FALSE(database->Prepare(u"deletetable T", nullptr, remove));
    ASSERT_FALSE(remove->Execute(nullptr)) << "deleted already";
    EXPECT_TRUE(FailedAt(database->DeleteTable(u"Folder"), 0xd0875457876c3b33, ZorErrFileFailed))
        << "a folder in the table's place cannot be deleted as a file";
}

TEST_F(DatabaseTest, ReadersMeetingAWriterFail)
{
    Put("T.csv", "x\r\n");
    const auto database = Open();
    CZorPtr<IZorBinaryStreamO> writer;
    // Holding the file open for writing makes a reader meet a sharing conflict until writer is
    // released.
    ASSERT_FALSE(ZorWinOpenFileForWriting(true, Native("T.csv").u16string().c_str(), writer));
    CZorPtr<IZorDbResultSet> rows;
    EXPECT_TRUE(FailedWith(database->SelectTable(u"T", rows), 0xd2f96c65d4ba35b4, ZorErrFileFailed, kSharingViolation));
    ZorTraceCapture trace;
    // Even with a null out pointer the time query opens the file, so it fails as well, is traced
    // once and notes the native path.
    const auto rc = database->GetTableTime(u"T", nullptr);
    EXPECT_TRUE(FailedWith(rc, 0x6b9771295c4f765c, ZorErrFileFailed, kSharingViolation));
    EXPECT_EQ(NoteOf(rc), Native("T.csv").u16string());
    EXPECT_EQ(trace.Count(), 1u);
    writer = nullptr;
    EXPECT_FALSE(database->SelectTable(u"T", rows));
}

TEST_F(DatabaseTest, TableTimeIsTheLastWriteInWholeMilliseconds)
{
    Put("T.csv", "x\r\n");
    // 2014-03-05 16:00:00.123456789 UTC.
    const timespec times[2] = {{0, UTIME_OMIT}, {1394035200, 123456789}};
    // times[0] with UTIME_OMIT leaves the access time alone, while times[1] sets the last write
    // time to whole seconds plus 123456789 nanoseconds.
    ASSERT_EQ(::utimensat(AT_FDCWD, Native("T.csv").c_str(), times, 0), 0);
    const auto database = Open();
    CZorPtr<IZorTimestamp> time;
    ASSERT_FALSE(database->GetTableTime(u"T", &time));
    ASSERT_TRUE(time);
    // The fraction is cut to whole milliseconds: 123456789 ns becomes 123 ms, which is 123000 µs,
    // and 456789 ns are dropped; the first terms give the day's start on the timestamp's scale
    // plus 16 hours.
    const int64_t expected = 447292800000000 + 16 * ZorMicrosecondsPerHour + 123000;
    EXPECT_EQ(time->GetTime(), expected);
    // A null out pointer is accepted when the file exists.
    EXPECT_FALSE(database->GetTableTime(u"T", nullptr));

    const auto rc = database->GetTableTime(u"Missing", &time);
    EXPECT_TRUE(FailedWith(rc, 0x2b36c5d21d43b145, ZorErrFileNotFound, kFileNotFound));
    EXPECT_EQ(NoteOf(rc), Folder() + u"Missing.csv");
    // time still held the earlier result before this call.
    EXPECT_FALSE(time) << "emptied on failure";
    // A missing sub-folder gives the path-not-found extension instead.
    EXPECT_TRUE(FailedWith(database->GetTableTime(u"no/T", nullptr), 0x2b36c5d21d43b145, ZorErrFileNotFound,
                        kPathNotFound));
}

TEST_F(DatabaseTest, NamesThatLeaveTheFolderAreRefused)
{
    // Because folder a exists, "a/../../x" would resolve to root_/x.csv, a real file outside the
    // database folder.
    std::filesystem::create_directories(root_ / "db" / "a");
    std::ofstream(root_ / "x.csv") << "outside\r\n";
    const auto database = Open();
    struct Refused {
        std::u16string_view statement;
        std::u16string_view name;  // the note names the refused table
    };
    // Refused names cover a parent step, a leading slash, climbing back out through a, an empty
    // segment and an empty name; each note holds the name alone.
    const Refused refused[] = {{u"DeleteTable ../x", u"../x"},
                               {u"Select * from /x", u"/x"},
                               {u"Select * from a/../../x", u"a/../../x"},
                               {u"Select * from a//x", u"a//x"},
                               {u"DeleteTable ", u""}};
    for (const auto& c : refused) {
        const auto rc = PrepareWith(*database, c.statement, nullptr);
        ASSERT_TRUE(rc) << zor::platform::Utf16ToUtf8(c.statement);
        EXPECT_EQ(rc->GetErrorId(), ZorErrInvalidCall) << ZorRcTextUtf8(rc);
        EXPECT_EQ(NoteOf(rc), c.name) << ZorRcTextUtf8(rc);
    }
    CZorPtr<IZorDbResultSet> rows;
    {
        // The refused statements behind a delete and a select are traced.
        ZorTraceCapture trace;
        // The direct calls are refused at their own name-check sites; only the delete and the
        // select are inside the capture, so it counts two traces.
        EXPECT_TRUE(FailedWith(database->DeleteTable(u"../x"), ZOR_SITE("Database.cpp:DeleteTableName"),
                               ZorErrInvalidCall, 0));
        EXPECT_TRUE(FailedWith(database->SelectTable(u"a/../../x", rows), ZOR_SITE("Database.cpp:SelectTableName"),
                               ZorErrInvalidCall, 0));
        EXPECT_EQ(trace.Count(), 2u);
    }
    EXPECT_TRUE(FailedWith(database->GetTableTime(u"../x", nullptr), ZOR_SITE("Database.cpp:TableTimeName"),
                        ZorErrInvalidCall, 0));
    // The file outside the folder is untouched by every refused call.
    EXPECT_TRUE(std::filesystem::exists(root_ / "x.csv"));

    CZorPtr<IZorDbTransaction> transaction;
    ASSERT_FALSE(database->BeginTransaction(&transaction));
    CZorPtr<IZorDbStatement> insert;
    // Within a transaction a backslash in an insert name is refused too.
    const auto rc = transaction->Prepare(u"Insert b\\c", nullptr, insert);
    EXPECT_TRUE(FailedWith(rc, ZOR_SITE("Insert.cpp:TableName"), ZorErrInvalidCall, 0));
    EXPECT_EQ(NoteOf(rc), u"b\\c");
    // The commit still succeeds, and afterwards the folder holds only the empty sub-folder a, so
    // no refused call wrote anything.
    ASSERT_FALSE(transaction->Commit());
    EXPECT_TRUE(std::filesystem::is_empty(root_ / "db" / "a"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_ / "db"), {}), 1) << "only the folder a";
}

TEST_F(DatabaseTest, SubFoldersBelowTheFolderAreTables)
{
    Put("SelfTest/Stock/Price/IBM.csv", "2014-03-05,185.5\r\n");
    const auto database = Open();
    // Slashes in a table name reach files in nested folders.
    EXPECT_EQ(Select(*database, u"Select * from SelfTest/Stock/Price/IBM"), (Rows{{u"2014-03-05", u"185.5"}}));
}

TEST_F(DatabaseTest, TransactionsAndStatementsOfTheDatabase)
{
    const auto database = Open();
    // Beginning a transaction with a null out pointer succeeds.
    EXPECT_FALSE(database->BeginTransaction(nullptr));
    CZorPtr<IZorDbTransaction> transaction;
    ASSERT_FALSE(database->BeginTransaction(&transaction));
    EXPECT_NE(transaction->QueryInterface(IZorDbCsvTransaction::kIid), nullptr);
    EXPECT_NE(database->QueryInterface(IZorClassId::kIid), nullptr);
    // The database and each statement kind report distinct class ids.
    EXPECT_EQ(CZorPtr<IZorClassId>::Query(database)->GetClassId(), 0x763fa171debcdf51ULL);
    CZorPtr<IZorDbStatement> statement;
    ASSERT_FALSE(database->Prepare(u"Select * from T", nullptr, statement));
    EXPECT_EQ(CZorPtr<IZorClassId>::Query(statement)->GetClassId(), 0xfe7096feda1b6177ULL);
    ASSERT_FALSE(database->Prepare(u"DeleteTable T", nullptr, statement));
    EXPECT_EQ(CZorPtr<IZorClassId>::Query(statement)->GetClassId(), 0x438a456ba2cdf9a3ULL);
}

} // namespace
