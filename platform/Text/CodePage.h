// Conversions between the program's UTF-16 text and the two 8-bit encodings it
// meets: UTF-8 (paths and anything handed to the system) and the fixed
// Windows-1252 "ANSI code page" (8-bit files and network text). The code page
// is a table of our own, so results never depend on the process locale.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zor::platform {

// Windows-1252 maps every byte to exactly one unit, so converting n bytes
// always yields n units (and n units always yield n bytes).
char16_t AnsiByteToUnit(unsigned char byte);

// The byte for a unit, or -1 when the code page has none.
int UnitToAnsiByte(char16_t unit);

// What a unit without a byte becomes.
inline constexpr char kAnsiReplacement = '?';

// Writes exactly `count` units to `out`; for callers that convert many small
// fields into a buffer they already own.
void AnsiToUtf16(const char* bytes, std::size_t count, char16_t* out);
std::u16string AnsiToUtf16(std::string_view bytes);

// Writes exactly `count` bytes to `out`.
void Utf16ToAnsi(const char16_t* units, std::size_t count, char* out);
std::string Utf16ToAnsi(std::u16string_view text);

// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
void AppendUtf8(std::string& out, std::u16string_view text);

// Malformed sequences become one U+FFFD per maximal ill-formed subpart, the
// replacement rule that browsers and most decoders share.
std::u16string Utf8ToUtf16(std::string_view bytes);
void AppendUtf16(std::u16string& out, std::string_view utf8);

inline constexpr char16_t kReplacementCharacter = u'\uFFFD';

} // namespace zor::platform
