#include "project/storage/ResultSet/BufferResultSet.h"

#include "platform/Text/CodePage.h"
#include "platform/Text/Scan.h"

#include <cstring>

namespace {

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
    return static_cast<unsigned char>(session->GetSeparator() & 0xff);
}

} // namespace

CZorDbCsvBufferResultSet::CZorDbCsvBufferResultSet(IZorDbCsvSession* session, IZorBuffer* bytes)
    : session_(session), bytes_(WritableBytes(bytes)),
      splitter_(bytes_->GetWritableData(), bytes_->GetWritableData() + bytes_->GetSize(), SeparatorByte(session))
{
    session_->GetTimeZone(zone_);
    session_->GetDateOrder(dates_.roles);
    dates_.zone = zone_.Get();
}

CZorPtr<IZorRc> CZorDbCsvBufferResultSet::NextRow(bool* hasRow)
{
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

const char* CZorDbCsvBufferResultSet::CellAt(uint64_t index, bool& ok) const noexcept
{
    ok = index < cells_.Count();
    return ok ? cells_.Cell(static_cast<size_t>(index)) : nullptr;
}

CZorPtr<IZorRc> CZorDbCsvBufferResultSet::GetBool(uint64_t index, bool& ok, bool& value)
{
    if (const char* cell = CellAt(index, ok)) {
        int32_t number = 0;
        ok = zor::platform::ScanInt32(cell, number).read;
        if (ok)
            value = number != 0;
    }
    return nullptr;
}

CZorPtr<IZorRc> CZorDbCsvBufferResultSet::GetInteger(uint64_t index, bool& ok, int64_t& value)
{
    if (const char* cell = CellAt(index, ok)) {
        int64_t number = 0;
        ok = zor::platform::ScanInt64(cell, number).read;
        value = number;
    }
    return nullptr;
}

CZorPtr<IZorRc> CZorDbCsvBufferResultSet::GetReal(uint64_t index, bool& ok, double& value)
{
    if (const char* cell = CellAt(index, ok))
        ok = zor::platform::ScanDouble(cell, value).read;
    return nullptr;
}

CZorPtr<IZorRc> CZorDbCsvBufferResultSet::GetString(uint64_t index, bool& ok, CZorPtr<IZorString>* out)
{
    const char* cell = CellAt(index, ok);
    if (!cell || !out)
        return nullptr;
    const size_t length = std::strlen(cell);
    XZorString::Builder b;
    XZorString::NewSized(b, length);
    zor::platform::AnsiToUtf16(cell, length, b->Text());
    XZorString::Freeze(b, *out);
    return nullptr;
}

CZorPtr<IZorRc> CZorDbCsvBufferResultSet::GetDate(uint64_t index, bool& ok, CZorPtr<IZorDate>& out, bool* hasTime)
{
    bool timeMet = false;
    if (const char* cell = CellAt(index, ok))
        ok = dates_.Read(cell, out, timeMet);
    if (hasTime)
        *hasTime = timeMet;
    return nullptr;
}
