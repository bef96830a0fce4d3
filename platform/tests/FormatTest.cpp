/*
 * Tests for the printf-style formatter that works on UTF-16 text. Most tests feed tables of Row
 * through ExpectRows, which appends to an empty string with FormatAppend. ExpectRows checks both
 * the success flag and the exact output, so failing rows also pin down the fallback text: the
 * failed directive is copied verbatim and formatting goes on with the rest. The later tests cover
 * FormatToBuffer's cutting and measuring, and the growing AppendFormatted and Format helpers.
 */
#include "platform/Text/Format.h"
#include "testing/SpecialDoubles.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace zor::platform {
namespace {

// One case: a format, its arguments, and the full text expected afterwards.
struct Row {
    std::u16string_view format;
    std::vector<FormatArg> args;
    std::u16string expected;
};

// Builds the long zero runs that the precision and width cases expect.
std::u16string Zeros(std::size_t n) { return std::u16string(n, u'0'); }

// failed says the whole table should return false. The output is still compared in full, so
// partial text written before a failure counts.
void ExpectRows(const std::vector<Row>& rows, bool failed)
{
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(row.format)));
        std::u16string out;
        EXPECT_EQ(FormatAppend(out, row.format, row.args), !failed);
        EXPECT_EQ(out, row.expected);
    }
}

TEST(TextFormat, Integers)
{
    // Without a length prefix, conversions take 32 bits: %u of -1 is 4294967295, and 0x1'0000'0007
    // prints 7. %hd and %hhu cut further, so 65535 gives -1 and 257 gives 1. %lld is 64-bit but
    // %lu is not, so 0x1'0000'0000 gives 0. A '-' or a precision makes the 0 flag ignored: %05.3d
    // of 7 is "  007". %.0d of 0 prints nothing, and a negative * width means left-justified.
    ExpectRows(
        {
            {u"%d", {42}, u"42"},
            {u"%i", {-42}, u"-42"},
            {u"%d", {INT32_MIN}, u"-2147483648"},
            // Conversions without I64 see 32 bits, whatever the argument's type.
            {u"%u", {-1}, u"4294967295"},
            {u"%d", {4294967295u}, u"-1"},
            {u"%u", {std::uint64_t{0x1'0000'0007}}, u"7"},
            {u"%X", {std::int64_t{0x1'0000'00AB}}, u"AB"},
            {u"%I64d", {INT64_MIN}, u"-9223372036854775808"},
            {u"%I64i", {INT64_MAX}, u"9223372036854775807"},
            {u"%I64u", {std::uint64_t{18446744073709551615u}}, u"18446744073709551615"},
            {u"%I64u", {-1}, u"18446744073709551615"},
            {u"%I64X", {std::uint64_t{0xf094d1c4}}, u"F094D1C4"},
            {u"%I64X", {std::uint64_t{0xfedcba9876543210}}, u"FEDCBA9876543210"},
            {u"%x", {255}, u"ff"},
            {u"%o", {8}, u"10"},
            {u"%lld %lu", {INT64_MIN, std::uint64_t{0x1'0000'0000}}, u"-9223372036854775808 0"},
            {u"%hd %hhu", {65535, 257}, u"-1 1"},
            {u"%02u", {5}, u"05"},
            {u"%02u", {123}, u"123"},
            {u"%03u", {7}, u"007"},
            {u"%04d", {-5}, u"-005"},
            {u"%+d % d", {5, 5}, u"+5  5"},
            {u"%5d|%-5d|%-05d|", {42, 42, 42}, u"   42|42   |42   |"},
            {u"%.3d|%05.3d|%.0d|", {7, 7, 0}, u"007|  007||"},
            {u"%0*I64u", {3, 7}, u"007"},
            {u"%0*I64u", {0, 7}, u"7"},
            {u"%*d|", {-4, 7}, u"7   |"},
            {u"%c%02u:%02u", {'-', 5, 30}, u"-05:30"},
            {u"%c%c", {u'\u00E9', 0x20AC}, u"\u00E9\u20AC"},
            {u"%04d-%02u-%02uT%02u:%02u:%02u.%03u", {2024, 2, 9, 7, 5, 3, 42}, u"2024-02-09T07:05:03.042"},
        },
        false);
}

TEST(TextFormat, Reals)
{
    // %g switches to exponent form at exponents of 6 or more and below -4, so 100000 stays plain
    // while 1e6 becomes 1e+06. A negative * precision acts as if none was given, giving 6 digits.
    // 2.25 rounds to 2.2 at one place. Infinity and NaN are padded with spaces even under the 0
    // flag. A NaN never shows a sign, and %F prints it as NAN.
    ExpectRows(
        {
            {u"%.18g", {0.1}, u"0.100000000000000006"},
            {u"%.*g", {16, 0.1}, u"0.1"},
            {u"%.*f", {3, 2.5}, u"2.500"},
            {u"%.3f", {0.0}, u"0.000"},
            {u"%.3f", {-0.0}, u"-0.000"},
            {u"%f", {1.5}, u"1.500000"},
            {u"%.0f", {2.4}, u"2"},
            {u"%.*f", {-1, 2.5}, u"2.500000"},
            {u"%08.3f|%-8.1f|%+.1f", {-3.14159, 2.25, 1.0}, u"-003.142|2.2     |+1.0"},
            {u"%e|%E", {12345.678, 0.5}, u"1.234568e+04|5.000000E-01"},
            {u"%g", {100000.0}, u"100000"},
            {u"%g", {1e6}, u"1e+06"},
            {u"%g", {0.0001}, u"0.0001"},
            {u"%g", {0.00001}, u"1e-05"},
            {u"%G", {1e-10}, u"1E-10"},
            {u"%.2g", {0.126}, u"0.13"},
            // A %g precision of 0 means one digit.
            {u"%.*g", {0, 3.7}, u"4"},
            {u"%lg %Lf", {0.5, 0.5}, u"0.5 0.500000"},
            {u"%g %f %g %.3f", {kNaN, -kNaN, kInf, -kInf}, u"nan nan inf -inf"},
            {u"%5g|%05f|%+f|%F", {kInf, -kInf, kInf, kNaN}, u"  inf| -inf|+inf|NAN"},
        },
        false);
}

// %.*f of 0.5 with precision 1200 gives "0.5" followed by 1199 zeros. %g prints the exact binary
// value of 0.1 and then drops the trailing zeros, as %g always does.
TEST(TextFormat, PrecisionsBeyondWhatADoubleHolds)
{
    // Past the last nonzero place, only zeros can follow.
    ExpectRows(
        {
            {u"%.*f", {1200, 0.5}, u"0.5" + Zeros(1199)},
            {u"%.*e", {1200, 1.0}, u"1." + Zeros(1200) + u"e+00"},
            {u"%.*g", {1200, 0.1}, u"0.1000000000000000055511151231257827021181583404541015625"},
        },
        false);
}

// %s accepts a char16_t pointer, an owned string, or a string_view, and a view keeps its embedded
// NUL. A null pointer prints "(null)". %ls behaves like %s, and unused arguments are ignored.
TEST(TextFormat, Text)
{
    const std::u16string owned = u"owned";
    ExpectRows(
        {
            {u"%s", {u"abc"}, u"abc"},
            {u"%s", {owned}, u"owned"},
            {u"%s", {std::u16string_view(u"a\0b", 3)}, std::u16string(u"a\0b", 3)},
            {u"%s", {nullptr}, u"(null)"},
            {u"%s", {static_cast<const char16_t*>(nullptr)}, u"(null)"},
            {u"[%5s][%-5s][%.2s]", {u"ab", u"ab", u"abcd"}, u"[   ab][ab   ][ab]"},
            {u"GET %s HTTP/1.1\r\nHost: %s\r\n", {u"/q?s=X", u"h"}, u"GET /q?s=X HTTP/1.1\r\nHost: h\r\n"},
            {u"100%% of %ls", {u"it"}, u"100% of it"},
            {u"", {}, u""},
            {u"no directives", {1}, u"no directives"},
        },
        false);
}

TEST(TextFormat, MismatchesFailAndShowTheDirective)
{
    // A missing argument, or one whose type does not match, fails the call. So do an unknown
    // conversion, the '#' flag, the "I" and "h" prefixes on the wrong conversions, a lone trailing
    // '%', and a width too large to read.
    ExpectRows(
        {
            {u"n=%s!", {5}, u"n=%s!"},
            {u"%d", {u"abc"}, u"%d"},
            {u"%d", {1.5}, u"%d"},
            {u"%I64u", {2.0}, u"%I64u"},
            {u"%f", {3}, u"%f"},
            {u"%c", {u"x"}, u"%c"},
            {u"%d %d", {1}, u"1 %d"},
            {u"%.*f", {u"3", 2.5}, u"%.*f"},
            // The wrong argument is still used up, so later ones stay in place.
            {u"%d then %d", {u"x", 2}, u"%d then 2"},
            {u"%y", {1}, u"%y"},
            {u"%#x", {1}, u"%#x"},
            {u"%Iu", {1}, u"%Iu"},
            {u"%hs", {u"x"}, u"%hs"},
            {u"%I64f", {1.0}, u"%I64f"},
            {u"abc%", {}, u"abc%"},
            {u"%99999999999d", {1}, u"%99999999999d"},
        },
        true);
}

// The capacity includes the terminator, and needed does not. At capacity 4, "12345" is cut to
// "123\0" with needed 5; nothing past the capacity is touched. "ab%-6dz" with 1 needs 2+6+1 = 9
// characters and is cut to "ab1 " at capacity 5.
TEST(TextFormat, ResultThatDoesNotFitIsCutWithItsTerminator)
{
    std::array<char16_t, 8> buffer;
    buffer.fill(u'#');
    FormatResult r = FormatToBuffer(buffer.data(), 4, u"%d", 12345);
    EXPECT_EQ(std::u16string(buffer.data(), 8), std::u16string(u"123\0####", 8));
    EXPECT_EQ(r.needed, 5u);
    EXPECT_FALSE(r.fits);
    EXPECT_FALSE(r.failed);

    buffer.fill(u'#');
    // Three characters plus the terminator fill capacity 4 exactly, so the result fits.
    r = FormatToBuffer(buffer.data(), 4, u"%s", u"123");
    EXPECT_EQ(std::u16string(buffer.data(), 8), std::u16string(u"123\0####", 8));
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.needed, 3u);

    buffer.fill(u'#');
    // Capacity 1 has room for the terminator only.
    r = FormatToBuffer(buffer.data(), 1, u"%s", u"x");
    EXPECT_EQ(buffer[0], u'\0');
    EXPECT_EQ(buffer[1], u'#');
    EXPECT_FALSE(r.fits);

    buffer.fill(u'#');
    r = FormatToBuffer(buffer.data(), 5, u"ab%-6dz", 1);
    EXPECT_EQ(std::u16string(buffer.data(), 8), std::u16string(u"ab1 \0###", 8));
    EXPECT_EQ(r.needed, 9u);
}

TEST(TextFormat, MeasuringWritesNothing)
{
    // A null buffer with capacity 0 only measures: "abc-0007" is 8 characters.
    const FormatResult r = FormatToBuffer(nullptr, 0, u"%s-%04d", u"abc", 7);
    EXPECT_EQ(r.needed, 8u);
    EXPECT_FALSE(r.fits);
    EXPECT_FALSE(r.failed);
}

TEST(TextFormat, HugeWidthIsCountedNotWritten)
{
    std::array<char16_t, 8> buffer{};
    // The width of INT_MAX is counted in needed but not written: only 7 of the padding spaces and
    // the terminator land in the 8-slot buffer.
    const FormatResult r = FormatToBuffer(buffer.data(), buffer.size(), u"%*d", INT_MAX, 1);
    EXPECT_EQ(r.needed, static_cast<std::size_t>(INT_MAX));
    EXPECT_EQ(std::u16string(buffer.data()), u"       ");
}

TEST(TextFormat, AppendGrowsPastItsFirstGuess)
{
    const std::u16string longText(1000, u'x');
    std::u16string out = u"keep:";
    // The existing "keep:" prefix is kept. The appended text is 1000 + 1 + 200 characters, larger
    // than any small first buffer, so the output must grow to hold it.
    EXPECT_TRUE(AppendFormatted(out, u"%s|%0*I64u", longText, 200, 7));
    EXPECT_EQ(out, u"keep:" + longText + u"|" + Zeros(199) + u"7");
}

TEST(TextFormat, VariadicFormat)
{
    // Format returns the result directly. On a mismatch it returns the text with the failed
    // directive left in.
    EXPECT_EQ(Format(u"%s=%d (%.1f%%)", std::u16string(u"x"), 3, 12.5), u"x=3 (12.5%)");
    EXPECT_EQ(Format(u"plain"), u"plain");
    EXPECT_EQ(Format(u"%s", 3), u"%s");
}

} // namespace
} // namespace zor::platform
