/*
 * Checks how CZorDbCsvTableBytes reuses a large block once its buffer is released. A later sized
 * request gets the same data address, with zero bytes at its start and just past its end, while a
 * small request comes back as a plain CZorBufferV. A second test reads CSV tables larger than a
 * block one after another and checks that each reads back with only its own rows.
 */
#include "project/storage/Statements/TableBytes.h"
#include "project/storage/tests/CsvTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace zor_csv_test;

class TableBytesTest : public CsvFolderTest {};

TEST_F(TableBytesTest, ABigTablesBlockServesTheNextSelect)
{
    // 1000 bytes over kBlockSize, so the buffer is larger than one block.
    const uint64_t big = CZorDbCsvTableBytes::kBlockSize + 1000;
    // The address is kept so that the next request, made after this buffer is released at the end
    // of the scope, can be compared against it.
    const unsigned char* first = nullptr;
    {
        const auto bytes = CZorDbCsvTableBytes::NewSized(big);
        first = bytes->GetData();
        // Filling with 'x' makes leftovers visible: any that survive into the next buffer fail the
        // zero checks below.
        std::memset(bytes->GetWritableData(), 'x', big);
    }
    const auto again = CZorDbCsvTableBytes::NewSized(big - 500);
    EXPECT_EQ(again->GetData(), first) << "the kept block is taken again";
    EXPECT_EQ(again->GetSize(), big - 500);
    // k runs over the 8 bytes from big - 500 to big - 493. They lie past GetSize but inside the
    // kept block.
    for (uint64_t k = big - 500; k < big - 492; ++k)
        EXPECT_EQ(again->GetData()[k], 0) << "zero bytes behind the end, whatever the block held";
    EXPECT_EQ(again->GetData()[0], 0);

    // 100 bytes is far below kBlockSize, and its class id shows a plain CZorBufferV.
    const auto small = CZorDbCsvTableBytes::NewSized(100);
    EXPECT_EQ(CZorPtr<IZorClassId>::Query(small)->GetClassId(), CZorBufferV::kClassId);
}

TEST_F(TableBytesTest, TablesReadAlikeInAReusedBlock)
{
    // The first table leaves its bytes in the block; the second, a little
    // shorter and without a final line end, must not see them.
    const auto database = Open();
    auto table = [](char letter, size_t rows, const char* last) {
        std::string text;
        const std::string cell(4000, letter);
        for (size_t k = 0; k < rows; ++k)
            text += cell + "," + std::to_string(k) + "\r\n";
        return text + last;
    };
    // Each line holds at least 4003 bytes (4000 letters, a comma, a digit, \r\n), so rows lines
    // exceed kBlockSize by at least 50 × 4003 bytes.
    const size_t rows = CZorDbCsvTableBytes::kBlockSize / 4000 + 50;
    Put("A.csv", table('a', rows, "a,1,2,3\r\n"));
    Put("B.csv", table('b', rows - 10, "b,\"q\"\"q\""));
    // A is read again after B, so a block that last held B's bytes must still give A exactly its
    // own rows.
    for (const char* name : {"A", "B", "A"}) {
        CZorPtr<IZorDbResultSet> result;
        ASSERT_FALSE(database->SelectTable(std::u16string(1, char16_t(name[0])), result));
        const Rows read = ReadRows(result.Get());
        const bool isA = name[0] == 'A';
        // The +1 counts the last line that table appends after the rows.
        ASSERT_EQ(read.size(), (isA ? rows : rows - 10) + 1) << name;
        EXPECT_EQ(read[7], (Row{std::u16string(4000, char16_t(name[0] + 'a' - 'A')), u"7"})) << name;
        EXPECT_EQ(read.back(), isA ? (Row{u"a", u"1", u"2", u"3"}) : (Row{u"b", u"q\"q"})) << name;
    }
}

} // namespace
