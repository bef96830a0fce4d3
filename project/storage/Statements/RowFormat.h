// Turns parameter objects into one line of a CSV table: texts narrowed to 8
// bits and quoted when they hold the separator, reals with 18 significant
// digits, integers in full, null as 0, anything else as an empty cell.
#pragma once

#include "core/common/Sets/Arrays/ArrayInterfaces.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// A row under construction: most rows fit the local bytes, and only longer
// ones move to the heap.
class ZorDbCsvRowBytes {
public:
    static constexpr size_t kLocalBytes = 512;

    ZorDbCsvRowBytes() noexcept = default;
    ZorDbCsvRowBytes(const ZorDbCsvRowBytes&) = delete;
    ZorDbCsvRowBytes& operator=(const ZorDbCsvRowBytes&) = delete;

    // Room for count more bytes, which the caller must fill.
    unsigned char* Extend(size_t count);
    void Append(unsigned char byte) { *Extend(1) = byte; }

    const unsigned char* Data() const noexcept { return data_; }
    size_t Size() const noexcept { return size_; }

private:
    std::array<unsigned char, kLocalBytes> local_;
    std::vector<unsigned char> heap_;
    unsigned char* data_ = local_.data();
    size_t size_ = 0;
};

// Appends the cells of the parameters in array order, each but the last
// followed by the low byte of the separator and the last by CR LF. No
// parameters (or no array) append nothing. A CR or LF inside a text is
// written as a blank, since the reader ends a row at either, even in quotes.
void ZorDbCsvFormatRow(IZorArray* parameters, uint16_t separator, ZorDbCsvRowBytes& row);
