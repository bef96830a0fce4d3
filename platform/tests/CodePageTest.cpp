/*
 * Tests two text conversions. The first maps a single-byte code page to and from UTF-16 units, for
 * single units and for whole texts, with the counted buffer overloads among them. The second
 * converts between UTF-8 and UTF-16. The rows pin round trips at the UTF-8 length boundaries, the
 * replacement of lone surrogates, and how many replacement characters each malformed UTF-8
 * sequence gives. Units the code page cannot hold are checked to become -1 for a single unit and
 * '?' in text.
 */
#include "platform/Text/CodePage.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace zor::platform {
namespace {

// One byte and the unit it must map to; the mapping is checked in both directions.
struct ByteRow {
    unsigned char byte;
    char16_t unit;
};

// Both directions of every row must hold.
constexpr ByteRow kByteRows[] = {
    {0x00, u'\0'},     {0x41, u'A'},      {0x7F, u'\u007F'}, {0x80, u'\u20AC'}, {0x81, u'\u0081'},
    {0x8A, u'\u0160'}, {0x8D, u'\u008D'}, {0x8F, u'\u008F'}, {0x90, u'\u0090'}, {0x99, u'\u2122'},
    {0x9D, u'\u009D'}, {0x9F, u'\u0178'}, {0xA0, u'\u00A0'}, {0xE9, u'\u00E9'}, {0xFF, u'\u00FF'},
};

TEST(TextCodePage, BytesAndUnitsMapBothWays)
{
    for (const ByteRow& row : kByteRows) {
        SCOPED_TRACE(static_cast<int>(row.byte));
        EXPECT_EQ(AnsiByteToUnit(row.byte), row.unit);
        EXPECT_EQ(UnitToAnsiByte(row.unit), row.byte);
    }
}

// Every one of the 256 bytes maps to a unit that maps back to it, so byte text survives a trip
// through UTF-16 unchanged.
TEST(TextCodePage, EveryByteSurvivesARoundTrip)
{
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(UnitToAnsiByte(AnsiByteToUnit(static_cast<unsigned char>(b))), b) << "byte " << b;
}

TEST(TextCodePage, UnitsWithoutAByteBecomeQuestionMarks)
{
    // U+0080 and U+0082 are C1 controls whose bytes carry other characters.
    constexpr char16_t kUnmapped[] = {u'\u0416', u'\u0080', u'\u0082', u'\u009F', u'\u0100', 0xD800, u'\uFFFD'};
    for (const char16_t unit : kUnmapped) {
        SCOPED_TRACE(static_cast<int>(unit));
        // A single unit with no byte gives -1, while whole-text conversion writes '?' in its
        // place. U+009F is in this list because byte 0x9F carries U+0178 in the rows above.
        EXPECT_EQ(UnitToAnsiByte(unit), -1);
        EXPECT_EQ(Utf16ToAnsi(std::u16string(1, unit)), "?");
    }
}

TEST(TextCodePage, ConvertsWholeTexts)
{
    EXPECT_EQ(AnsiToUtf16("\x80 caf\xE9"), u"\u20AC caf\u00E9");
    EXPECT_EQ(Utf16ToAnsi(u"\u20AC caf\u00E9 \u0416"), "\x80 caf\xE9 ?");
    // A counted string with an embedded NUL converts all three units, so the conversion does not
    // stop at NUL.
    EXPECT_EQ(AnsiToUtf16(std::string("a\0b", 3)), std::u16string(u"a\0b", 3));
    EXPECT_EQ(AnsiToUtf16(""), u"");
}

TEST(TextCodePage, BufferOverloadsWriteExactlyTheCount)
{
    std::array<char16_t, 5> units;
    units.fill(u'#');
    // Only the 3 given units are written; the '#' left in the last two slots shows nothing was
    // written past the count.
    AnsiToUtf16("\x9F\x81x", 3, units.data());
    EXPECT_EQ(std::u16string(units.data(), units.size()), u"\u0178\u0081x##");

    std::array<char, 5> bytes;
    bytes.fill('#');
    Utf16ToAnsi(u"\u0178\u0416x", 3, bytes.data());
    EXPECT_EQ(std::string(bytes.data(), bytes.size()), "\x9F?x##");
}

struct Utf8Row {
    std::u16string utf16;
    std::string utf8;
};

TEST(TextUtf8, WellFormedTextRoundTrips)
{
    // The rows sit at the UTF-8 length boundaries: U+07FF is the last two-byte form and U+0800 the
    // first three-byte form. U+FFFF is the last three-byte form, a surrogate pair takes four
    // bytes, and DBFF DFFF is U+10FFFF, the highest code point.
    const Utf8Row rows[] = {
        {u"", ""},
        {u"plain", "plain"},
        {std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
        {u"\u00E9", "\xC3\xA9"},
        {u"\u07FF", "\xDF\xBF"},
        {u"\u0800", "\xE0\xA0\x80"},
        {u"\u20AC", "\xE2\x82\xAC"},
        {u"\uFFFF", "\xEF\xBF\xBF"},
        {u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
        {u"\xDBFF\xDFFF", "\xF4\x8F\xBF\xBF"},
        {u"x\u00E9\xD83D\xDE00y", "x\xC3\xA9\xF0\x9F\x98\x80y"},
    };
    for (const Utf8Row& row : rows) {
        SCOPED_TRACE(row.utf8);
        EXPECT_EQ(Utf16ToUtf8(row.utf16), row.utf8);
        EXPECT_EQ(Utf8ToUtf16(row.utf8), row.utf16);
    }
}

TEST(TextUtf8, UnpairedSurrogatesBecomeReplacementCharacters)
{
    // EF BF BD is U+FFFD in UTF-8. Each unpaired surrogate becomes one of these, and the units
    // around it are kept.
    const Utf8Row rows[] = {
        {u"\xD800", "\xEF\xBF\xBD"},
        {u"\xDC00", "\xEF\xBF\xBD"},
        {u"\xD83D" u"a", "\xEF\xBF\xBD" "a"},
        {u"a\xD83D", "a\xEF\xBF\xBD"},
        // A pair in the wrong order is two lone surrogates.
        {u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Utf8Row& row : rows) {
        SCOPED_TRACE(row.utf8);
        EXPECT_EQ(Utf16ToUtf8(row.utf16), row.utf8);
    }
}

TEST(TextUtf8, MalformedBytesBecomeOneReplacementPerBrokenSequence)
{
    // A valid start that is cut short counts as one replacement. A lead byte whose next byte can
    // never follow it (overlong, surrogate or too high) gives one replacement per byte, since each
    // byte that follows is then judged alone.
    const Utf8Row rows[] = {
        {u"\uFFFD", "\x80"},                                  // stray continuation byte
        {u"\uFFFD", "\xFF"},                                  // never a lead byte
        {u"\uFFFD", "\xC3"},                                  // cut off at the end
        {u"\uFFFD" u"A", "\xC3" "A"},                         // cut off by an ASCII byte, which is kept
        {u"\uFFFD" u"A", "\xE2\x82" "A"},                     // a partial sequence counts once
        {u"\uFFFD", "\xF0\x9F\x98"},                          // truncated four-byte sequence
        {u"\uFFFD\uFFFD", "\xC0\x80"},                        // overlong NUL
        {u"\uFFFD\uFFFD\uFFFD", "\xE0\x80\x80"},              // overlong three-byte form
        {u"\uFFFD\uFFFD\uFFFD", "\xED\xA0\x80"},              // encoded surrogate
        {u"\uFFFD\uFFFD\uFFFD\uFFFD", "\xF4\x90\x80\x80"},    // above U+10FFFF
        {u"\uFFFD\u00E9", "\xE2\xC3\xA9"},                    // the breaking byte starts anew
    };
    for (const Utf8Row& row : rows) {
        SCOPED_TRACE(row.utf8);
        EXPECT_EQ(Utf8ToUtf16(row.utf8), row.utf16);
    }
}

TEST(TextUtf8, AppendKeepsWhatIsThere)
{
    std::string bytes = "head:";
    // The new text goes after "head:" and the prefix is kept.
    AppendUtf8(bytes, u"\u00E9");
    EXPECT_EQ(bytes, "head:\xC3\xA9");

    std::u16string units = u"head:";
    // The four-byte UTF-8 sequence becomes a surrogate pair.
    AppendUtf16(units, "\xF0\x9F\x98\x80!");
    EXPECT_EQ(units, u"head:\xD83D\xDE00!");
}

} // namespace
} // namespace zor::platform
