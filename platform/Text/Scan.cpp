#include "platform/Text/Scan.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>
#include <type_traits>

namespace zor::platform {

namespace {

// A unit's code as a non-negative number, whether the text is signed bytes or
// UTF-16 units.
template <class Unit>
char32_t Code(Unit unit)
{
    return static_cast<char32_t>(static_cast<std::make_unsigned_t<Unit>>(unit));
}

// isspace in the C locale.
bool IsSpace(char32_t c) { return c == U' ' || (c >= U'\t' && c <= U'\r'); }
bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool IsHexDigit(char32_t c) { return IsDigit(c) || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F'); }
char32_t Lower(char32_t c) { return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c; }

template <class Unit>
class Reader {
public:
    explicit Reader(std::basic_string_view<Unit> text) : text_(text) {}

    // Past the end reads as a NUL, which no part of a number accepts.
    char32_t Peek(std::size_t ahead = 0) const
    {
        return pos_ + ahead < text_.size() ? Code(text_[pos_ + ahead]) : U'\0';
    }
    std::size_t pos() const { return pos_; }
    void Advance(std::size_t n = 1) { pos_ += n; }

    void SkipSpace()
    {
        while (IsSpace(Peek()))
            ++pos_;
    }

    // Consumes a sign if there is one; true for '-'.
    bool Sign()
    {
        const char32_t c = Peek();
        if (c != U'+' && c != U'-')
            return false;
        ++pos_;
        return c == U'-';
    }

    // Whether the next units spell `word` (lower case ASCII), in any case.
    bool LooksLike(std::string_view word) const
    {
        for (std::size_t k = 0; k < word.size(); ++k) {
            if (Lower(Peek(k)) != static_cast<char32_t>(word[k]))
                return false;
        }
        return true;
    }

    std::basic_string_view<Unit> Slice(std::size_t from, std::size_t to) const { return text_.substr(from, to - from); }

private:
    std::basic_string_view<Unit> text_;
    std::size_t pos_ = 0;
};

template <class Int, class Unit>
ScanResult ScanInteger(std::basic_string_view<Unit> text, Int& value)
{
    using Magnitude = std::make_unsigned_t<Int>;
    Reader<Unit> in(text);
    in.SkipSpace();
    const bool negative = in.Sign();
    if (!IsDigit(in.Peek()))
        return {};

    const Magnitude limit = negative ? Magnitude(std::numeric_limits<Int>::max()) + 1
                                     : Magnitude(std::numeric_limits<Int>::max());
    Magnitude magnitude = 0;
    bool saturated = false;
    for (; IsDigit(in.Peek()); in.Advance()) {
        const Magnitude digit = in.Peek() - U'0';
        if (saturated)
            continue;
        if (magnitude > (limit - digit) / 10) {
            saturated = true;
            magnitude = limit;
        } else {
            magnitude = magnitude * 10 + digit;
        }
    }
    // Negating in unsigned arithmetic keeps the most negative value exact.
    value = static_cast<Int>(negative ? Magnitude(0) - magnitude : magnitude);
    return {true, in.pos()};
}

template <class Unit>
ScanResult ScanHex32(std::basic_string_view<Unit> text, std::uint32_t& value)
{
    Reader<Unit> in(text);
    in.SkipSpace();
    const bool negative = in.Sign();
    if (in.Peek() == U'0' && Lower(in.Peek(1)) == U'x' && IsHexDigit(in.Peek(2)))
        in.Advance(2);
    if (!IsHexDigit(in.Peek()))
        return {};

    constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t magnitude = 0;
    for (; IsHexDigit(in.Peek()); in.Advance()) {
        const char32_t c = Lower(in.Peek());
        const std::uint32_t digit = IsDigit(c) ? c - U'0' : c - U'a' + 10;
        // Once saturated the test stays true, so the value stays at the top.
        magnitude = magnitude > (kMax - digit) / 16 ? kMax : magnitude * 16 + digit;
    }
    value = negative ? 0u - magnitude : magnitude;
    return {true, in.pos()};
}

// What is needed from a scanned number to tell an overflow from an underflow
// when std::from_chars reports the value out of range: the position of its
// first significant digit relative to the point, in digits of its base.
struct NumberShape {
    std::size_t begin = 0;  // first digit, after any "0x"
    std::size_t end = 0;
    long long scale = 0;
    bool hex = false;
};

constexpr long long kExponentCap = 1'000'000;

// Reads the longest prefix that strtod would take as a decimal or hexadecimal
// number; false when there is none.
template <class Unit>
bool ReadNumberShape(Reader<Unit>& in, NumberShape& shape)
{
    shape.hex = in.Peek() == U'0' && Lower(in.Peek(1)) == U'x' &&
                (IsHexDigit(in.Peek(2)) || (in.Peek(2) == U'.' && IsHexDigit(in.Peek(3))));
    if (shape.hex)
        in.Advance(2);
    shape.begin = in.pos();
    auto isDigit = shape.hex ? IsHexDigit : IsDigit;

    long long integerDigits = 0;  // significant ones, leading zeros skipped
    long long leadingFractionZeros = 0;
    bool seenDigit = false;
    bool seenNonZero = false;
    for (; isDigit(in.Peek()); in.Advance()) {
        seenDigit = true;
        seenNonZero = seenNonZero || in.Peek() != U'0';
        integerDigits += seenNonZero ? 1 : 0;
    }
    if (in.Peek() == U'.' && isDigit(in.Peek(1))) {
        in.Advance();
        for (; isDigit(in.Peek()); in.Advance()) {
            seenDigit = true;
            if (!seenNonZero && in.Peek() == U'0')
                ++leadingFractionZeros;
            seenNonZero = seenNonZero || in.Peek() != U'0';
        }
    } else if (in.Peek() == U'.' && seenDigit) {
        in.Advance();  // "5." is a number
    }
    if (!seenDigit)
        return false;

    // An exponent counts only when digits follow it; "1e" and "1e+" read as 1.
    long long exponent = 0;
    const char32_t marker = Lower(in.Peek());
    if (marker == (shape.hex ? U'p' : U'e')) {
        std::size_t ahead = 1;
        const bool negative = in.Peek(1) == U'-';
        if (in.Peek(1) == U'+' || negative)
            ++ahead;
        if (IsDigit(in.Peek(ahead))) {
            in.Advance(ahead);
            for (; IsDigit(in.Peek()); in.Advance())
                exponent = std::min(exponent * 10 + (in.Peek() - U'0'), kExponentCap);
            exponent = negative ? -exponent : exponent;
        }
    }

    shape.end = in.pos();
    // Hex digits carry four bits each, and a hex exponent counts bits.
    const long long digitWeight = shape.hex ? 4 : 1;
    shape.scale = exponent + digitWeight * (integerDigits > 0 ? integerDigits : -leadingFractionZeros);
    return true;
}

double Convert(const char* first, const char* last, const NumberShape& shape)
{
    double magnitude = 0;
    const auto [ptr, ec] =
        std::from_chars(first, last, magnitude, shape.hex ? std::chars_format::hex : std::chars_format::general);
    if (ec == std::errc::result_out_of_range)
        return shape.scale > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return magnitude;
}

template <class Unit>
double Convert(std::basic_string_view<Unit> digits, const NumberShape& shape)
{
    if constexpr (std::is_same_v<Unit, char>) {
        return Convert(digits.data(), digits.data() + digits.size(), shape);
    } else {
        // The digits are ASCII; narrow them into a local buffer, or the heap for
        // the rare number that is longer than any double needs.
        char local[128];
        std::string spill;
        char* narrow = local;
        if (digits.size() > sizeof local) {
            spill.resize(digits.size());
            narrow = spill.data();
        }
        for (std::size_t k = 0; k < digits.size(); ++k)
            narrow[k] = static_cast<char>(digits[k]);
        return Convert(narrow, narrow + digits.size(), shape);
    }
}

template <class Unit>
ScanResult ScanReal(std::basic_string_view<Unit> text, double& value)
{
    Reader<Unit> in(text);
    in.SkipSpace();
    const bool negative = in.Sign();
    double magnitude;

    if (in.LooksLike("inf")) {
        in.Advance(in.LooksLike("infinity") ? 8 : 3);
        magnitude = std::numeric_limits<double>::infinity();
    } else if (in.LooksLike("nan")) {
        in.Advance(3);
        // "nan(chars)" takes its parentheses only when they close.
        if (in.Peek() == U'(') {
            std::size_t k = 1;
            while (IsDigit(in.Peek(k)) || (Lower(in.Peek(k)) >= U'a' && Lower(in.Peek(k)) <= U'z') ||
                   in.Peek(k) == U'_')
                ++k;
            if (in.Peek(k) == U')')
                in.Advance(k + 1);
        }
        magnitude = std::numeric_limits<double>::quiet_NaN();
    } else {
        NumberShape shape;
        if (!ReadNumberShape(in, shape))
            return {};
        magnitude = Convert(in.Slice(shape.begin, shape.end), shape);
    }
    value = negative ? -magnitude : magnitude;
    return {true, in.pos()};
}

} // namespace

ScanResult ScanInt32(std::string_view text, std::int32_t& value) { return ScanInteger(text, value); }
ScanResult ScanInt32(std::u16string_view text, std::int32_t& value) { return ScanInteger(text, value); }
ScanResult ScanHexUInt32(std::string_view text, std::uint32_t& value) { return ScanHex32(text, value); }
ScanResult ScanHexUInt32(std::u16string_view text, std::uint32_t& value) { return ScanHex32(text, value); }
ScanResult ScanInt64(std::string_view text, std::int64_t& value) { return ScanInteger(text, value); }
ScanResult ScanInt64(std::u16string_view text, std::int64_t& value) { return ScanInteger(text, value); }
ScanResult ScanDouble(std::string_view text, double& value) { return ScanReal(text, value); }
ScanResult ScanDouble(std::u16string_view text, double& value) { return ScanReal(text, value); }

} // namespace zor::platform
