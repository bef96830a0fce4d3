#include "project/storage/ResultSet/RowSplitter.h"

#include "core/common/Object/Tracer.h"

namespace {

// Two double quotes become one and a lone one disappears, keeping whatever
// byte follows it; only cells that held quotes pay for this.
void Unquote(char* cell) noexcept
{
    const char* source = cell;
    char* target = cell;
    while (*source) {
        if (*source == '"' && !*++source)
            break;
        *target++ = *source++;
    }
    *target = 0;
}

} // namespace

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
    while (!rowEnded && position_ < end_) {
        if (table.count_ + 2 > table.cells_.size())
            table.cells_.resize(table.count_ + ZorDbCsvCellTable::kGrowth);
        char* cell = nullptr;
        bool counted = true;
        rowEnded = ScanCell(cell, counted);
        if (counted)
            table.cells_[table.count_++] = cell;
    }
    return true;
}

bool ZorDbCsvRowSplitter::ScanCell(char*& cell, bool& counted) noexcept
{
    bool quoted = *position_ == '"';
    if (quoted && ++position_ == end_) {
        // An opening quote as the very last byte starts no cell.
        counted = false;
        return true;
    }
    cell = position_;
    bool unquote = false;
    bool rowEnded = false;
    while (true) {
        if (position_ == end_) {
            rowEnded = true;
            break;
        }
        const char c = *position_;
        char* const next = position_ + 1;
        if (c == '"' && quoted) {
            if (next == end_) {
                *position_ = 0;
                position_ = next;
                rowEnded = true;
                break;
            }
            if (*next == separator_) {
                // The closing quote; the separator behind it ends the cell.
                *position_ = 0;
                quoted = false;
                position_ = next;
                continue;
            }
            unquote = true;
            position_ = *next == '"' ? next + 1 : next;
            continue;
        }
        if (c == separator_ && !quoted) {
            *position_ = 0;
            position_ = next;
            break;
        }
        if (c == '\n') {
            *position_ = 0;
            position_ = next;
            rowEnded = true;
            break;
        }
        if (c == '\r' && (next == end_ || *next == '\n')) {
            *position_ = 0;
            position_ = next == end_ ? next : next + 1;
            rowEnded = true;
            break;
        }
        // A zero byte would cut the cell short; as 0x01 it stays data.
        if (c == 0)
            *position_ = 1;
        position_ = next;
    }
    if (unquote)
        Unquote(cell);
    return rowEnded;
}
