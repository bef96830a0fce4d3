// Shared pieces of the CSV database tests: a fresh database folder per test,
// parameter arrays and rows read back as texts.
#pragma once

#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/Buffers/BufferV.h"
#include "core/common/Values/String.h"
#include "project/storage/Database/Database.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/Strings.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace zor_csv_test {

using Row = std::vector<std::u16string>;
using Rows = std::vector<Row>;

inline CZorPtr<IZorArray> Array(std::initializer_list<IZorBase*> elements)
{
    return XZorArray::Of(elements);
}

inline CZorPtr<CZorBufferV> Bytes(std::string_view bytes)
{
    auto buffer = CZorBufferV::NewSized(bytes.size());
    if (!bytes.empty())
        std::memcpy(buffer->GetWritableData(), bytes.data(), bytes.size());
    return buffer;
}

// Every remaining row, each cell read as a string.
inline Rows ReadRows(IZorDbResultSet* rows)
{
    Rows out;
    bool hasRow = false;
    while (!rows->NextRow(&hasRow) && hasRow) {
        uint64_t count = 0;
        EXPECT_FALSE(rows->GetColumnCount(count));
        Row row;
        for (uint64_t i = 0; i < count; ++i) {
            bool ok = false;
            CZorPtr<IZorString> cell;
            EXPECT_FALSE(rows->GetString(i, ok, &cell));
            EXPECT_TRUE(ok);
            row.emplace_back(XZorString::View(cell));
        }
        out.push_back(std::move(row));
    }
    return out;
}

// Each test gets an empty folder of its own below the test home, with the
// database in its sub-folder "db", so a test can see what lands beside it.
class CsvFolderTest : public ZorTestFolder<ZorLeakCheckTest> {
protected:
    CsvFolderTest() : ZorTestFolder("csv") {}

    void SetUp() override
    {
        ZorTestFolder::SetUp();
        root_ = folder_;
        std::filesystem::create_directories(root_ / "db");
    }

    // The database folder, with its closing separator.
    std::u16string Folder() const { return (root_ / "db").u16string() + u"/"; }
    std::filesystem::path Native(const std::string& relative) const { return root_ / "db" / relative; }

    CZorPtr<IZorDbDatabase> Open(bool headerRow = false, uint16_t separator = u',')
    {
        ZorDbCsvSessionParams params;
        params.separator = separator;
        params.headerRow = headerRow ? 1 : 0;
        return ZorDbCsvOpenDatabase(params, Folder());
    }

    void Put(const std::string& relative, std::string_view content) const { ZorTestWriteFile(Native(relative), content); }
    std::string Content(const std::string& relative) const { return ZorTestReadFile(Native(relative)); }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(Native(relative)); }

    std::filesystem::path root_;
};

} // namespace zor_csv_test
