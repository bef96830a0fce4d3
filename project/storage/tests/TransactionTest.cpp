/*
 * Checks CSV transactions. Inserts stay in memory as pending bytes per table and reach files only
 * at Commit, which appends them in order. With Open(true), a header line " \r\n" goes only into a
 * new or empty file, and missing folders are created. The tests also cover a table whose file is
 * held open by another writer: its rows stay pending and a later commit writes them. Further cases
 * are rollback, release without commit, names differing in case, statements reused after commit,
 * line ends inside cells, and names that leave the folder.
 */
#include "core/common/Serialization/Media/FileInput.h"
#include "project/storage/Transaction/Transaction.h"
#include "project/storage/tests/CsvTestSupport.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace zor_csv_test;

// The detail value FailedWith expects when Commit cannot open a file that HoldForWriting keeps
// open.
constexpr uint64_t kLockedBySharing = 32;

class TransactionTest : public CsvFolderTest {
protected:
    // Prepares and executes in one step. A non-zero (failing) return from either ends the test.
    void Insert(IZorDbTransaction& transaction, std::u16string_view table, std::initializer_list<IZorBase*> cells)
    {
        CZorPtr<IZorDbStatement> insert;
        ASSERT_FALSE(transaction.PrepareInsert(table, Array(cells).Get(), insert));
        ASSERT_FALSE(insert->Execute(nullptr));
    }
    uint64_t Pending(IZorDbTransaction& transaction)
    {
        // UINT64_MAX marks a call that failed without setting count.
        uint64_t count = UINT64_MAX;
        EXPECT_FALSE(transaction.GetPendingBytes(count));
        return count;
    }
    CZorPtr<IZorDbTransaction> Begin(IZorDbDatabase& database)
    {
        CZorPtr<IZorDbTransaction> transaction;
        EXPECT_FALSE(database.BeginTransaction(&transaction));
        return transaction;
    }
    // Holds the table file the way a committing writer does.
    CZorPtr<IZorBinaryStreamO> HoldForWriting(const std::string& relative)
    {
        // The returned writer keeps the file open for as long as the caller holds it. While it
        // lives, Commit's own open of that file fails.
        CZorPtr<IZorBinaryStreamO> writer;
        EXPECT_FALSE(ZorWinOpenFileForWriting(true, Native(relative).u16string().c_str(), writer));
        return writer;
    }
};

TEST_F(TransactionTest, CommitAppendsRowsInOrderAfterTheHeaderLine)
{
    const auto database = Open(true);
    const auto transaction = Begin(*database);
    Insert(*transaction, u"T", {XZorString::Of(u"a").Get(), XZorString::Of(u"1").Get()});
    Insert(*transaction, u"T", {XZorString::Of(u"b").Get(), XZorString::Of(u"2").Get()});
    // "a,1\r\n" and "b,2\r\n" are 5 bytes each; the header line is not counted as pending.
    EXPECT_EQ(Pending(*transaction), 10u);
    EXPECT_FALSE(Exists("T.csv")) << "nothing reaches a file before Commit";
    ASSERT_FALSE(transaction->Commit());
    EXPECT_EQ(Pending(*transaction), 0u);
    // The file did not exist and the database was opened with true, so the header line comes
    // first.
    EXPECT_EQ(Content("T.csv"), " \r\na,1\r\nb,2\r\n");

    // A later commit appends without a second header line.
    Insert(*transaction, u"T", {XZorString::Of(u"c").Get()});
    ASSERT_FALSE(transaction->Commit());
    EXPECT_EQ(Content("T.csv"), " \r\na,1\r\nb,2\r\nc\r\n");

    CZorPtr<IZorDbResultSet> rows;
    ASSERT_FALSE(database->SelectTable(u"T", rows));
    EXPECT_EQ(ReadRows(rows.Get()), (Rows{{u"a", u"1"}, {u"b", u"2"}, {u"c"}}));
}

TEST_F(TransactionTest, HeaderLineGoesOnlyIntoAnEmptyFile)
{
    // Old already has content, so it gets no header; Empty has zero length, so it gets one.
    Put("Old.csv", "head\r\nx\r\n");
    Put("Empty.csv", "");
    const auto database = Open(true);
    const auto transaction = Begin(*database);
    Insert(*transaction, u"Old", {XZorString::Of(u"y").Get()});
    Insert(*transaction, u"Empty", {XZorString::Of(u"z").Get()});
    ASSERT_FALSE(transaction->Commit());
    EXPECT_EQ(Content("Old.csv"), "head\r\nx\r\ny\r\n");
    EXPECT_EQ(Content("Empty.csv"), " \r\nz\r\n");
}

TEST_F(TransactionTest, AnEmptyInsertCreatesTheTable)
{
    const auto plain = Begin(*Open(false));
    // An insert with no cells adds no pending bytes, yet Commit still creates the file, which
    // stays empty.
    Insert(*plain, u"Plain", {});
    EXPECT_EQ(Pending(*plain), 0u);
    ASSERT_FALSE(plain->Commit());
    ASSERT_TRUE(Exists("Plain.csv"));
    EXPECT_EQ(Content("Plain.csv"), "");

    const auto headed = Begin(*Open(true));
    Insert(*headed, u"Sub/Folders/Headed", {});
    ASSERT_FALSE(headed->Commit());
    EXPECT_EQ(Content("Sub/Folders/Headed.csv"), " \r\n") << "missing folders are made";
}

TEST_F(TransactionTest, CommitWithNothingPendingOpensNoFile)
{
    const auto database = Open();
    const auto transaction = Begin(*database);
    Insert(*transaction, u"T", {XZorString::Of(u"x").Get()});
    ASSERT_FALSE(transaction->Rollback());
    EXPECT_EQ(Pending(*transaction), 0u);
    // Rollback left nothing pending, so Commit must not open T.csv; an open would fail against
    // this writer. The file exists only because the writer created it.
    const auto writer = HoldForWriting("T.csv");
    // An open would meet the writer's lock.
    EXPECT_FALSE(transaction->Commit());
    EXPECT_EQ(Content("T.csv"), "");
}

TEST_F(TransactionTest, ReleasingDropsPendingRows)
{
    {
        const auto transaction = Begin(*Open());
        Insert(*transaction, u"T", {XZorString::Of(u"x").Get()});
    }
    // The transaction was released without Commit, so its rows never reached a file.
    EXPECT_FALSE(Exists("T.csv"));
}

TEST_F(TransactionTest, FailedTableKeepsItsRowsForTheNextCommit)
{
    const auto database = Open();
    const auto transaction = Begin(*database);
    Insert(*transaction, u"Busy", {XZorString::Of(u"b1").Get()});
    Insert(*transaction, u"Busy", {XZorString::Of(u"b2").Get()});
    Insert(*transaction, u"Free", {XZorString::Of(u"f").Get()});
    {
        const auto writer = HoldForWriting("Busy.csv");
        const auto rc = transaction->Commit();
        // Busy's file is held, so Commit fails with this site, code and detail, and NoteOf gives
        // the blocked path.
        EXPECT_TRUE(FailedWith(rc, 0x675c9f9f3e4c9711, ZorErrFileFailed, kLockedBySharing));
        EXPECT_EQ(NoteOf(rc), Native("Busy.csv").u16string());
        EXPECT_EQ(Content("Busy.csv"), "");
        // Whether Free was reached depends on the map's order; its rows are
        // either written or still pending, never both.
        EXPECT_EQ(Pending(*transaction), Exists("Free.csv") ? 8u : 11u);
    }
    // The writer is gone, so this commit writes Busy's kept rows in their original order.
    ASSERT_FALSE(transaction->Commit());
    EXPECT_EQ(Pending(*transaction), 0u);
    EXPECT_EQ(Content("Busy.csv"), "b1\r\nb2\r\n");
    EXPECT_EQ(Content("Free.csv"), "f\r\n");
}

TEST_F(TransactionTest, NamesThatDifferInCaseAreTwoTables)
{
    const auto transaction = Begin(*Open());
    Insert(*transaction, u"Case", {XZorString::Of(u"upper").Get()});
    // Pending rows are kept apart by the exact name, so each case gets its own file.
    Insert(*transaction, u"case", {XZorString::Of(u"lower").Get()});
    ASSERT_FALSE(transaction->Commit());
    EXPECT_EQ(Content("Case.csv"), "upper\r\n");
    EXPECT_EQ(Content("case.csv"), "lower\r\n");
}

TEST_F(TransactionTest, StatementKeepsWritingIntoItsTransactionAfterCommit)
{
    CZorPtr<IZorDbStatement> insert;
    {
        const auto transaction = Begin(*Open());
        ASSERT_FALSE(transaction->PrepareInsert(u"T", Array({XZorString::Of(u"r").Get()}).Get(), insert));
        ASSERT_FALSE(insert->Execute(nullptr));
        ASSERT_FALSE(transaction->Commit());
        // The statement stays bound to its transaction, so a second Execute adds a row that the
        // next Commit appends.
        ASSERT_FALSE(insert->Execute(nullptr));
        ASSERT_FALSE(transaction->Commit());
    }
    EXPECT_EQ(Content("T.csv"), "r\r\nr\r\n");
}

TEST_F(TransactionTest, TextWithLineEndsReadsBackAsOneRow)
{
    const auto database = Open();
    const auto transaction = Begin(*database);
    // Each line end written as a blank is traced.
    ZorTraceCapture trace;
    // \r and \n each become a blank, so "x\r\ny" reads back as "x  y". The comma in "a,\nb" stays
    // inside one cell.
    Insert(*transaction, u"T", {XZorString::Of(u"x\r\ny").Get(), XZorString::Of(u"a,\nb").Get()});
    EXPECT_EQ(trace.Count(), 2u);
    ASSERT_FALSE(transaction->Commit());
    CZorPtr<IZorDbResultSet> rows;
    ASSERT_FALSE(database->SelectTable(u"T", rows));
    EXPECT_EQ(ReadRows(rows.Get()), (Rows{{u"x  y", u"a, b"}}));
}

TEST_F(TransactionTest, RowsForAForeignNameAreDropped)
{
    // Statements refuse such names; a direct caller gets no file either.
    const auto transaction = ZorNew<CZorDbCsvTransaction>(
        ZorNew<CZorDbCsvSession>(ZorDbCsvSessionParams{}, Folder()).Get());
    ZorTraceCapture trace;
    // "../Outside" leaves the folder. The call still returns success, but traces once and queues
    // nothing.
    ASSERT_FALSE(transaction->AppendRowBytes(XZorString::Of(u"../Outside").Get(), "x\r\n", 3));
    EXPECT_EQ(trace.Count(), 1u);
    EXPECT_EQ(Pending(*transaction), 0u);
    ASSERT_FALSE(transaction->Commit());
    // Checks that no file was written at the table's name one level up, at root_.
    EXPECT_FALSE(std::filesystem::exists(root_ / "Outside.csv"));
}

} // namespace
