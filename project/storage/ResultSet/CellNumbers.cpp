#include "project/storage/ResultSet/CellNumbers.h"

#include "platform/Text/Scan.h"

#include <charconv>
#include <iterator>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace {

bool IsDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

// Whether std::from_chars reads the number at the cell's start exactly as the
// scanner would: a digit first, after at most a minus sign (from_chars knows
// neither white space nor "+"), and no "0x", which only the scanner takes as
// hexadecimal.
bool PlainDecimal(const char* cell, std::size_t length) noexcept
{
    std::size_t k = length != 0 && cell[0] == '-' ? 1 : 0;
    if (k >= length || !IsDigit(cell[k]))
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

// Cells no longer than this hold at most 17 digits, which 64 bits take
// without overflow; prices with a few decimals are far shorter.
constexpr std::size_t kShortDecimalLength = 17;
constexpr std::uint64_t kExactSignificand = std::uint64_t(1) << 53;
// The powers of ten a short decimal divides by, each exact in a double (up
// to 1e22 they all are); a short cell has fewer decimals than characters.
constexpr double kExactPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7, 1e8,
                                        1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};
static_assert(std::size(kExactPowersOfTen) == kShortDecimalLength);

// A plain decimal without exponent whose digits, read as one integer, a
// double holds exactly: the quotient of that integer and an exact power of
// ten is then rounded once, to the double nearest the decimal, as
// std::from_chars rounds it. Prices with a few decimals all take this way;
// false leaves the cell to std::from_chars.
bool ShortDecimal(const char* cell, std::size_t length, double& value) noexcept
{
    if (length > kShortDecimalLength)
        return false;
    const char* p = cell;
    const char* const end = cell + length;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    std::uint64_t significand = 0;
    for (; p != end && IsDigit(*p); ++p)
        significand = significand * 10 + static_cast<std::uint64_t>(*p - '0');
    std::size_t decimals = 0;
    if (p != end && *p == '.') {
        const char* const first = ++p;
        for (; p != end && IsDigit(*p); ++p)
            significand = significand * 10 + static_cast<std::uint64_t>(*p - '0');
        decimals = static_cast<std::size_t>(p - first);
    }
    if ((p != end && (*p == 'e' || *p == 'E')) || significand > kExactSignificand)
        return false;
    const double magnitude = static_cast<double>(significand) / kExactPowersOfTen[decimals];
    value = negative ? -magnitude : magnitude;
    return true;
}

template <class Number>
bool CellNumber(const char* cell, std::size_t length, Number& value)
{
    if (PlainDecimal(cell, length)) {
        if constexpr (std::is_same_v<Number, double>) {
            if (ShortDecimal(cell, length, value))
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
