#include "project/storage/ResultSet/CellNumbers.h"

#include "platform/Text/Scan.h"
#include "project/storage/ResultSet/CellDigit.h"
#include "project/storage/ResultSet/ExactDecimal.h"

#include <charconv>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace {

// Whether std::from_chars reads the number at the cell's start exactly as the
// scanner would: a digit first, after at most a minus sign (from_chars knows
// neither white space nor "+"), and no "0x", which only the scanner takes as
// hexadecimal.
bool PlainDecimal(const char* cell, std::size_t length) noexcept
{
    std::size_t k = length != 0 && cell[0] == '-' ? 1 : 0;
    if (k >= length || !ZorDbCsvIsDigit(cell[k]))
        return false;
    return !(cell[k] == '0' && k + 1 < length && (cell[k + 1] == 'x' || cell[k + 1] == 'X'));
}

zor::platform::ScanResult Scan(std::string_view text, std::int32_t& value)
{
    return zor::platform::ScanInt32(text, value);
}

zor::platform::ScanResult Scan(std::string_view text, std::int64_t& value)
{
    return zor::platform::ScanInt64(text, value);
}

zor::platform::ScanResult Scan(std::string_view text, double& value)
{
    return zor::platform::ScanDouble(text, value);
}

template <class Number>
bool CellNumber(const char* cell, std::size_t length, Number& value)
{
    if (PlainDecimal(cell, length)) {
        if constexpr (std::is_same_v<Number, double>) {
            if (ZorDbCsvExactDecimal(cell, length, value))
                return true;
        }
        // Out of range is the only failure left here, and the scanner has
        // its own answer for it (saturation, infinity or zero).
        Number converted;
        if (const auto result = std::from_chars(cell, cell + length, converted); result.ec == std::errc()) {
            value = converted;
            return true;
        }
    }
    return Scan(std::string_view(cell, length), value).read;
}

} // namespace

bool ZorDbCsvCellInt32(const char* cell, std::size_t length, std::int32_t& value)
{
    return CellNumber(cell, length, value);
}

bool ZorDbCsvCellInt64(const char* cell, std::size_t length, std::int64_t& value)
{
    return CellNumber(cell, length, value);
}

bool ZorDbCsvCellReal(const char* cell, std::size_t length, double& value)
{
    return CellNumber(cell, length, value);
}
