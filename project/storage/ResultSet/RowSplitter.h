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

    ZorDbCsvCellTable() : cells_(kInitialCells), ends_(kInitialCells) {}

    std::size_t Count() const noexcept { return count_; }
    // Zero-terminated; valid until the next row is split or the bytes go.
    const char* Cell(std::size_t index) const noexcept { return cells_[index]; }
    // The cell's length up to its terminating zero, known without measuring.
    std::size_t Length(std::size_t index) const noexcept
    {
        return static_cast<std::size_t>(ends_[index] - cells_[index]);
    }
    std::size_t Capacity() const noexcept { return cells_.size(); }

private:
    friend class ZorDbCsvRowSplitter;

    std::vector<char*> cells_;
    std::vector<char*> ends_;
    std::size_t count_ = 0;
};

// Works over bytes [begin, end) whose byte at `end` is zero: the last cell of
// content without a line end needs it as its terminator.
class ZorDbCsvRowSplitter {
public:
    ZorDbCsvRowSplitter(unsigned char* begin, unsigned char* end, unsigned char separator) noexcept;

    // Splits the next row into cells; false, with no cells, when no bytes
    // are left. An LF, a CR LF, or a CR that is the very last byte ends a
    // row, inside quotes too; a zero byte in the content reads as 0x01.
    bool Next(ZorDbCsvCellTable& cells) noexcept;

private:
    // The common cell: no quotes, and ended by the separator, a line end or
    // the content's end. Reads it from position_ and answers true, or
    // answers false having changed nothing, for ScanCell to read it.
    bool PlainCell(char*& cellEnd, bool& rowEnded) noexcept;
    // Scans one cell from position_; true when it ended the row. cellEnd
    // receives the cell's terminating zero.
    bool ScanCell(char*& cellStart, char*& cellEnd, bool& counted) noexcept;
    // The first byte from p on that is not plain data in some cell (the
    // separator, a double quote, CR, LF or zero), or end_.
    char* NextSpecial(char* p) noexcept;

    char* position_;
    char* end_;
    char separator_;
    // Which bytes NextSpecial stops at.
    bool special_[256];
    // The special bytes of the 64 bytes from windowStart_ on, one bit each,
    // so that the cells of one window are found without looking again. The
    // splitter only writes at or before its position, and the bits it still
    // uses lie after it, so they stay true.
    char* windowStart_ = nullptr;
    std::uint64_t window_ = 0;
};
