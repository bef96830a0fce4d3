// Bytes as a CSV table, read in full through "SelectFromBuffer" once for each
// date order (with and without a header row): every row, every getter on
// every cell and on the first index past the row. A real read from a cell
// that the reader converts itself (a plain decimal) must be what
// std::from_chars, its general way, reads from the same text, bit for bit:
// a fast conversion that gets a number wrong is a finding, not only one that
// crashes.
#include "core/common/Object/Ptr.h"
#include "core/common/Values/Buffers/BufferV.h"
#include "core/common/Values/String.h"
#include "project/storage/Session/Session.h"
#include "project/storage/Statements/SelectFromBuffer.h"
#include "testing/FuzzTraceSink.h"

#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

namespace {

const zor::testing::FuzzTraceSink gQuietTraces;

// What std::from_chars reads from a cell that starts with a plain decimal
// number (a digit first, after at most a minus sign, and no "0x", which only
// the scanner reads as hexadecimal); false for any other cell and for a
// number out of range, which the general scanner answers in its own way.
bool FromCharsReal(std::u16string_view cell, double& value)
{
    // A cell's bytes come back one code unit each; no byte above 0x7F can be
    // part of a number, so the text up to the first one reads the same.
    std::string text;
    for (const char16_t c : cell) {
        if (c > 0x7F)
            break;
        text += static_cast<char>(c);
    }
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
    if (first >= text.size() || !isDigit(text[first]))
        return false;
    if (text[first] == '0' && first + 1 < text.size() && (text[first + 1] == 'x' || text[first + 1] == 'X'))
        return false;
    return std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc();
}

void ReadCell(IZorDbResultSet& rows, uint64_t index)
{
    bool ok = false;
    bool flag = false;
    (void)rows.GetBool(index, ok, flag);
    int64_t integer = 0;
    (void)rows.GetInteger(index, ok, integer);
    double real = 0;
    bool realRead = false;
    (void)rows.GetReal(index, realRead, real);
    CZorPtr<IZorString> text;
    (void)rows.GetString(index, ok, &text);
    double expected = 0;
    if (ok && text && FromCharsReal(std::u16string_view(text->GetText(), text->GetLength()), expected) &&
        (!realRead || std::bit_cast<uint64_t>(real) != std::bit_cast<uint64_t>(expected)))
        std::abort();
    CZorPtr<IZorDate> date;
    bool hasTime = false;
    (void)rows.GetDate(index, ok, date, &hasTime);
}

void ReadTable(const uint8_t* data, size_t size, int32_t dateOrder, uint8_t headerRow)
{
    ZorDbCsvSessionParams params;
    params.dateOrder = dateOrder;
    params.headerRow = headerRow;
    // The statement never opens a file: the folder is only carried along.
    const auto session = ZorNew<CZorDbCsvSession>(params, u"/nonexistent/");
    // The result set splits its buffer in place, so each reading gets a copy.
    const auto bytes = CZorBufferV::NewSized(size);
    if (size > 0)
        std::memcpy(bytes->GetWritableData(), data, size);
    const auto select = ZorNew<CZorDbCsvStatementSelectFromBuffer>(session.Get(), static_cast<IZorBufferV*>(bytes.Get()));
    CZorPtr<IZorDbResultSet> rows;
    if (select->Execute(&rows) || !rows)
        return;
    for (;;) {
        bool hasRow = false;
        if (rows->NextRow(&hasRow) || !hasRow)
            return;
        uint64_t count = 0;
        if (rows->GetColumnCount(count))
            return;
        for (uint64_t index = 0; index <= count; ++index)
            ReadCell(*rows, index);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const int32_t order : {ZorDbCsvDateOrderDetect, ZorDbCsvDateOrderYmd, ZorDbCsvDateOrderMdy,
                                ZorDbCsvDateOrderDmy})
        ReadTable(data, size, order, static_cast<uint8_t>(order & 1));
    return 0;
}
