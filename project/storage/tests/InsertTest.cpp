/*
 * Tests the CSV insert path: ZorDbCsvFormatRow, which turns an array of parameter values into one
 * row of bytes, the statement text Prepare accepts as an insert, PrepareInsert, and Execute, which
 * appends rows the transaction counts as pending bytes. Row cases compare the bytes and the number
 * of traces emitted while formatting. Grammar cases prepare statements on a transaction over a
 * session and check outcomes only through return codes, emptied outputs and GetPendingBytes; none
 * of them commits.
 */
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/System/Times/Date.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/Reals.h"
#include "project/storage/ResultSet/BufferResultSet.h"
#include "project/storage/Statements/Insert.h"
#include "project/storage/Statements/RowFormat.h"
#include "project/storage/Transaction/Transaction.h"
#include "project/storage/tests/CsvTestSupport.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace zor_csv_test;

// The separator is a 16-bit unit, a comma unless given.
std::string Format(IZorArray* parameters, uint16_t separator = u',')
{
    ZorDbCsvRowBytes row;
    ZorDbCsvFormatRow(parameters, separator, row);
    // The row holds eight-bit bytes, so viewing them as chars keeps them unchanged for comparison
    // with the byte literals below.
    return std::string(reinterpret_cast<const char*>(row.Data()), row.Size());
}

// The label, a factory for the parameter array, the exact bytes expected, and how many traces
// formatting must emit.
struct InsertRowCase {
    const char* what;
    std::function<CZorPtr<IZorArray>()> parameters;
    std::string row;
    size_t traces;
};

// Lets gtest name a failing parameter by its label instead of dumping the struct's raw bytes.
void PrintTo(const InsertRowCase& c, std::ostream* os)
{
    *os << c.what;
}

class RowFormat : public ZorLeakCheckParamTest<InsertRowCase> {};

TEST_P(RowFormat, WritesCells)
{
    const InsertRowCase& c = GetParam();
    ZorTraceCapture trace;
    EXPECT_EQ(Format(c.parameters().Get()), c.row);
    EXPECT_EQ(trace.Count(), c.traces);
}

// Builds, appends to and freezes an array holding one string value per text, in the given order.
CZorPtr<IZorArray> Texts(std::initializer_list<std::u16string_view> texts)
{
    XZorArray::Builder b;
    XZorArray::New(b);
    for (const auto text : texts)
        XZorArray::Append(b, XZorString::Of(text).Get());
    CZorPtr<IZorArray> out;
    XZorArray::Freeze(b, out);
    return out;
}

// A cell holding the separator is wrapped in double quotes. Inner double quotes become backquotes,
// so "a"b,c" gives "a`b,c" with only its outer quotes kept, and "a,b gives "`a,b". A lone quote
// becomes a backquote. Characters above 0xFF become '?', CR and LF become blanks, and an empty or
// absent array gives no bytes, not even a line end.
INSTANTIATE_TEST_SUITE_P(
    Cells, RowFormat,
    ::testing::Values(
        InsertRowCase{"separator quoted, null, real",
                [] {
                    // A null element is written as 0, and 0.1 as the nearest double's 18
                    // significant digits.
                    return Array({XZorString::Of(u"a,b").Get(), nullptr, static_cast<IZorRealV*>(ZorNew<CZorReal>(0.1).Get())});
                },
                "\"a,b\",0,0.100000000000000006\r\n", 0},
        InsertRowCase{"three cells", [] { return Texts({u"x", u"", u"z"}); }, "x,,z\r\n", 0},
        InsertRowCase{"narrowed to eight bits", [] { return Texts({u"caf\u00e9 \u0416"}); }, "caf\xe9 ?\r\n", 0},
        InsertRowCase{"inner double quote", [] { return Texts({u"say \"hi\" now"}); }, "say `hi` now\r\n", 0},
        InsertRowCase{"already quoted", [] { return Texts({u"\"a\"b,c\""}); }, "\"a`b,c\"\r\n", 0},
        InsertRowCase{"separator then final quote", [] { return Texts({u"a,b\""}); }, "\"a,b\"\"\r\n", 0},
        InsertRowCase{"opening quote before the separator", [] { return Texts({u"\"a,b"}); }, "\"`a,b\"\r\n", 0},
        InsertRowCase{"a lone double quote", [] { return Texts({u"\""}); }, "`\r\n", 0},
        InsertRowCase{"line ends become blanks", [] { return Texts({u"x\r\ny", u"z\n"}); }, "x  y,z \r\n", 2},
        InsertRowCase{"integers in full, traced",
                [] {
                    // INT64_MIN is written in full; each integer adds one trace, hence the
                    // expected count of 2.
                    return Array({static_cast<IZorIntegerV*>(ZorNew<CZorInteger>(INT64_MIN).Get()),
                                   static_cast<IZorIntegerV*>(ZorNew<CZorInteger>(42).Get())});
                },
                "-9223372036854775808,42\r\n", 2},
        InsertRowCase{"other objects are empty cells, traced",
                [] { return Array({static_cast<IZorDate*>(ZorNew<CZorDate>(0, 0).Get()), XZorString::Of(u"d").Get()}); },
                ",d\r\n", 1},
        InsertRowCase{"reals", [] { return Array({static_cast<IZorRealV*>(ZorNew<CZorReal>(-2.5e-300).Get())}); },
                "-2.49999999999999998e-300\r\n", 0},
        InsertRowCase{"no parameters", [] { return Array({}); }, "", 0},
        InsertRowCase{"no array", [] { return CZorPtr<IZorArray>(); }, "", 0}),
    [](const ::testing::TestParamInfo<InsertRowCase>& info) { return "Case" + std::to_string(info.index); });

TEST(RowFormatTest, SeparatorIsComparedAsAWholeUnitAndWrittenAsItsLowByte)
{
    const auto texts = Texts({u"a,b", u"c;d"});
    // With ';' as separator, only the cell holding ';' is quoted, and the comma is plain text.
    EXPECT_EQ(Format(texts.Get(), u';'), "a,b;\"c;d\"\r\n");
    // U+013B has the low byte ";", but a text holding ";" does not hold it.
    EXPECT_EQ(Format(texts.Get(), 0x13b), "a,b;c;d\r\n");
}

// Row of 5 + 1 + 700 + 1 + 1500 + 2 = 2209 bytes, which must come out whole and in order.
TEST(RowFormatTest, LongRowsLeaveTheLocalBytesIntact)
{
    const std::u16string big(700, u'x');
    const std::u16string bigger(1500, u'y');
    const auto texts = Texts({u"start", big, bigger});
    EXPECT_EQ(Format(texts.Get()), "start," + std::string(700, 'x') + "," + std::string(1500, 'y') + "\r\n");
}

// Shared session and transaction for the grammar tests, which prepare and execute but never
// commit.
class InsertGrammar : public ZorLeakCheckTest {
protected:
    CZorPtr<IZorRc> Prepare(std::u16string_view statement, CZorPtr<IZorDbStatement>& out)
    {
        // No parameters are passed, so each executed row is empty.
        return transaction_->Prepare(statement, nullptr, out);
    }

    // Declared before the transaction, so it is constructed first and is alive when the
    // transaction receives its pointer.
    CZorPtr<CZorDbCsvSession> session_ = ZorNew<CZorDbCsvSession>(ZorDbCsvSessionParams{}, u"/nowhere/");
    CZorPtr<CZorDbCsvTransaction> transaction_ = ZorNew<CZorDbCsvTransaction>(session_.Get());
};

TEST_F(InsertGrammar, KeywordThenBlanksOrTabsThenTable)
{
    // The keyword matches in any letter case and may be followed by any mix of blanks and tabs
    // before the table name.
    for (const std::u16string_view statement : {u"Insert\tT", u"INSERT  \t T", u"insert T"}) {
        CZorPtr<IZorDbStatement> insert;
        ASSERT_FALSE(Prepare(statement, insert));
        ASSERT_TRUE(insert);
        ASSERT_FALSE(insert->Execute(nullptr));
    }
    // Each went to the one table "T", as an empty row.
    uint64_t pending = 1;
    // pending starts at 1, so a call that left it untouched would fail; three empty rows add 0
    // bytes.
    ASSERT_FALSE(transaction_->GetPendingBytes(pending));
    EXPECT_EQ(pending, 0u);
}

TEST_F(InsertGrammar, OtherTextIsRefused)
{
    // Refused: no gap after the keyword, no table, another keyword, a leading blank.
    for (const std::u16string_view statement : {u"InsertT", u"Insert", u"Select * from T", u" Insert T"}) {
        ZorTraceCapture trace;
        // The output already holds a statement, so the test can see a refused Prepare empty it.
        CZorPtr<IZorDbStatement> insert = CZorPtr<IZorDbStatement>(
            ZorNew<CZorDbCsvStatementInsert>(session_.Get(), transaction_.Get(), XZorString::Of(u"old").Get(), nullptr).Get());
        const auto rc = Prepare(statement, insert);
        // Every refusal fails with the same site and code, and carries the whole statement text as
        // its note.
        EXPECT_TRUE(FailedWith(rc, 0xe39b3cefd54215a8, 0xdb710f4a, 0));
        EXPECT_EQ(NoteOf(rc), statement);
        EXPECT_FALSE(insert) << "emptied before anything else";
        EXPECT_GE(trace.Count(), 1u);
    }
}

TEST_F(InsertGrammar, PrepareInsertAddsTheKeyword)
{
    const auto row = Texts({u"v"});
    CZorPtr<IZorDbStatement> insert;
    // PrepareInsert takes the table name alone; the row "v" is written as "v\r\n", which is 3
    // pending bytes.
    ASSERT_FALSE(transaction_->PrepareInsert(u"Prices", row.Get(), insert));
    ASSERT_FALSE(insert->Execute(nullptr));
    uint64_t pending = 0;
    ASSERT_FALSE(transaction_->GetPendingBytes(pending));
    EXPECT_EQ(pending, 3u);

    ZorTraceCapture trace;
    // An empty table name fails at the table-name site with ZorErrInvalidCall and empties the
    // output.
    EXPECT_TRUE(FailedWith(transaction_->PrepareInsert(u"", row.Get(), insert), ZOR_SITE("Insert.cpp:TableName"),
                        ZorErrInvalidCall, 0));
    EXPECT_FALSE(insert);
    EXPECT_GE(trace.Count(), 1u);
}

TEST_F(InsertGrammar, ExecuteReadsTheParametersAnew)
{
    XZorArray::Builder b;
    XZorArrayM::New(b);
    XZorArray::Append(b, XZorString::Of(u"one").Get());
    CZorPtr<IZorArrayM> parameters;
    // A mutable array, so element 0 can be replaced between executions.
    XZorArray::FreezeM(b, parameters);
    CZorPtr<IZorDbStatement> insert;
    ASSERT_FALSE(transaction_->Prepare(u"Insert T", parameters.Get(), insert));
    ASSERT_FALSE(insert->Execute(nullptr));
    parameters->Set(0, XZorString::Of(u"three").Get());
    // A result set already placed in the output must be cleared by Execute, since an insert gives
    // no rows.
    CZorPtr<IZorDbResultSet> stale = CZorPtr<IZorDbResultSet>(
        ZorNew<CZorDbCsvBufferResultSet>(session_.Get(), static_cast<IZorBufferV*>(Bytes("").Get())).Get());
    ASSERT_FALSE(insert->Execute(&stale));
    EXPECT_FALSE(stale) << "an insert gives no rows";
    uint64_t pending = 0;
    ASSERT_FALSE(transaction_->GetPendingBytes(pending));
    // Execute read the parameters anew each time: "one\r\n" plus "three\r\n" is 12 bytes.
    EXPECT_EQ(pending, std::string("one\r\nthree\r\n").size());
}

} // namespace
