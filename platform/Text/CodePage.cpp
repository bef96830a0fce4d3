#include "platform/Text/CodePage.h"

#include <array>
#include <cstdint>

namespace zor::platform {

namespace {

// 0x80-0x9F is the only range where Windows-1252 departs from Latin-1. The five
// bytes it leaves undefined keep their C1 control value, so every byte survives
// a round trip.
constexpr std::array<char16_t, 32> kHighControls = {
    u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F',
    u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178',
};

constexpr bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Reads one scalar value starting at units[i] and advances i past it; a lone
// surrogate reads as U+FFFD.
char32_t NextScalar(std::u16string_view units, std::size_t& i)
{
    const char16_t u = units[i++];
    if (IsHighSurrogate(u)) {
        if (i < units.size() && IsLowSurrogate(units[i])) {
            const char16_t low = units[i++];
            return 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
        }
        return kReplacementCharacter;
    }
    if (IsLowSurrogate(u))
        return kReplacementCharacter;
    return u;
}

constexpr std::size_t Utf8Length(char32_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

char* PutUtf8(char* out, char32_t c)
{
    auto byte = [](char32_t v) { return static_cast<char>(static_cast<unsigned char>(v)); };
    if (c < 0x80) {
        *out++ = byte(c);
    } else if (c < 0x800) {
        *out++ = byte(0xC0 | (c >> 6));
        *out++ = byte(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = byte(0xE0 | (c >> 12));
        *out++ = byte(0x80 | ((c >> 6) & 0x3F));
        *out++ = byte(0x80 | (c & 0x3F));
    } else {
        *out++ = byte(0xF0 | (c >> 18));
        *out++ = byte(0x80 | ((c >> 12) & 0x3F));
        *out++ = byte(0x80 | ((c >> 6) & 0x3F));
        *out++ = byte(0x80 | (c & 0x3F));
    }
    return out;
}

// Reads one UTF-8 sequence starting at bytes[i] and advances i. An ill-formed
// sequence yields U+FFFD and stops before the first byte that broke it, so that
// byte gets its own chance to start a sequence. The tight second-byte ranges
// reject overlong forms, encoded surrogates and values above U+10FFFF.
char32_t NextUtf8(std::string_view bytes, std::size_t& i)
{
    const unsigned b0 = static_cast<unsigned char>(bytes[i++]);
    if (b0 < 0x80)
        return b0;

    std::size_t trailing;
    char32_t c;
    unsigned lo = 0x80;
    unsigned hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        trailing = 1;
        c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        trailing = 2;
        c = b0 & 0x0F;
        if (b0 == 0xE0)
            lo = 0xA0;
        else if (b0 == 0xED)
            hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        trailing = 3;
        c = b0 & 0x07;
        if (b0 == 0xF0)
            lo = 0x90;
        else if (b0 == 0xF4)
            hi = 0x8F;
    } else {
        return kReplacementCharacter;
    }

    for (; trailing > 0; --trailing) {
        if (i >= bytes.size())
            return kReplacementCharacter;
        const unsigned b = static_cast<unsigned char>(bytes[i]);
        if (b < lo || b > hi)
            return kReplacementCharacter;
        lo = 0x80;
        hi = 0xBF;
        c = (c << 6) | (b & 0x3F);
        ++i;
    }
    return c;
}

} // namespace

char16_t AnsiByteToUnit(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return kHighControls[byte - 0x80];
    return byte;
}

int UnitToAnsiByte(char16_t unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return unit;
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == unit)
            return static_cast<int>(0x80 + i);
    }
    return -1;
}

void AnsiToUtf16(const char* bytes, std::size_t count, char16_t* out)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = AnsiByteToUnit(static_cast<unsigned char>(bytes[i]));
}

std::u16string AnsiToUtf16(std::string_view bytes)
{
    std::u16string text(bytes.size(), u'\0');
    AnsiToUtf16(bytes.data(), bytes.size(), text.data());
    return text;
}

void Utf16ToAnsi(const char16_t* units, std::size_t count, char* out)
{
    for (std::size_t i = 0; i < count; ++i) {
        const int byte = UnitToAnsiByte(units[i]);
        out[i] = byte < 0 ? kAnsiReplacement : static_cast<char>(static_cast<unsigned char>(byte));
    }
}

std::string Utf16ToAnsi(std::u16string_view text)
{
    std::string bytes(text.size(), '\0');
    Utf16ToAnsi(text.data(), text.size(), bytes.data());
    return bytes;
}

void AppendUtf8(std::string& out, std::u16string_view text)
{
    // Measuring first costs a second pass over short text but gives exactly one
    // allocation of exactly the right size.
    std::size_t needed = 0;
    for (std::size_t i = 0; i < text.size();)
        needed += Utf8Length(NextScalar(text, i));

    const std::size_t start = out.size();
    out.resize(start + needed);
    char* p = out.data() + start;
    for (std::size_t i = 0; i < text.size();)
        p = PutUtf8(p, NextScalar(text, i));
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    AppendUtf8(out, text);
    return out;
}

void AppendUtf16(std::u16string& out, std::string_view utf8)
{
    // No sequence yields more units than it has bytes, so the byte count bounds
    // the result and one resize suffices.
    const std::size_t start = out.size();
    out.resize(start + utf8.size());
    char16_t* p = out.data() + start;
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = NextUtf8(utf8, i);
        if (c >= 0x10000) {
            *p++ = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            *p++ = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            *p++ = static_cast<char16_t>(c);
        }
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
}

std::u16string Utf8ToUtf16(std::string_view bytes)
{
    std::u16string out;
    AppendUtf16(out, bytes);
    return out;
}

} // namespace zor::platform
