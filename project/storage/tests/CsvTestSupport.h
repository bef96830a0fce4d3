// Shared pieces of the CSV database tests: a fresh folder per test, files
// put and read byte for byte, parameter arrays, rows read back as texts and
// checks of first-hand return codes.
#pragma once

#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/Buffers/BufferV.h"
#include "core/common/Values/String.h"
#include "core/common/tests/LeakCheck.h"
#include "platform/Text/CodePage.h"
#include "project/storage/Database/Database.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace zor_csv_test {

using Row = std::vector<std::u16string>;
using Rows = std::vector<Row>;

inline CZorPtr<IZorString> Str(std::u16string_view text)
{
    XZorString::Builder b;
    XZorString::FromTextLength(b, text.data(), text.size());
    CZorPtr<IZorString> out;
    XZorString::Freeze(b, out);
    return out;
}

inline CZorPtr<IZorArray> Array(std::initializer_list<IZorBase*> elements)
{
    XZorArray::Builder b;
    XZorArray::New(b);
    for (IZorBase* element : elements)
        XZorArray::Append(b, element);
    CZorPtr<IZorArray> out;
    XZorArray::Freeze(b, out);
    return out;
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

// rc is a first-hand code with exactly this site, error id and extended code.
inline ::testing::AssertionResult HasCode(const CZorPtr<IZorRc>& rc, uint64_t site, uint64_t errorId,
                                          uint64_t extCode)
{
    if (!rc)
        return ::testing::AssertionFailure() << "succeeded";
    const std::string text = zor::platform::Utf16ToUtf8(ZorRcText(rc.Get()));
    const auto ex = CZorPtr<IZorRcEx>::Query(rc);
    if (!ex)
        return ::testing::AssertionFailure() << text << " is passed on, not first-hand";
    if (ex->GetSiteId() != site || ex->GetErrorId() != errorId || ex->GetExtCode() != extCode)
        return ::testing::AssertionFailure() << text;
    return ::testing::AssertionSuccess();
}

inline std::u16string NoteOf(const CZorPtr<IZorRc>& rc)
{
    CZorPtr<IZorString> note;
    if (const auto ex = CZorPtr<IZorRcEx>::Query(rc))
        ex->GetNote(note);
    return std::u16string(XZorString::View(note));
}

inline std::string TextOf(const CZorPtr<IZorRc>& rc)
{
    return rc ? zor::platform::Utf16ToUtf8(ZorRcText(rc.Get())) : std::string("success");
}

// Each test gets an empty folder of its own below the test home.
class CsvFolderTest : public ZorLeakCheckTest {
protected:
    void SetUp() override
    {
        const char* home = std::getenv("VELMORA_TEST_HOME");
        ASSERT_NE(home, nullptr);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::path(home) / "csv" / info->test_suite_name() / info->name();
        std::filesystem::remove_all(root_);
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

    void Put(const std::string& relative, std::string_view content) const
    {
        std::filesystem::create_directories(Native(relative).parent_path());
        std::ofstream(Native(relative), std::ios::binary) << content;
    }
    std::string Content(const std::string& relative) const
    {
        std::ifstream in(Native(relative), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(Native(relative)); }

    std::filesystem::path root_;
};

} // namespace zor_csv_test
