// Number scanning with the rules of sscanf's %d, %X, %I64d and %lg: leading white
// space is skipped, a sign is optional, reading stops at the first unit that
// cannot continue the number and whatever follows is left alone. Unlike sscanf,
// integers that overflow saturate, and nothing depends on the locale.
//
// 8-bit text is scanned as bytes (only ASCII takes part in a number); UTF-16
// text as units.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zor::platform {

struct ScanResult {
    // A number was read and stored; when false the caller's value is untouched.
    bool read = false;
    // Index just past the number (the white space before it included); 0 when
    // nothing was read.
    std::size_t end = 0;

    explicit operator bool() const noexcept { return read; }
};

// %d: 32 bits, saturating.
ScanResult ScanInt32(std::string_view text, std::int32_t& value);
ScanResult ScanInt32(std::u16string_view text, std::int32_t& value);

// %X into 32 unsigned bits: upper- or lower-case digits after an optional
// sign and an optional "0x" (taken only when a digit follows). A value past
// 0xFFFFFFFF saturates there; a minus sign then negates modulo 2^32, as %X
// stores a negative number.
ScanResult ScanHexUInt32(std::string_view text, std::uint32_t& value);
ScanResult ScanHexUInt32(std::u16string_view text, std::uint32_t& value);

// %I64d: 64 bits, saturating.
ScanResult ScanInt64(std::string_view text, std::int64_t& value);
ScanResult ScanInt64(std::u16string_view text, std::int64_t& value);

// %lg: what strtod accepts in the C locale: decimal with an optional exponent,
// hexadecimal with "0x" and an optional binary exponent, and "inf", "infinity",
// "nan" and "nan(chars)" in any case. Out-of-range values become infinity or
// zero with their sign, as strtod gives them.
ScanResult ScanDouble(std::string_view text, double& value);
ScanResult ScanDouble(std::u16string_view text, double& value);

} // namespace zor::platform
