/*
 * Checks the row splitter on fixed content by splitting each case over a private copy and
 * comparing the result as rows of cell strings. The parameterized cases cover the quoting rules,
 * where line ends fall, zero bytes inside the content, and empty or near-empty input. Separate
 * tests cover a separator other than the comma, growth and reuse of the cell table, and that cells
 * are pointers into the content rather than copies. The splitter writes the zero that ends each
 * cell into the buffer it is given and needs a zero byte one past that range.
 */
#include "project/storage/ResultSet/RowSplitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Cells = std::vector<std::string>;
using Table = std::vector<Cells>;

// Splits a copy of the content followed by the zero byte the splitter needs.
Table Split(const std::string& content, char separator = ',')
{
    // The splitter rewrites these bytes, so it gets a copy; the pushed zero lies just outside the
    // range it is handed.
    std::vector<unsigned char> bytes(content.begin(), content.end());
    bytes.push_back(0);
    ZorDbCsvRowSplitter splitter(bytes.data(), bytes.data() + content.size(), static_cast<unsigned char>(separator));
    ZorDbCsvCellTable cells;
    Table table;
    // Each cell is copied as a string up to the zero the splitter wrote, so the table stays valid
    // after the buffer is gone.
    while (splitter.Next(cells)) {
        Cells row;
        for (size_t i = 0; i < cells.Count(); ++i)
            row.emplace_back(cells.Cell(i));
        table.push_back(std::move(row));
    }
    // Once the content is used up, Next must leave the table empty and keep returning false on
    // later calls.
    EXPECT_EQ(cells.Count(), 0u) << "no cells once the content is used up";
    EXPECT_FALSE(splitter.Next(cells));
    return table;
}

struct SplitCase {
    const char* what;
    std::string content;
    Table rows;
};

// Shows the case's description in place of its bytes in test output.
void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << c.what;
}

class RowSplitter : public ::testing::TestWithParam<SplitCase> {};

TEST_P(RowSplitter, SplitsRowsIntoCells)
{
    EXPECT_EQ(Split(GetParam().content), GetParam().rows);
}

// A separator as the very last byte adds no empty cell, but one before CR LF does. An LF or CR LF
// ends even a quoted cell, and the rest becomes a new row that keeps its quote. An opening quote
// as the last byte yields no cell, so a lone quote is one row with no cells. Cases are named
// Case0, Case1 and so on, because the descriptions contain characters a test name cannot hold.
INSTANTIATE_TEST_SUITE_P(
    Content, RowSplitter,
    ::testing::Values(
        SplitCase{"quoted separator", "a,\"b,c\",d\r\n", {{"a", "b,c", "d"}}},
        SplitCase{"empty last cell", "a,b,\r\n", {{"a", "b", ""}}},
        SplitCase{"separator as the very last byte", "a,b,", {{"a", "b"}}},
        SplitCase{"empty line", "\r\n", {{""}}},
        SplitCase{"no line end", "a,b", {{"a", "b"}}},
        SplitCase{"every line end", "a\nb\r\nc\r", {{"a"}, {"b"}, {"c"}}},
        SplitCase{"CR inside a line stays", "a\rb,c\r\n", {{"a\rb", "c"}}},
        SplitCase{"zero byte reads as 0x01", std::string("a\0b,c\n", 6), {{"a\x01" "b", "c"}}},
        SplitCase{"LF ends a quoted cell and its row", "\"a\nb\",c\r\n", {{"a"}, {"b\"", "c"}}},
        SplitCase{"CR LF ends a quoted cell", "\"a\r\nb\"\r\n", {{"a"}, {"b\""}}},
        SplitCase{"doubled quotes", "\"say \"\"hi\"\"\"\r\n", {{"say \"hi\""}}},
        SplitCase{"no closing quote runs to the line end", "\"ab,c\r\nd", {{"ab,c"}, {"d"}}},
        SplitCase{"closing quote as the last byte", "x,\"ab\"", {{"x", "ab"}}},
        SplitCase{"quote inside an unquoted cell", "a\"b,c\n", {{"a\"b", "c"}}},
        SplitCase{"a quote followed by text keeps the cell quoted", "\"ab\"cd,e\n", {{"abcd,e"}}},
        SplitCase{"opening quote as the last byte", "a,\"", {{"a"}}},
        SplitCase{"lone quote", "\"", {{}}},
        SplitCase{"empty content", "", {}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return "Case" + std::to_string(info.index); });

TEST(RowSplitterTest, SeparatorIsTheSessionByte)
{
    // With ';' as the separator the commas are text, and the ';' before CR LF leaves an empty last
    // cell.
    EXPECT_EQ(Split("a,b;\"c;d\";\r\n", ';'), (Table{{"a,b", "c;d", ""}}));
    EXPECT_EQ(Split("a\tb\n", '\t'), (Table{{"a", "b"}}));
}

TEST(RowSplitterTest, CellTableGrowsForLongRowsAndIsReused)
{
    // One row of 250 numbered cells plus end, 251 in all, followed by a row of one cell.
    std::string wide;
    for (int i = 0; i < 250; ++i)
        wide += std::to_string(i) + ",";
    wide += "end\r\nx\r\n";
    std::vector<unsigned char> bytes(wide.begin(), wide.end());
    bytes.push_back(0);
    ZorDbCsvRowSplitter splitter(bytes.data(), bytes.data() + wide.size(), ',');
    ZorDbCsvCellTable cells;
    EXPECT_EQ(cells.Capacity(), ZorDbCsvCellTable::kInitialCells);
    ASSERT_TRUE(splitter.Next(cells));
    ASSERT_EQ(cells.Count(), 251u);
    EXPECT_STREQ(cells.Cell(0), "0");
    EXPECT_STREQ(cells.Cell(99), "99");
    EXPECT_STREQ(cells.Cell(249), "249");
    EXPECT_STREQ(cells.Cell(250), "end");
    const size_t grown = cells.Capacity();
    // The grown table must hold at least 252 entries, one more than the 251 cells it just took.
    EXPECT_GE(grown, 252u);
    ASSERT_TRUE(splitter.Next(cells));
    EXPECT_EQ(cells.Count(), 1u);
    EXPECT_STREQ(cells.Cell(0), "x");
    // The shorter second row keeps the grown capacity rather than shrinking the table.
    EXPECT_EQ(cells.Capacity(), grown);
}

TEST(RowSplitterTest, CellsPointIntoTheBytes)
{
    // The hot path copies nothing: every cell lies inside the content.
    std::string content = "abc,\"d,e\",f\r\n";
    std::vector<unsigned char> bytes(content.begin(), content.end());
    bytes.push_back(0);
    ZorDbCsvRowSplitter splitter(bytes.data(), bytes.data() + content.size(), ',');
    ZorDbCsvCellTable cells;
    ASSERT_TRUE(splitter.Next(cells));
    // abc starts at offset 0. The quoted d,e starts at 5, just past its opening quote at 4, and f
    // starts at 10, after the closing quote and the comma.
    const char* first = reinterpret_cast<const char*>(bytes.data());
    EXPECT_EQ(cells.Cell(0), first);
    EXPECT_EQ(cells.Cell(1), first + 5);
    EXPECT_EQ(cells.Cell(2), first + 10);
}

} // namespace
