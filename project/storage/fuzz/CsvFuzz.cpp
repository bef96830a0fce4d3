// Bytes as a CSV table, read in full through "SelectFromBuffer" once for each
// date order (with and without a header row): every row, every getter on
// every cell and on the first index past the row.
#include "core/common/Object/Ptr.h"
#include "core/common/Values/Buffers/BufferV.h"
#include "project/storage/Session/Session.h"
#include "project/storage/Statements/SelectFromBuffer.h"
#include "testing/FuzzTraceSink.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

const zor::testing::FuzzTraceSink gQuietTraces;

void ReadCell(IZorDbResultSet& rows, uint64_t index)
{
    bool ok = false;
    bool flag = false;
    (void)rows.GetBool(index, ok, flag);
    int64_t integer = 0;
    (void)rows.GetInteger(index, ok, integer);
    double real = 0;
    (void)rows.GetReal(index, ok, real);
    CZorPtr<IZorString> text;
    (void)rows.GetString(index, ok, &text);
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
