/*
 * Formats parameter arrays into CSV rows of 8-bit bytes. ZorDbCsvFormatRow walks the parameters,
 * and AppendCell picks text, real or integer by interface query. Each appender reserves room with
 * Extend and then writes straight into it. Texts are narrowed unit by unit, and double quotes that
 * may not stay are written as backquotes.
 */
#include "project/storage/Statements/RowFormat.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/Reals.h"
#include "core/common/Values/String.h"
#include "platform/Text/Format.h"

#include <algorithm>

unsigned char* ZorDbCsvRowBytes::Extend(size_t count)
{
    const size_t needed = size_ + count;
    // Stays in the local bytes until they overflow, then the heap at least doubles; e.g. needing
    // 600 bytes from local gives max(600, 2 * 512) = 1024.
    if (needed > kLocalBytes && needed > heap_.size()) {
        const bool wasLocal = heap_.empty();
        heap_.resize(std::max(needed, 2 * std::max(heap_.size(), kLocalBytes)));
        // Only the first move copies out of the local array; later resizes of the vector keep
        // their contents.
        if (wasLocal)
            std::copy(local_.data(), local_.data() + size_, heap_.data());
        data_ = heap_.data();
    }
    unsigned char* const at = data_ + size_;
    size_ = needed;
    return at;
}

namespace {

void AppendText(ZorDbCsvRowBytes& row, IZorString& text, char16_t separator)
{
    const char16_t* const units = text.GetText();
    const size_t length = static_cast<size_t>(text.GetLength());
    // From this index on the value counts as written inside quotes, where a
    // double quote at either end of the value may stay one.
    size_t quotedFrom = length;
    bool addQuotes = false;
    // A value already wrapped in quotes keeps both end quotes and gets none added; e.g. "a,b" in
    // quotes is written unchanged.
    if (length >= 2 && units[0] == u'"' && units[length - 1] == u'"') {
        quotedFrom = 0;
    } else if (const char16_t* found = std::find(units, units + length, separator); found != units + length) {
        quotedFrom = static_cast<size_t>(found - units);
        addQuotes = true;
    }
    unsigned char* out = row.Extend(length + (addQuotes ? 2 : 0));
    if (addQuotes)
        *out++ = '"';
    bool lineEnd = false;
    for (size_t i = 0; i < length; ++i) {
        const char16_t unit = units[i];
        if (unit == u'"') {
            const bool keep = i >= quotedFrom && (i == 0 || i == length - 1);
            *out++ = keep ? '"' : '`';
        } else if (unit == u'\r' || unit == u'\n') {
            *out++ = ' ';
            lineEnd = true;
        } else {
            *out++ = unit < 256 ? static_cast<unsigned char>(unit) : '?';
        }
    }
    if (addQuotes)
        *out++ = '"';
    if (lineEnd)
        ZOR_TRACE();
}

template <class... Args>
void AppendFormatted(ZorDbCsvRowBytes& row, std::u16string_view format, const Args&... args)
{
    char16_t scratch[128];
    const auto result = zor::platform::FormatToBuffer(scratch, std::size(scratch), format, args...);
    if (!result.ok())
        ZOR_TRACE();
    // Capped at 127 units, so an oversized result is cut short rather than running past the
    // scratch buffer.
    const size_t length = std::min(result.needed, std::size(scratch) - 1);
    unsigned char* out = row.Extend(length);
    for (size_t i = 0; i < length; ++i)
        out[i] = static_cast<unsigned char>(scratch[i]);
}

void AppendCell(ZorDbCsvRowBytes& row, IZorBase* parameter, char16_t separator)
{
    if (!parameter) {
        row.Append('0');
        return;
    }
    if (auto* text = static_cast<IZorString*>(parameter->QueryInterface(IZorString::kIid))) {
        AppendText(row, *text, separator);
    } else if (auto* real = static_cast<IZorReal*>(parameter->QueryInterface(IZorReal::kIid))) {
        AppendFormatted(row, u"%.18g", real->GetValue());
    } else if (auto* integer = static_cast<IZorInteger*>(parameter->QueryInterface(IZorInteger::kIid))) {
        ZOR_TRACE();
        AppendFormatted(row, u"%I64d", integer->GetValue());
    } else {
        // Any other kind of parameter writes nothing, leaving an empty cell.
        ZOR_TRACE();
    }
}

} // namespace

void ZorDbCsvFormatRow(IZorArray* parameters, uint16_t separator, ZorDbCsvRowBytes& row)
{
    const uint64_t count = parameters ? parameters->GetCount() : 0;
    // Only the separator's low byte is written, while AppendText searches texts for the full
    // 16-bit unit.
    const auto separatorByte = static_cast<unsigned char>(separator & 0xff);
    for (uint64_t i = 0; i < count; ++i) {
        CZorPtr<IZorBase> parameter;
        parameters->Get(parameter, i);
        AppendCell(row, parameter.Get(), static_cast<char16_t>(separator));
        if (i + 1 < count) {
            row.Append(separatorByte);
        } else {
            unsigned char* end = row.Extend(2);
            end[0] = '\r';
            end[1] = '\n';
        }
    }
}
