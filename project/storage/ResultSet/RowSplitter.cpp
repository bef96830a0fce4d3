/*
 * Splits each row cell by cell: PlainCell handles the common unquoted cell, and ScanCell takes
 * over when a cell starts with a quote or meets a quote, a zero or a lone CR. Both find where a
 * cell stops through NextSpecial, which under SSE2 caches a 64-byte bitmask of special bytes and
 * otherwise walks special_. Cells holding quotes are compacted in place by Unquote once their end
 * is known.
 */
#include "project/storage/ResultSet/RowSplitter.h"

#include "core/common/Object/Tracer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Two double quotes become one and a lone one disappears, keeping whatever
// byte follows it; only cells that held quotes pay for this. Returns the
// cell's new terminating zero.
char* Unquote(char* cell) noexcept
{
    // Reading never falls behind writing, so the copy works in place: a""b becomes a"b, and a"
    // just before the zero becomes a.
    const char* source = cell;
    char* target = cell;
    while (*source) {
        if (*source == '"' && !*++source)
            break;
        *target++ = *source++;
    }
    *target = 0;
    return target;
}

} // namespace

ZorDbCsvRowSplitter::ZorDbCsvRowSplitter(unsigned char* begin, unsigned char* end, unsigned char separator) noexcept
    : position_(reinterpret_cast<char*>(begin)), end_(reinterpret_cast<char*>(end)),
      separator_(static_cast<char>(separator)), special_{}
{
    // Zero is marked so a scan stops at the terminator behind the content or at an embedded zero.
    for (const unsigned char c : {separator, static_cast<unsigned char>('"'), static_cast<unsigned char>('\r'),
                                  static_cast<unsigned char>('\n'), static_cast<unsigned char>(0)})
        special_[c] = true;
}

char* ZorDbCsvRowSplitter::NextSpecial(char* p) noexcept
{
#if defined(__SSE2__)
    // Sixty-four bytes at a time while they lie wholly inside the content;
    // the bytes past its end are never read.
    while (true) {
        // Reuse the cached window when p lies in it, masking off the bits before p: with specials
        // at offsets 3 and 10 and p at offset 4, the answer is offset 10.
        if (windowStart_ && p >= windowStart_ && p - windowStart_ < 64) {
            const std::uint64_t ahead = window_ & (~std::uint64_t(0) << (p - windowStart_));
            if (ahead != 0)
                return windowStart_ + __builtin_ctzll(ahead);
            p = windowStart_ + 64;
        }
        // With under 64 bytes left, the scalar loop finishes without loading past end_.
        if (end_ - p < 64)
            break;
        const __m128i separator = _mm_set1_epi8(separator_);
        const __m128i quote = _mm_set1_epi8('"');
        const __m128i cr = _mm_set1_epi8('\r');
        const __m128i lf = _mm_set1_epi8('\n');
        const __m128i zero = _mm_setzero_si128();
        std::uint64_t window = 0;
        for (int part = 0; part < 4; ++part) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
            const __m128i hits = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(bytes, separator), _mm_cmpeq_epi8(bytes, quote)),
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)),
                             _mm_cmpeq_epi8(bytes, zero)));
            // Bit 16*part+i marks byte 16*part+i of the window; the next pass of the outer loop
            // answers through the cached path above.
            window |= std::uint64_t(static_cast<unsigned>(_mm_movemask_epi8(hits))) << (16 * part);
        }
        windowStart_ = p;
        window_ = window;
    }
#endif
    while (p < end_ && !special_[static_cast<unsigned char>(*p)])
        ++p;
    return p;
}

bool ZorDbCsvRowSplitter::Next(ZorDbCsvCellTable& table) noexcept
{
    table.count_ = 0;
    if (position_ > end_) {
        ZOR_TRACE();
        position_ = end_;
    }
    if (position_ == end_)
        return false;
    bool rowEnded = false;
    // A separator as the last byte ends the row here, with no empty cell after it.
    while (!rowEnded && position_ < end_) {
        // Grows once fewer than two slots are free, with ends_ kept the size of cells_: at 99
        // cells of 100, both become 227.
        if (table.count_ + 2 > table.cells_.size()) {
            table.cells_.resize(table.count_ + ZorDbCsvCellTable::kGrowth);
            table.ends_.resize(table.cells_.size());
        }
        char* cell = position_;
        char* cellEnd = nullptr;
        bool counted = true;
        // A declining PlainCell has moved nothing, so ScanCell rereads the cell from its start.
        if (!PlainCell(cellEnd, rowEnded))
            rowEnded = ScanCell(cell, cellEnd, counted);
        if (counted) {
            table.cells_[table.count_] = cell;
            table.ends_[table.count_++] = cellEnd;
        }
    }
    return true;
}

bool ZorDbCsvRowSplitter::PlainCell(char*& cellEnd, bool& rowEnded) noexcept
{
    if (*position_ == '"')
        return false;
    // At end_, the zero behind the content already terminates the cell.
    char* const stop = NextSpecial(position_);
    if (stop == end_) {
        cellEnd = end_;
        position_ = end_;
        rowEnded = true;
        return true;
    }
    const char c = *stop;
    char* const next = stop + 1;
    if (c == separator_) {
        position_ = next;
    } else if (c == '\n') {
        position_ = next;
        rowEnded = true;
    } else if (c == '\r' && next != end_ && *next == '\n') {
        position_ = next + 1;
        rowEnded = true;
    } else {
        // A quote, an embedded zero, or a CR not followed by an LF goes to ScanCell.
        return false;
    }
    *stop = 0;
    cellEnd = stop;
    return true;
}

bool ZorDbCsvRowSplitter::ScanCell(char*& cell, char*& cellEnd, bool& counted) noexcept
{
    bool quoted = *position_ == '"';
    if (quoted && ++position_ == end_) {
        // An opening quote as the very last byte starts no cell.
        counted = false;
        return true;
    }
    cell = position_;
    // Where the cell's text ends: the first byte turned into its terminator,
    // or the zero behind the content.
    char* terminator = nullptr;
    // Only the first write counts: a closing quote is zeroed before its separator, and the cell
    // ends at the quote.
    auto terminate = [&terminator](char* at) {
        *at = 0;
        if (!terminator)
            terminator = at;
    };
    bool unquote = false;
    bool rowEnded = false;
    while (true) {
        position_ = NextSpecial(position_);
        if (position_ == end_) {
            rowEnded = true;
            break;
        }
        const char c = *position_;
        char* const next = position_ + 1;
        // Inside quotes, a quote before the separator closes them; any other quote marks the cell
        // for Unquote, and a doubled pair is skipped whole so its second quote is not taken as a
        // closing one.
        if (c == '"' && quoted) {
            if (next == end_) {
                terminate(position_);
                position_ = next;
                rowEnded = true;
                break;
            }
            if (*next == separator_) {
                // The closing quote; the separator behind it ends the cell.
                terminate(position_);
                quoted = false;
                position_ = next;
                continue;
            }
            unquote = true;
            position_ = *next == '"' ? next + 1 : next;
            continue;
        }
        // A separator inside quotes, and a quote outside them, fall through as data.
        if (c == separator_ && !quoted) {
            terminate(position_);
            position_ = next;
            break;
        }
        if (c == '\n') {
            terminate(position_);
            position_ = next;
            rowEnded = true;
            break;
        }
        if (c == '\r' && (next == end_ || *next == '\n')) {
            terminate(position_);
            position_ = next == end_ ? next : next + 1;
            rowEnded = true;
            break;
        }
        // A zero byte would cut the cell short; as 0x01 it stays data.
        if (c == 0)
            *position_ = 1;
        position_ = next;
    }
    // Unquote also drops a closing quote before a line end, as in "a" followed by LF, which was
    // only marked, not zeroed.
    if (unquote)
        cellEnd = Unquote(cell);
    else
        cellEnd = terminator ? terminator : end_;
    return rowEnded;
}
