// Numbers in CSV cells, read with the rules of the platform scanners ("%d",
// "%I64d", "%lg": leading white space, a sign, saturation, whatever follows
// ignored) but converted where they lie: a cell that starts with a plain
// decimal number goes to the exact decimal conversion (reals) or straight to
// std::from_chars over its known length, and only the rest (blanks, "+",
// ".5", hex, inf, nan, out of range) takes the general scanner. All paths give
// the same value bit for bit.
#pragma once

#include <cstddef>
#include <cstdint>

// Each reads the cell's text of `length` bytes; false when it holds no
// number, with value untouched.
bool ZorDbCsvCellInt32(const char* cell, std::size_t length, std::int32_t& value);
bool ZorDbCsvCellInt64(const char* cell, std::size_t length, std::int64_t& value);
bool ZorDbCsvCellReal(const char* cell, std::size_t length, double& value);
