/*
 * Turns a byte buffer into a result set read row by row. The constructor secures writable bytes,
 * and a splitter walks them with the session's separator. Each NextRow fills the cell table that
 * the getters read through CellAt. Getters report a missing cell or a failed conversion through ok
 * and never return an error.
 */
#include "project/storage/ResultSet/BufferResultSet.h"

#include "platform/Text/CodePage.h"
#include "project/storage/ResultSet/CellNumbers.h"

#include <cstring>

namespace {

// A buffer that answers IZorBufferV is used as is; any other is copied, and a null one gives an
// empty buffer.
CZorPtr<IZorBufferV> WritableBytes(IZorBuffer* bytes)
{
    auto writable = CZorPtr<IZorBufferV>::Query(bytes);
    if (writable)
        return writable;
    const uint64_t size = bytes ? bytes->GetSize() : 0;
    auto copy = CZorBufferV::NewSized(size);
    if (size != 0)
        std::memcpy(copy->GetWritableData(), bytes->GetData(), static_cast<size_t>(size));
    return CZorPtr<IZorBufferV>(copy.Get());
}

unsigned char SeparatorByte(IZorDbCsvSession* session)
{
    // Only the low byte of the separator reaches the splitter, so separators wider than one byte
    // are cut to it.
    return static_cast<unsigned char>(session->GetSeparator() & 0xff);
}

} // namespace

// bytes_ is declared before splitter_, so it is already set when splitter_ reads its data;
// reordering those fields would break this.
CZorDbCsvBufferResultSet::CZorDbCsvBufferResultSet(IZorDbCsvSession* session, IZorBuffer* bytes)
    : session_(session), bytes_(WritableBytes(bytes)),
      splitter_(bytes_->GetWritableData(), bytes_->GetWritableData() + bytes_->GetSize(), SeparatorByte(session))
{
    session_->GetTimeZone(zone_);
    session_->GetDateOrder(dates_.roles);
    // The reader keeps a raw zone pointer; zone_ holds the reference for the result set's
    // lifetime.
    dates_.zone = zone_.Get();
}

CZorPtr<IZorRc> CZorDbCsvBufferResultSet::NextRow(bool* hasRow)
{
    // The end of the rows is told only through hasRow, which may be null.
    const bool found = splitter_.Next(cells_);
    if (hasRow)
        *hasRow = found;
    return nullptr;
}

CZorPtr<IZorRc> CZorDbCsvBufferResultSet::GetColumnCount(uint64_t& count)
{
    count = cells_.Count();
    return nullptr;
}

std::string_view CZorDbCsvBufferResultSet::CellAt(uint64_t index, bool& ok) const noexcept
{
    ok = index < cells_.Count();
    if (!ok)
        return {};
    const auto k = static_cast<size_t>(index);
    return {cells_.Cell(k), cells_.Length(k)};
}

CZorPtr<IZorRc> CZorDbCsvBufferResultSet::GetBool(uint64_t index, bool& ok, bool& value)
{
    if (const std::string_view cell = CellAt(index, ok); ok) {
        int32_t number = 0;
        ok = ZorDbCsvCellInt32(cell.data(), cell.size(), number);
        // Any nonzero integer reads as true, so "2" gives true and "0" gives false; text such as
        // "yes" is no number and gives ok = false.
        if (ok)
            value = number != 0;
    }
    return nullptr;
}

CZorPtr<IZorRc> CZorDbCsvBufferResultSet::GetInteger(uint64_t index, bool& ok, int64_t& value)
{
    if (const std::string_view cell = CellAt(index, ok); ok) {
        int64_t number = 0;
        ok = ZorDbCsvCellInt64(cell.data(), cell.size(), number);
        // value takes number even when the conversion fails, so it is 0 then.
        value = number;
    }
    return nullptr;
}

CZorPtr<IZorRc> CZorDbCsvBufferResultSet::GetReal(uint64_t index, bool& ok, double& value)
{
    if (const std::string_view cell = CellAt(index, ok); ok)
        ok = ZorDbCsvCellReal(cell.data(), cell.size(), value);
    return nullptr;
}

CZorPtr<IZorRc> CZorDbCsvBufferResultSet::GetString(uint64_t index, bool& ok, CZorPtr<IZorString>* out)
{
    const std::string_view cell = CellAt(index, ok);
    // With a null out, ok still tells whether the cell exists.
    if (!ok || !out)
        return nullptr;
    XZorString::Builder b;
    XZorString::NewSized(b, cell.size());
    zor::platform::AnsiToUtf16(cell.data(), cell.size(), b->Text());
    XZorString::Freeze(b, *out);
    return nullptr;
}

CZorPtr<IZorRc> CZorDbCsvBufferResultSet::GetDate(uint64_t index, bool& ok, CZorPtr<IZorDate>& out, bool* hasTime)
{
    bool timeMet = false;
    if (const std::string_view cell = CellAt(index, ok); ok)
        ok = dates_.Read(cell.data(), out, timeMet);
    // hasTime is false for a missing cell or one that is no date.
    if (hasTime)
        *hasTime = timeMet;
    return nullptr;
}
