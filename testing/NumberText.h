// Numbers read and written by the rules of the C locale, whatever locale the
// process runs under. The toolkit sets the C library's locale from the
// desktop's environment, and a German desktop makes stod, strtod, sscanf's
// %lf, printf's %f and %g and std::to_string of a double take and give
// "0,15"; the program itself always writes and reads "0.15". Tests and
// benchmarks read what the program wrote and write what it reads, so they go
// through these.
#pragma once

#include "platform/Text/Scan.h"

#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

// The number at the start of the text as strtod reads it (white space before
// it skipped, whatever follows it left alone); nullopt when none starts there.
inline std::optional<double> ZorLeadingNumberOf(std::string_view text)
{
    double value = 0;
    if (!zor::platform::ScanDouble(text, value))
        return std::nullopt;
    return value;
}

// The whole text as one number, white space before it allowed and nothing
// after it; nullopt otherwise.
template <typename Char>
std::optional<double> ZorNumberOf(std::basic_string_view<Char> text)
{
    double value = 0;
    const zor::platform::ScanResult read = zor::platform::ScanDouble(text, value);
    if (!read || read.end != text.size())
        return std::nullopt;
    return value;
}
inline std::optional<double> ZorNumberOf(std::string_view text) { return ZorNumberOf<char>(text); }
inline std::optional<double> ZorNumberOf(std::u16string_view text) { return ZorNumberOf<char16_t>(text); }

// The value as printf's "%.{precision}f", "%.{precision}e" or
// "%.{precision}g" writes it, by the format asked (fixed, scientific or
// general).
inline std::string ZorNumberText(double value, std::chars_format format, int precision)
{
    // A sign, every digit before the point of the largest double, the point,
    // the asked digits and an exponent's "e+308" fit.
    constexpr int kSpareChars = 8;
    std::string text(static_cast<std::size_t>(std::numeric_limits<double>::max_exponent10 + precision + kSpareChars),
                     '\0');
    const std::to_chars_result written =
        std::to_chars(text.data(), text.data() + text.size(), value, format, precision);
    text.resize(written.ec == std::errc{} ? static_cast<std::size_t>(written.ptr - text.data()) : 0);
    return text;
}

// printf's "%.{decimals}f"; std::to_string of a double is this with six.
inline std::string ZorFixedText(double value, int decimals)
{
    return ZorNumberText(value, std::chars_format::fixed, decimals);
}

// printf's "%.{digits}g".
inline std::string ZorGeneralText(double value, int digits)
{
    return ZorNumberText(value, std::chars_format::general, digits);
}

// The shortest text that reads back as the same value, for messages.
inline std::string ZorShortestText(double value)
{
    // The longest shortest form of a double ("-2.2250738585072014e-308") fits.
    constexpr std::size_t kLongest = 32;
    char text[kLongest];
    const std::to_chars_result written = std::to_chars(text, text + kLongest, value);
    return written.ec == std::errc{} ? std::string(text, written.ptr) : std::string();
}
