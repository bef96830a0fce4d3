// Splits CSV content into rows in place: separators and line ends become zero
// bytes and cells are pointers into the content, so a row costs no allocation
// once the cell table is big enough. Downloaded price tables go through here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Cell start pointers, reused for every row.
class ZorDbCsvCellTable {
public:
    static constexpr std::size_t kInitialCells = 100;
    static constexpr std::size_t kGrowth = 128;

    ZorDbCsvCellTable() : cells_(kInitialCells) {}

    std::size_t Count() const noexcept { return count_; }
    // Zero-terminated; valid until the next row is split or the bytes go.
    const char* Cell(std::size_t index) const noexcept { return cells_[index]; }
    std::size_t Capacity() const noexcept { return cells_.size(); }

private:
    friend class ZorDbCsvRowSplitter;

    std::vector<char*> cells_;
    std::size_t count_ = 0;
};

// Works over bytes [begin, end) whose byte at `end` is zero: the last cell of
// content without a line end needs it as its terminator.
class ZorDbCsvRowSplitter {
public:
    ZorDbCsvRowSplitter(unsigned char* begin, unsigned char* end, unsigned char separator) noexcept
        : position_(reinterpret_cast<char*>(begin)), end_(reinterpret_cast<char*>(end)),
          separator_(static_cast<char>(separator))
    {
    }

    // Splits the next row into cells; false, with no cells, when no bytes
    // are left. An LF, a CR LF, or a CR that is the very last byte ends a
    // row, inside quotes too; a zero byte in the content reads as 0x01.
    bool Next(ZorDbCsvCellTable& cells) noexcept;

private:
    // Scans one cell from position_; true when it ended the row.
    bool ScanCell(char*& cellStart, bool& counted) noexcept;

    char* position_;
    char* end_;
    char separator_;
};
