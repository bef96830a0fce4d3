/*
 * Table-driven tests of the number scanners. Each row gives a text, whether a number is read, and
 * if so its value and the index just past it. ExpectScans checks each row on the bytes and again
 * on the same characters widened to UTF-16. The rows fix C-library style rules: leading whitespace
 * and one sign are accepted, and the longest valid prefix is consumed. Integers saturate at their
 * type's limits, and doubles overflow to signed infinity or underflow to signed zero.
 */
#include "platform/Text/Scan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace zor::platform {
namespace {

// Every row runs over bytes and over UTF-16 units, which must agree.
std::u16string Widen(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

template <class T>
struct ScanRow {
    std::string text;
    bool read;
    T value;         // when read
    std::size_t end;  // when read
};

// A row that reads nothing must leave the output at kUntouched and report end 0, so a scanner that
// writes before failing is caught.
template <class T, class Scan>
void ExpectScans(std::initializer_list<ScanRow<T>> rows, Scan scan)
{
    constexpr T kUntouched = T(1234);
    for (const ScanRow<T>& row : rows) {
        SCOPED_TRACE(row.text);
        for (const bool wide : {false, true}) {
            SCOPED_TRACE(wide ? "UTF-16" : "bytes");
            T value = kUntouched;
            // Widen copies each ASCII char into a char16_t. The temporary string lives to the end
            // of the full expression, which covers the call.
            const ScanResult r = wide ? scan(std::u16string_view(Widen(row.text)), value)
                                      : scan(std::string_view(row.text), value);
            EXPECT_EQ(r.read, row.read);
            if (!row.read) {
                EXPECT_EQ(value, kUntouched);
                EXPECT_EQ(r.end, 0u);
                continue;
            }
            EXPECT_EQ(r.end, row.end);
            // NaN never compares equal to itself, so NaN rows only require a NaN result. Other
            // rows also compare sign bits, since -0.0 == 0.0 would pass with the wrong sign.
            if constexpr (std::is_floating_point_v<T>) {
                if (std::isnan(row.value)) {
                    EXPECT_TRUE(std::isnan(value)) << value;
                    continue;
                }
                EXPECT_EQ(std::signbit(value), std::signbit(row.value));
            }
            EXPECT_EQ(value, row.value);
        }
    }
}

const auto kInt64 = [](auto text, std::int64_t& v) { return ScanInt64(text, v); };
const auto kInt32 = [](auto text, std::int32_t& v) { return ScanInt32(text, v); };
const auto kDouble = [](auto text, double& v) { return ScanDouble(text, v); };
const auto kHex32 = [](auto text, std::uint32_t& v) { return ScanHexUInt32(text, v); };

TEST(TextScan, Int64)
{
    // End counts the whitespace and sign that were consumed, so " -7" ends at 3. Overflow
    // saturates but still consumes every digit: twenty 9s give INT64_MAX with end 20. "0x10" reads
    // only the 0. An embedded NUL is neither space nor digit, so nothing is read past it.
    ExpectScans<std::int64_t>(
        {
            {"12abc", true, 12, 2},
            {"abc", false, 0, 0},
            {" -7", true, -7, 3},
            {"\t\r\n\v\f+5;", true, 5, 7},
            {"007", true, 7, 3},
            {"1.9", true, 1, 1},
            {"0x10", true, 0, 1},
            {"9223372036854775807", true, INT64_MAX, 19},
            {"-9223372036854775808", true, INT64_MIN, 20},
            {"99999999999999999999", true, INT64_MAX, 20},
            {"9223372036854775808", true, INT64_MAX, 19},
            {"-99999999999999999999x", true, INT64_MIN, 21},
            {"", false, 0, 0},
            {"   ", false, 0, 0},
            {"-", false, 0, 0},
            {"+-1", false, 0, 0},
            {"- 5", false, 0, 0},
            {std::string("\0" "5", 2), false, 0, 0},
        },
        kInt64);
}

TEST(TextScan, Int32SaturatesAt32Bits)
{
    // 4294967296 would wrap to 0 in 32 bits, but here it saturates to INT32_MAX.
    ExpectScans<std::int32_t>(
        {
            {"2147483647", true, INT32_MAX, 10},
            {"2147483648", true, INT32_MAX, 10},
            {"-2147483648", true, INT32_MIN, 11},
            {"-2147483649", true, INT32_MIN, 11},
            {"4294967296", true, INT32_MAX, 10},
            {"12abc", true, 12, 2},
            {"x", false, 0, 0},
        },
        kInt32);
}

TEST(TextScan, HexUInt32ReadsAsPercentX)
{
    // As with %x, a 0x prefix counts only when a hex digit follows it, so "0xg" reads the lone 0
    // with end 1. "-1" yields 0xFFFFFFFF.
    ExpectScans<std::uint32_t>(
        {
            {"1a;name=value", true, 0x1a, 2},
            {" 1A\r\n", true, 0x1a, 3},
            {"fFfF", true, 0xffff, 4},
            {"0x1f", true, 0x1f, 4},
            {"0xg", true, 0, 1},
            {"FFFFFFFF", true, 0xFFFFFFFF, 8},
            {"100000000", true, 0xFFFFFFFF, 9},
            {"FFFFFFFFFF", true, 0xFFFFFFFF, 10},
            {"-1", true, 0xFFFFFFFF, 2},
            {"+10", true, 0x10, 3},
            {"g1", false, 0, 0},
            {"", false, 0, 0},
            {";1", false, 0, 0},
        },
        kHex32);
}

TEST(TextScan, NonAsciiBytesEndANumber)
{
    std::int64_t value = 0;
    EXPECT_EQ(ScanInt64(std::string_view("42\xB2"), value).end, 2u);
    EXPECT_EQ(value, 42);
    // U+0661 is a digit elsewhere, not in a number read with C rules.
    EXPECT_FALSE(ScanInt64(std::u16string_view(u"\u0661"), value));
    EXPECT_FALSE(ScanInt64(std::u16string_view(u"\u00A0" u"1"), value));
}

TEST(TextScan, DoubleDecimal)
{
    // The 1 sits at the 200th fractional place, which is 10^-200, and e200 scales it back to
    // exactly 1.0.
    const std::string longFraction = "0." + std::string(199, '0') + "1e200";
    // An e, e+ or e- with no digits after it is left unread, so "1e-x" ends at 1. A comma is not a
    // decimal point.
    ExpectScans<double>(
        {
            {"1e-3x", true, 0.001, 4},
            {"  -2.5", true, -2.5, 6},
            {"0.1", true, 0.1, 3},
            {"0.100000000000000006", true, 0.1, 20},
            {".5", true, 0.5, 2},
            {"5.", true, 5.0, 2},
            {"5.e1", true, 50.0, 4},
            {"1E5", true, 1e5, 3},
            {"1e", true, 1.0, 1},
            {"1e+", true, 1.0, 1},
            {"1e-x", true, 1.0, 1},
            {"1,5", true, 1.0, 1},
            {"-0", true, -0.0, 2},
            {"1e-310", true, 1e-310, 6},
            {"0e999999999999999", true, 0.0, 17},
            {longFraction, true, 1.0, longFraction.size()},
            {".", false, 0, 0},
            {"e5", false, 0, 0},
            {"-", false, 0, 0},
            {"+.e1", false, 0, 0},
        },
        kDouble);
}

// "10000e305" overflows even though its exponent alone is in range. hugeDigits (a 1 and 400 zeros)
// and tinyDigits (a 1 at the 401st fractional place) leave the range with no exponent at all.
TEST(TextScan, DoubleOutOfRangeGivesInfinityOrZero)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const std::string hugeDigits = "1" + std::string(400, '0');
    const std::string tinyDigits = "0." + std::string(400, '0') + "1";
    ExpectScans<double>(
        {
            {"1e400", true, kInf, 5},
            {"-1e400", true, -kInf, 6},
            {"1e-400", true, 0.0, 6},
            {"-1e-400", true, -0.0, 7},
            {hugeDigits, true, kInf, hugeDigits.size()},
            {tinyDigits, true, 0.0, tinyDigits.size()},
            {"0.0001e-400", true, 0.0, 11},
            {"10000e305", true, kInf, 9},
        },
        kDouble);
}

TEST(TextScan, DoubleSpecialValuesAndHex)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    // "INFINITE" reads only INF, because "infinity" does not fully match. A nan payload is taken
    // only when it is closed and has no spaces. Hex floats scale by 2^p: "-0X1.8P1" is -1.5 * 2 =
    // -3, and "0xAp-1z" is 10 / 2 = 5 with end 6.
    ExpectScans<double>(
        {
            {"inf", true, kInf, 3},
            {"-Infinity", true, -kInf, 9},
            {"INFINITE", true, kInf, 3},
            {" nan", true, kNaN, 4},
            {"NaN(123_ab)x", true, kNaN, 11},
            {"nan(", true, kNaN, 3},
            {"nan(1 2)", true, kNaN, 3},
            {"in", false, 0, 0},
            {"na", false, 0, 0},
            {"0x1p4", true, 16.0, 5},
            {"-0X1.8P1", true, -3.0, 8},
            {"0x.8", true, 0.5, 4},
            {"0xAp-1z", true, 5.0, 6},
            {"0x1p", true, 1.0, 3},
            {"0x", true, 0.0, 1},
            {"0xg", true, 0.0, 1},
            {"0x1p99999", true, kInf, 9},
            {"0x1p-99999", true, 0.0, 10},
        },
        kDouble);
}

} // namespace
} // namespace zor::platform
