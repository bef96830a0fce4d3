/*
 * Tests the string types: the hash and order of immutable strings, the builder functions on
 * CZorString, formatting into builders and fixed buffers, and conversion from multi-byte text. It
 * also covers the editable CZorStringV and the stored form, written to and read back from a fake
 * data stream. ExpectedHash recomputes the hash from the UTF-16 bytes, so that the parameterised
 * lengths can check ZorComparable::Hash against it. Varied supplies texts whose units all differ,
 * so that any word counted or skipped changes the result. Every test runs under the leak-check
 * fixture, and misuse is checked by counting traces with ZorTraceCapture.
 */
#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Serialization/ClassLoader.h"
#include "core/common/Values/String.h"
#include "platform/Text/CodePage.h"
#include "testing/FakeDataStream.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

std::string Utf8(std::u16string_view text)
{
    // Used only to print rows in failure messages.
    return zor::platform::Utf16ToUtf8(text);
}

std::u16string Text(const CZorPtr<CZorString>& b)
{
    // Copies the builder's current text into an owned string for comparison.
    return std::u16string(XZorString::View(b));
}

// The string hash worked out from its definition with plain byte arithmetic:
// the text as little-endian bytes, whole 8-byte words, a stride for long
// texts, one extra word when the stride overshoots, then the tail.
uint64_t ExpectedHash(const std::u16string& text)
{
    std::vector<uint8_t> bytes;
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<uint8_t>(unit & 0xff));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    const uint64_t n = text.size();
    // Four units fill one 8-byte word.
    const uint64_t words = n / 4;
    // Left-over bytes: 0, 2, 4 or 6. For example, 7 units give 1 word and 6 tail bytes.
    const uint64_t rest = 2 * n - 8 * words;
    const auto word = [&](uint64_t index) {
        uint64_t value = 0;
        for (int j = 7; j >= 0; --j)
            value = (value << 8) | bytes[8 * index + j];
        return value;
    };
    const uint64_t multipliers[] = {997, 773, 661, 491};
    // When no word and no tail are added, the hash is this start value; the empty-text case
    // expects exactly that.
    uint64_t h = n + 0x893e3e00;
    // Below 64 words, words/32 is 0 or 1, so every word counts up to 255 units. 256 units give 64
    // words and stride 2; 1000 units give 250 words and stride 7.
    const uint64_t stride = words / 32 == 0 ? 1 : words / 32;
    uint64_t k = 0;
    for (uint64_t i = 0; i < words; i += stride)
        h = (h + word(i)) * multipliers[k++ % 4];
    // When the stride does not divide the word count, the last word is added once more with 997,
    // whether or not the loop already took it. For 300 units (75 words at stride 2), the loop
    // takes word 74 and then it is added again.
    if (words % stride != 0 && words > 1)
        h = (h + word(words - 1)) * 997;
    if (rest > 0) {
        uint64_t tail = 0;
        for (uint64_t j = 0; j < rest; ++j)
            tail |= uint64_t{bytes[8 * words + j]} << (8 * j);
        h = (h + tail) * 4751;
    }
    return h;
}

std::u16string Varied(size_t length)
{
    std::u16string text;
    for (size_t i = 0; i < length; ++i)
        text.push_back(static_cast<char16_t>(0x41 + (i * 7919) % 0x3000));
    return text;
}

using StringTest = ZorLeakCheckTest;

// ------------------------------------------------------------- hash and order

TEST_F(StringTest, HashesOfKnownTexts)
{
    EXPECT_EQ(ZorComparable::Hash(XZorString::Of(u"").Get()), 0x893e3e00u);
    // Three units make no whole word, so only the 6-byte tail is added and multiplied by 4751.
    EXPECT_EQ(ZorComparable::Hash(XZorString::Of(u"abc").Get()), 0x7374724e5e1dcu);
}

class StringHashLengthTest : public ZorLeakCheckParamTest<size_t> {};

TEST_P(StringHashLengthTest, MatchesTheStridedDefinition)
{
    const std::u16string text = Varied(GetParam());
    EXPECT_EQ(ZorComparable::Hash(XZorString::Of(text).Get()), ExpectedHash(text));
}

// Whole words, a tail, and from 256 units on strides that divide the word
// count (256: 64 words, stride 2) or overshoot it (300, 301, 1000).
INSTANTIATE_TEST_SUITE_P(Lengths, StringHashLengthTest, ::testing::Values(1, 4, 7, 8, 255, 256, 300, 301, 1000, 4099));

TEST_F(StringTest, LongTextsAreHashedBySamples)
{
    // 300 units are 75 words hashed with stride 2: word 1 (units 4 to 7) is
    // skipped, while below 256 units every word counts.
    std::u16string text = Varied(300);
    const uint64_t before = ZorComparable::Hash(XZorString::Of(text).Get());
    text[5] = u'#';
    EXPECT_EQ(ZorComparable::Hash(XZorString::Of(text).Get()), before);

    std::u16string shorter = Varied(255);
    const uint64_t shortBefore = ZorComparable::Hash(XZorString::Of(shorter).Get());
    // At 255 units the stride is 1, so changing unit 5 changes the hash.
    shorter[5] = u'#';
    EXPECT_NE(ZorComparable::Hash(XZorString::Of(shorter).Get()), shortBefore);
}

struct StringOrderRow {
    std::u16string a;
    std::u16string b;
    int sign;
};

// Lets gtest print a failing row as its two texts.
void PrintTo(const StringOrderRow& row, std::ostream* os)
{
    *os << '"' << Utf8(row.a) << "\" vs \"" << Utf8(row.b) << '"';
}

class StringOrderTest : public ZorLeakCheckParamTest<StringOrderRow> {};

TEST_P(StringOrderTest, OrdersByBytesThenLength)
{
    const auto& row = GetParam();
    const int64_t order = ZorComparable::Compare(XZorString::Of(row.a).Get(), XZorString::Of(row.b).Get());
    // Only the sign of Compare is checked, reduced to -1, 0 or 1. The reversed call must give the
    // opposite sign.
    EXPECT_EQ((order > 0) - (order < 0), row.sign);
    const int64_t reverse = ZorComparable::Compare(XZorString::Of(row.b).Get(), XZorString::Of(row.a).Get());
    EXPECT_EQ((reverse > 0) - (reverse < 0), -row.sign);
}

INSTANTIATE_TEST_SUITE_P(Cases, StringOrderTest,
                         ::testing::Values(StringOrderRow{u"a", u"ab", -1}, StringOrderRow{u"b", u"ab", 1},
                                           StringOrderRow{u"same", u"same", 0}, StringOrderRow{u"", u"", 0},
                                           StringOrderRow{u"", u"a", -1},
                                           // Memory order of little-endian units, not unit order.
                                           StringOrderRow{u"\u0100", u"\u00ff", -1},
                                           // Text after a zero unit still counts.
                                           StringOrderRow{std::u16string(u"x\0a", 3), std::u16string(u"x\0b", 3), -1}));

TEST_F(StringTest, ExactOrderOfAPrefix)
{
    // Callers may rely on exactly -1 for a proper prefix.
    EXPECT_EQ(ZorComparable::Compare(XZorString::Of(u"a").Get(), XZorString::Of(u"ab").Get()), -1);
}

TEST_F(StringTest, OtherClassesOrderByClassId)
{
    const auto text = XZorString::Of(u"zzz");
    const auto variable = ZorNew<CZorStringV>();
    const auto rc = ZorRcNew(0, 1);
    // 0x844d4837 < 0x893e3e00 < 0x66eb84a2cb4f47e1
    auto* comparable = static_cast<IZorComparable*>(text->QueryInterface(IZorComparable::kIid));
    // The variable string's class id is lower than the text's, so the text compares greater.
    EXPECT_EQ(comparable->Compare(static_cast<IZorClassId*>(variable->QueryInterface(IZorClassId::kIid))), 1);
    EXPECT_EQ(comparable->Compare(static_cast<IZorClassId*>(rc->QueryInterface(IZorClassId::kIid))), -1);
    // From the text's side, a null argument compares greater.
    EXPECT_EQ(comparable->Compare(nullptr), 1);
}

// ------------------------------------------------------------------- building

TEST_F(StringTest, FromNullFreezesToAnEmptyTerminatedText)
{
    CZorPtr<CZorString> b;
    // A null source still gives an empty builder.
    XZorString::FromText(b, nullptr);
    CZorPtr<IZorString> s;
    XZorString::Freeze(b, s);
    // Freeze moves the builder into the result and leaves the builder null.
    EXPECT_TRUE(b.IsNull());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetLength(), 0u);
    EXPECT_EQ(s->GetText()[0], u'\0');

    CZorPtr<IZorString> none = XZorString::Of(u"x");
    // Freezing a null builder clears the target instead of keeping its old string.
    XZorString::Freeze(b, none);
    EXPECT_TRUE(none.IsNull());
}

// A view keeps every unit it covers; a pointer ends at its first zero unit.
TEST_F(StringTest, OfMakesAFinishedStringWithOneReference)
{
    const std::u16string withZero(u"ab\0c", 4);
    const struct {
        CZorPtr<IZorString> made;
        std::u16string expected;
    } cases[] = {
        {XZorString::Of(std::u16string_view(withZero)), withZero},
        {XZorString::Of(withZero.c_str()), u"ab"},
        {XZorString::Of(std::u16string_view()), u""},
        {XZorString::Of(static_cast<const char16_t*>(nullptr)), u""},
        {XZorString::Of(u"text"), u"text"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.made);
        EXPECT_EQ(XZorString::View(c.made), c.expected);
        // Each result is terminated right after its length, also when it holds an inner zero.
        EXPECT_EQ(c.made->GetText()[c.made->GetLength()], u'\0');
    }
    IZorString* raw = XZorString::Of(u"once").Detach();
    // Detach takes the only reference, so releasing it once drops the count to zero.
    EXPECT_EQ(raw->Release(), 0);
}

// Only a null pointer gives null; an empty text is still a string.
TEST_F(StringTest, OfOrNullKeepsNullApartFromEmpty)
{
    EXPECT_TRUE(XZorString::OfOrNull(nullptr).IsNull());
    for (const char16_t* text : {u"", u"text"}) {
        const auto made = XZorString::OfOrNull(text);
        ASSERT_TRUE(made);
        EXPECT_EQ(XZorString::View(made), std::u16string_view(text));
    }
}

TEST_F(StringTest, BuilderFunctionsKeepLengthAndTerminator)
{
    CZorPtr<CZorString> b;
    XZorString::New(b);
    XZorString::Append(b, u"ab");
    // A null or empty append adds nothing. AppendLength takes only the first 2 units, so the
    // result is "ab", "c" and "de".
    XZorString::Append(b, nullptr);
    XZorString::AppendNonNull(b, u"c");
    XZorString::AppendNonNull(b, u"");
    XZorString::AppendLength(b, u"def", 2);
    EXPECT_EQ(Text(b), u"abcde");
    EXPECT_EQ(b->GetText()[b->GetLength()], u'\0');

    // A text taken from the builder itself stays valid while it is copied.
    XZorString::Append(b, b->GetText());
    EXPECT_EQ(Text(b), u"abcdeabcde");
    // Index 7 of "abcdeabcde" is the second 'c', so the builder ends as "cde".
    XZorString::Assign(b, b->GetText() + 7);
    EXPECT_EQ(Text(b), u"cde");

    XZorString::Assign(b, nullptr);
    EXPECT_EQ(Text(b), u"");
    // The given length counts the inner zero.
    XZorString::FromTextLength(b, u"a\0b", 3);
    EXPECT_EQ(b->GetLength(), 3u);
    XZorString::Clear(b);
    EXPECT_EQ(b->GetLength(), 0u);

    CZorPtr<CZorString> missing;
    // Clearing a null builder makes a new empty one.
    XZorString::Clear(missing);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->GetLength(), 0u);

    // NewSized sets the length and the terminator; the units before it are left unchecked.
    XZorString::NewSized(b, 3);
    EXPECT_EQ(b->GetLength(), 3u);
    EXPECT_EQ(b->GetText()[3], u'\0');
}

TEST_F(StringTest, MisuseIsTracedAndHarmless)
{
    ZorTraceCapture trace;
    CZorPtr<CZorString> b;
    XZorString::Append(b, u"x");  // no builder yet
    EXPECT_EQ(trace.Count(), 1u);
    // Misuse is traced, but the append still happens on a new builder.
    EXPECT_EQ(Text(b), u"x");

    trace.Clear();
    // A null source is traced and leaves the text as it was.
    XZorString::AppendNonNull(b, nullptr);
    EXPECT_EQ(trace.Count(), 1u);
    EXPECT_EQ(Text(b), u"x");
}

struct UnsignedRow {
    uint64_t value;
    uint32_t width;
    std::u16string expected;
};

void PrintTo(const UnsignedRow& row, std::ostream* os)
{
    *os << row.value << " width " << row.width;
}

class AppendUnsignedTest : public ZorLeakCheckParamTest<UnsignedRow> {};

TEST_P(AppendUnsignedTest, AppendsDecimalDigits)
{
    const auto& row = GetParam();
    CZorPtr<CZorString> b;
    XZorString::FromText(b, u"n=");
    XZorString::AppendUnsigned(b, row.value, row.width);
    EXPECT_EQ(Text(b), u"n=" + row.expected);
}

// The width pads with leading zeros and never cuts digits. Width 0 gives the plain number, and
// zero still gives one digit.
INSTANTIATE_TEST_SUITE_P(Cases, AppendUnsignedTest,
                         ::testing::Values(UnsignedRow{7, 3, u"007"}, UnsignedRow{7, 0, u"7"}, UnsignedRow{0, 0, u"0"},
                                           UnsignedRow{12345, 2, u"12345"},
                                           UnsignedRow{18446744073709551615u, 0, u"18446744073709551615"},
                                           // The field is formatted into 64 units: a wider one keeps 63.
                                           UnsignedRow{7, 63, std::u16string(62, u'0') + u"7"},
                                           UnsignedRow{7, 64, std::u16string(63, u'0')},
                                           UnsignedRow{7, 4000000000u, std::u16string(63, u'0')}));

struct RealRow {
    double value;
    int decimals;
    bool keep;
    std::u16string expected;
};

void PrintTo(const RealRow& row, std::ostream* os)
{
    *os << row.value << " decimals " << row.decimals << (row.keep ? " kept" : "");
}

class AppendRealTest : public ZorLeakCheckParamTest<RealRow> {};

TEST_P(AppendRealTest, TrimsTrailingZerosUnlessKept)
{
    const auto& row = GetParam();
    ZorTraceCapture trace;
    CZorPtr<CZorString> b;
    XZorString::New(b);
    XZorString::AppendReal(b, row.value, row.decimals, row.keep);
    EXPECT_EQ(Text(b), row.expected);
    EXPECT_EQ(trace.Count(), 0u);
}

// Trimming removes zeros after the point and then the point itself ("2.0" gives "2"), but never
// zeros before it ("100" stays). Keep leaves all the requested decimals.
INSTANTIATE_TEST_SUITE_P(Cases, AppendRealTest,
                         ::testing::Values(RealRow{2.5, 3, false, u"2.5"}, RealRow{2.0, 3, false, u"2"},
                                           RealRow{10, 0, false, u"10"}, RealRow{0.0, 2, false, u"0"},
                                           RealRow{100.0, 2, false, u"100"}, RealRow{2.0, 3, true, u"2.000"},
                                           RealRow{-1.5, 1, false, u"-1.5"}, RealRow{0.125, 3, false, u"0.125"},
                                           RealRow{1.0 / 3, 4, false, u"0.3333"}));

TEST_F(StringTest, AppendRealKeepsAtMost62Units)
{
    CZorPtr<CZorString> b;
    XZorString::New(b);
    XZorString::AppendReal(b, 1e70, 0, false);
    EXPECT_EQ(b->GetLength(), 62u);
    // Only the leading 17 units are compared; the later digits depend on the binary value of 1e70.
    EXPECT_EQ(Text(b).substr(0, 17), u"10000000000000000");
}

TEST_F(StringTest, FormatToBufferCutsAndSignalsTruncation)
{
    char16_t buffer[4] = {u'x', u'x', u'x', u'x'};
    // Four units hold three characters and the terminator. A longer result gives -1 but leaves the
    // cut text terminated in the buffer.
    EXPECT_EQ(XZorString::FormatToBuffer(buffer, 4, u"%s", u"12345"), -1);
    EXPECT_EQ(std::u16string(buffer), u"123");

    // An exact fit returns the unit count, not counting the terminator.
    EXPECT_EQ(XZorString::FormatToBuffer(buffer, 4, u"%d", 123), 3);
    EXPECT_EQ(std::u16string(buffer), u"123");
    EXPECT_EQ(XZorString::FormatToBuffer(buffer, 4, u"%d", 1234), -1);
    EXPECT_EQ(XZorString::FormatToBuffer(buffer, 0, u"%d", 1), -1);

    ZorTraceCapture trace;
    // A string passed for %d is traced and reported as -1.
    EXPECT_EQ(XZorString::FormatToBuffer(buffer, 4, u"%d", u"t"), -1);
    EXPECT_EQ(trace.Count(), 1u);
}

TEST_F(StringTest, FormatGrowsUntilTheResultFits)
{
    // Beyond the first try (format + 32 units) and beyond several doublings.
    for (const size_t length : {30u, 31u, 40u, 100u, 5000u}) {
        const std::u16string middle(length, u'm');
        CZorPtr<CZorString> b;
        XZorString::New(b);
        EXPECT_TRUE(XZorString::Format(b, u"<%s|%I64X>", middle, uint64_t{0xABC}));
        EXPECT_EQ(Text(b), u"<" + middle + u"|ABC>") << length;
        EXPECT_EQ(b->GetText()[b->GetLength()], u'\0');
    }
}

TEST_F(StringTest, FormatReplacesWhateverTheBuilderHeld)
{
    CZorPtr<CZorString> b;
    // Longer earlier content must not leave units behind after the shorter result.
    XZorString::FromText(b, u"a long previous content that is longer than the result");
    EXPECT_TRUE(XZorString::Format(b, u"%u-%u", 1u, 2u));
    EXPECT_EQ(Text(b), u"1-2");

    // A null format gives an empty text and still reports success.
    EXPECT_TRUE(XZorString::Format(b, nullptr));
    EXPECT_EQ(Text(b), u"");
}

TEST_F(StringTest, FormatFailureIsTracedAndReported)
{
    ZorTraceCapture trace;
    CZorPtr<CZorString> b;
    XZorString::New(b);
    // A directive that does not match its argument makes Format return false and trace once.
    EXPECT_FALSE(XZorString::Format(b, u"[%d]", u"text"));
    EXPECT_EQ(trace.Count(), 1u);
    // The faulty directive shows in the text as written.
    EXPECT_EQ(Text(b), u"[%d]");
}

// ----------------------------------------------------------------- multi-byte

TEST_F(StringTest, FromMultiByte)
{
    ZorTraceCapture trace;
    CZorPtr<CZorString> b;
    // The conversion stops at the first zero byte within the given count, so the text is empty
    // here.
    XZorString::FromMultiByteN(b, "\0abc", 4);
    EXPECT_EQ(Text(b), u"");
    XZorString::FromMultiByteN(b, nullptr, 3);
    EXPECT_EQ(Text(b), u"");
    // The count limits the bytes read: 2 of "abc" give "ab".
    XZorString::FromMultiByteN(b, "abc", 2);
    EXPECT_EQ(Text(b), u"ab");
    // The ANSI code page, not Latin-1: 0x80 is the euro sign.
    XZorString::FromMultiByte(b, "\x80\xe9!");
    EXPECT_EQ(Text(b), u"\u20ac\u00e9!");
    XZorString::FromMultiByte(b, "");
    EXPECT_EQ(Text(b), u"");
    EXPECT_EQ(trace.Count(), 0u);

    // An inner zero byte is kept, but is not what callers expect.
    XZorString::FromMultiByteN(b, "a\0b", 3);
    EXPECT_EQ(Text(b), std::u16string(u"a\0b", 3));
    // Only the inner zero byte raises a trace; the earlier conversions raised none.
    EXPECT_EQ(trace.Count(), 1u);
}

// -------------------------------------------------------------- CZorStringV

TEST_F(StringTest, InterfacesAnswered)
{
    const auto text = XZorString::Of(u"x");
    EXPECT_NE(text->QueryInterface(IZorDataStreamable::kIid), nullptr);
    // A plain string can be streamed but does not answer the editable interface.
    EXPECT_EQ(text->QueryInterface(IZorStringV::kIid), nullptr);

    const auto variable = ZorNew<CZorStringV>();
    IZorStringV* asV = variable.Get();
    EXPECT_EQ(variable->QueryInterface(IZorStringV::kIid), static_cast<void*>(asV));
    // Both string interfaces give the same pointer on the variable string.
    EXPECT_EQ(variable->QueryInterface(IZorString::kIid), static_cast<void*>(asV));
    EXPECT_NE(variable->QueryInterface(IZorDataStreamable::kIid), nullptr);
    EXPECT_EQ(variable->GetLength(), 0u);
    EXPECT_EQ(variable->GetText()[0], u'\0');
}

struct ReplaceRow {
    uint64_t position;
    uint64_t count;
    const char16_t* text;
    uint64_t textLength;
    std::u16string expected;
    size_t traces;
};

void PrintTo(const ReplaceRow& row, std::ostream* os)
{
    *os << "position " << row.position << " count " << row.count << " text length " << row.textLength;
}

class StringVReplaceTest : public ZorLeakCheckParamTest<ReplaceRow> {};

TEST_P(StringVReplaceTest, ReplacesTheRange)
{
    const auto& row = GetParam();
    const auto s = ZorNew<CZorStringV>();
    ASSERT_NE(s->Replace(0, 0, u"hello", 5), nullptr);
    ZorTraceCapture trace;
    // Replace returns the writable text it now holds, which stays terminated at the new length.
    char16_t* result = s->Replace(row.position, row.count, row.text, row.textLength);
    EXPECT_EQ(result, s->GetWritableText());
    EXPECT_EQ(std::u16string(s->GetText(), s->GetLength()), row.expected);
    EXPECT_EQ(s->GetText()[s->GetLength()], u'\0');
    EXPECT_EQ(trace.Count(), row.traces);
}

// An out-of-range position or count is clamped to the end and traced once. A null text of length 1
// puts one zero unit in place of "ll".
INSTANTIATE_TEST_SUITE_P(
    Cases, StringVReplaceTest,
    ::testing::Values(ReplaceRow{1, 3, u"EY", 2, u"hEYo", 0},          // shrinks
                      ReplaceRow{1, 1, u"ABC", 3, u"hABCllo", 0},      // grows
                      ReplaceRow{0, 5, u"world", 5, u"world", 0},      // same size
                      ReplaceRow{5, 0, u"!", 1, u"hello!", 0},         // at the end
                      ReplaceRow{2, 2, nullptr, 1, std::u16string(u"he\0o", 4), 0},
                      ReplaceRow{3, 9, u"p", 1, u"help", 1},           // count past the end
                      ReplaceRow{10, 2, u"xyz", 3, u"helloxyz", 1}));  // position past the end

TEST_F(StringTest, StringVReplaceMayTakeItsOwnText)
{
    const auto s = ZorNew<CZorStringV>();
    (void)s->Replace(0, 0, u"abcdef", 6);
    (void)s->Replace(0, 0, s->GetText() + 3, 3);
    // The source lies inside the string's own buffer: "def" (units 3 to 5) inserted at position 0
    // gives "defabcdef".
    EXPECT_EQ(std::u16string(s->GetText(), s->GetLength()), u"defabcdef");
}

TEST_F(StringTest, StringVResize)
{
    const auto s = ZorNew<CZorStringV>();
    // Resize returns a writable buffer of the new length, already terminated at it.
    char16_t* text = s->Resize(3);
    ASSERT_NE(text, nullptr);
    text[0] = u'a';
    text[1] = u'b';
    text[2] = u'c';
    EXPECT_EQ(std::u16string(s->GetText()), u"abc");
    s->Resize(1);
    // Shrinking keeps the leading units and moves the terminator.
    EXPECT_EQ(std::u16string(s->GetText()), u"a");
    EXPECT_EQ(s->GetLength(), 1u);
}

TEST_F(StringTest, StringVUsesTheTracedDefaultOrder)
{
    const auto a = ZorNew<CZorStringV>();
    ZorTraceCapture trace;
    (void)a->Hash();
    // Hashing a variable string uses the traced default order, which traces once.
    EXPECT_EQ(trace.Count(), 1u);
    EXPECT_EQ(a->GetClassId(), 0x844d4837u);
}

// --------------------------------------------------------------- stored body

TEST_F(StringTest, StoredBodyIsLengthThenString)
{
    const auto stream = ZorNew<CZorFakeDataStream>();
    ASSERT_FALSE(stream->WriteObject(XZorString::Of(u"abc").Get()));
    ASSERT_FALSE(stream->WriteObject(XZorString::Of(u"").Get()));
    const auto& values = stream->Values();
    // Each object writes three values: its class id, its length and its string.
    ASSERT_EQ(values.size(), 6u);
    EXPECT_EQ(values[0].bits, 0x893e3e00u);
    EXPECT_EQ(values[1].kind, CZorFakeDataStream::Kind::UInteger);
    EXPECT_EQ(values[1].bits, 3u);
    EXPECT_EQ(values[2].kind, CZorFakeDataStream::Kind::String);
    EXPECT_EQ(values[2].text, u"abc");
    // The empty string is written with length 0, and it reads back as a string, not null.
    EXPECT_EQ(values[4].bits, 0u);

    stream->AddLoaderOf<CZorString>();
    CZorPtr<IZorBase> read;
    ASSERT_FALSE(stream->ReadObject(nullptr, read));
    EXPECT_EQ(XZorString::View(CZorPtr<IZorString>::Query(read)), u"abc");
    ASSERT_FALSE(stream->ReadObject(nullptr, read));
    const auto empty = CZorPtr<IZorString>::Query(read);
    ASSERT_TRUE(empty);  // an empty string, not null
    EXPECT_EQ(empty->GetLength(), 0u);
}

TEST_F(StringTest, LoaderIgnoresTheFirstLength)
{
    const auto stream = ZorNew<CZorFakeDataStream>();
    ASSERT_FALSE(stream->WriteUInteger(CZorString::kClassId));
    ASSERT_FALSE(stream->WriteUInteger(99));
    ASSERT_FALSE(stream->WriteString(2, u"ab"));
    stream->AddLoaderOf<CZorString>();
    CZorPtr<IZorBase> read;
    ASSERT_FALSE(stream->ReadObject(nullptr, read));
    // The text comes from the string value: the 99 written before it is not used.
    EXPECT_EQ(XZorString::View(CZorPtr<IZorString>::Query(read)), u"ab");
}

TEST_F(StringTest, WriteFailuresPassUnchanged)
{
    // Writes fail from the first or from the second write of the body.
    for (size_t failing = 0; failing < 2; ++failing) {
        const auto stream = ZorNew<CZorFakeDataStream>();
        stream->FailWritesFrom(failing);
        auto streamable = CZorPtr<IZorDataStreamable>::Query(XZorString::Of(u"abc"));
        const auto rc = streamable->Serialize(*stream);
        ASSERT_TRUE(rc);
        EXPECT_NE(rc->QueryInterface(IZorRcEx::kIid), nullptr) << "wrapped at " << failing;
        // The text carries the string's own id and, as File, the site the fake stream injected.
        EXPECT_EQ(ZorRcText(rc.Get()), u"Id:DE1089C3;File:" + zor::platform::Format(u"%I64X", CZorFakeDataStream::kInjectedFailureSite) + u";");
    }
}

TEST_F(StringTest, StringVIsWrittenLikeAStringButHasNoLoader)
{
    const auto variable = ZorNew<CZorStringV>();
    (void)variable->Replace(0, 0, u"xy", 2);
    const auto stream = ZorNew<CZorFakeDataStream>();
    // It is written through the editable interface, with the same layout as a plain string under
    // its own class id.
    ASSERT_FALSE(stream->WriteObject(static_cast<IZorStringV*>(variable.Get())));
    const auto& values = stream->Values();
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].bits, CZorStringV::kClassId);
    EXPECT_EQ(values[1].bits, 2u);
    EXPECT_EQ(values[2].text, u"xy");

    // Read with the loaders of the plain strings only, as a registry holds them.
    stream->AddLoaderOf<CZorString>();
    CZorPtr<IZorBase> read;
    const auto rc = stream->ReadObject(nullptr, read);
    ASSERT_TRUE(rc);
    // No loader is registered for the variable string's class id, so reading fails as bad data and
    // the out-pointer stays null.
    EXPECT_EQ(rc->GetErrorId(), ZorErrBadData);
    EXPECT_TRUE(read.IsNull());
}

} // namespace
