/*
 * Each test wraps bytes in a session and a buffer result set, moves to the first row with NextRow,
 * then reads cells by column index through typed getters. A null return code means the call
 * worked, and `ok` says whether the cell gave a value. What these tests pin down is whether each
 * getter writes its out-parameter when it fails. The integer getter always writes it, the others
 * leave it alone, and an index past the row leaves every value untouched.
 */
#include "project/storage/ResultSet/BufferResultSet.h"
#include "project/storage/tests/CsvTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace zor_csv_test;

class BufferResultSetTest : public ZorLeakCheckTest {
protected:
    // A result set positioned on the first row of the content.
    CZorPtr<IZorDbResultSet> OnFirstRow(std::string_view content)
    {
        const auto session = ZorNew<CZorDbCsvSession>(ZorDbCsvSessionParams{}, u"");
        auto rows = CZorPtr<IZorDbResultSet>(
            ZorNew<CZorDbCsvBufferResultSet>(session.Get(), static_cast<IZorBufferV*>(Bytes(content).Get())).Get());
        bool hasRow = false;
        // NextRow must run once before any getter, since the result set starts before the first
        // row.
        EXPECT_FALSE(rows->NextRow(&hasRow));
        EXPECT_TRUE(hasRow);
        return rows;
    }
};

TEST_F(BufferResultSetTest, NumbersReadLikeScanf)
{
    // The cells are 0 "12abc", 1 "abc", 2 "2", 3 "true", 4 "0", 5 " -7", 6 "1.5e3" and 7 "". The
    // trailing comma makes the empty column 7.
    const auto rows = OnFirstRow("12abc,abc,2,true,0, -7,1.5e3,\r\n");
    bool ok = false;

    int64_t integer = 99;
    // Leading digits are enough: "12abc" reads as 12 and is reported ok.
    ASSERT_FALSE(rows->GetInteger(0, ok, integer));
    EXPECT_TRUE(ok);
    EXPECT_EQ(integer, 12);
    integer = 99;
    ASSERT_FALSE(rows->GetInteger(1, ok, integer));
    EXPECT_FALSE(ok);
    EXPECT_EQ(integer, 0) << "written even without a number";
    ASSERT_FALSE(rows->GetInteger(5, ok, integer));
    EXPECT_TRUE(ok);
    EXPECT_EQ(integer, -7);

    bool flag = false;
    // Booleans read as numbers, so "2" is true, "0" is false, and the word "true" is not a
    // boolean.
    ASSERT_FALSE(rows->GetBool(2, ok, flag));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(flag);
    ASSERT_FALSE(rows->GetBool(4, ok, flag));
    EXPECT_TRUE(ok);
    EXPECT_FALSE(flag);
    flag = true;
    ASSERT_FALSE(rows->GetBool(3, ok, flag));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(flag) << "left as it was";

    double real = 4.25;
    ASSERT_FALSE(rows->GetReal(1, ok, real));
    EXPECT_FALSE(ok);
    EXPECT_EQ(real, 4.25) << "left as it was";
    ASSERT_FALSE(rows->GetReal(6, ok, real));
    EXPECT_TRUE(ok);
    EXPECT_EQ(real, 1500.0);
    ASSERT_FALSE(rows->GetReal(7, ok, real));
    EXPECT_FALSE(ok) << "an empty cell holds no number";
}

TEST_F(BufferResultSetTest, IndexPastTheRowLeavesValuesAlone)
{
    // The row has two columns, 0 and 1, so index 2 is the first one past it.
    const auto rows = OnFirstRow("1,2\r\n");
    uint64_t count = 0;
    ASSERT_FALSE(rows->GetColumnCount(count));
    EXPECT_EQ(count, 2u);
    bool ok = true;
    int64_t integer = 5;
    ASSERT_FALSE(rows->GetInteger(2, ok, integer));
    EXPECT_FALSE(ok);
    EXPECT_EQ(integer, 5);
    ok = true;
    bool flag = true;
    ASSERT_FALSE(rows->GetBool(2, ok, flag));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(flag);
    ok = true;
    double real = 3.5;
    ASSERT_FALSE(rows->GetReal(7, ok, real));
    EXPECT_FALSE(ok);
    EXPECT_EQ(real, 3.5);
    ok = true;
    auto text = XZorString::Of(u"kept");
    ASSERT_FALSE(rows->GetString(2, ok, &text));
    EXPECT_FALSE(ok);
    EXPECT_EQ(XZorString::View(text), u"kept");
    ok = true;
    bool hasTime = true;
    CZorPtr<IZorDate> date;
    ASSERT_FALSE(rows->GetDate(2, ok, date, &hasTime));
    EXPECT_FALSE(ok);
    // A date past the row still clears hasTime, while date stays null.
    EXPECT_FALSE(hasTime);
    EXPECT_FALSE(date);
}

TEST_F(BufferResultSetTest, StringsReadThroughTheAnsiCodePage)
{
    // The literal is split after "\x80" so the hex escape does not swallow the following 5. The
    // cells are "caf\xe9", "\x80" plus 5, the empty cell, and "\x01".
    const auto rows = OnFirstRow("caf\xe9,\x80" "5,,\x01\r\n");
    bool ok = false;
    CZorPtr<IZorString> text;
    ASSERT_FALSE(rows->GetString(0, ok, &text));
    EXPECT_TRUE(ok);
    EXPECT_EQ(XZorString::View(text), u"caf\u00e9");
    ASSERT_FALSE(rows->GetString(1, ok, &text));
    EXPECT_EQ(XZorString::View(text), u"\u20ac5");
    ASSERT_FALSE(rows->GetString(2, ok, &text));
    EXPECT_TRUE(ok);
    ASSERT_TRUE(text) << "an empty cell is an empty text, not null";
    EXPECT_EQ(text->GetLength(), 0u);
    // A null out-pointer is accepted, and the cell is still reported as read.
    ASSERT_FALSE(rows->GetString(3, ok, nullptr));
    EXPECT_TRUE(ok);
}

TEST_F(BufferResultSetTest, NoRowsLeftClearsTheRow)
{
    // A last row with no line end still counts as a row, so only the second NextRow runs out.
    const auto rows = OnFirstRow("a,b");
    bool hasRow = true;
    ASSERT_FALSE(rows->NextRow(&hasRow));
    EXPECT_FALSE(hasRow);
    uint64_t count = 9;
    ASSERT_FALSE(rows->GetColumnCount(count));
    EXPECT_EQ(count, 0u);
    // Calling NextRow again after the end, with no flag to fill, still succeeds.
    ASSERT_FALSE(rows->NextRow(nullptr));
}

TEST_F(BufferResultSetTest, ParsesAWritableBufferInPlaceAndCopiesAnyOther)
{
    const auto session = ZorNew<CZorDbCsvSession>(ZorDbCsvSessionParams{}, u"");
    const auto own = Bytes("a,b\r\n");
    const auto ownRows = ZorNew<CZorDbCsvBufferResultSet>(session.Get(), static_cast<IZorBufferV*>(own.Get()));
    EXPECT_EQ(ReadRows(ownRows.Get()), (Rows{{u"a", u"b"}}));
    // Both commas and the CR become NULs inside the caller's own buffer, while the LF stays.
    EXPECT_EQ(std::memcmp(own->GetData(), "a\0b\0\n", 5), 0) << "split where it lies";

    // A buffer that offers no writable bytes is never written to.
    struct ReadOnly final : CZorBaseImpl<CZorObject, IZorBuffer> {
        // A class of its own, so that its last release does not trace.
        uint64_t GetClassId() override { return 0x5be0c8f31a6d2e47; }
        uint64_t GetSize() override { return 5; }
        const unsigned char* GetData() override { return reinterpret_cast<const unsigned char*>(text); }
        char text[6] = "c,d\r\n";
    };
    const auto foreign = ZorNew<ReadOnly>();
    const auto foreignRows = ZorNew<CZorDbCsvBufferResultSet>(session.Get(), foreign.Get());
    EXPECT_EQ(ReadRows(foreignRows.Get()), (Rows{{u"c", u"d"}}));
    EXPECT_STREQ(foreign->text, "c,d\r\n");
}

} // namespace
