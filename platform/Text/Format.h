// printf-style formatting into UTF-16 text, checked against the argument types
// at run time instead of trusting a varargs list.
//
// Directives: %[flags][width][.precision][length]conversion
//   flags       - 0 + space
//   width       digits or * (taken from an int argument; negative means "-")
//   precision   .digits or .* (a negative * precision counts as none)
//   length      I64, ll, j, z, t give 64-bit integers; I32, l and none give
//               32 bits, h 16 and hh 8, as the platform's printf would; l and L
//               are also accepted on real conversions
//   conversion  d i u x X o c s f F e E g G %
//
// An integer conversion takes any integer argument and reinterprets it at the
// directive's width (so %u of -1 is 4294967295). A directive whose argument is
// missing or of the wrong kind, or that is not understood, marks the result as
// failed and is copied to the output as written, so the fault shows in the
// text as well; the arguments after it keep their places.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace zor::platform {

class FormatArg {
public:
    enum class Kind : std::uint8_t { Signed, Unsigned, Real, Text };

    // Every integer type, characters included; bool is left out so that a
    // stray pointer never formats as 1.
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    FormatArg(T value) noexcept
    {
        // A plain char is a character code, which has no sign.
        if constexpr (std::same_as<T, char>) {
            kind_ = Kind::Unsigned;
            unsigned_ = static_cast<unsigned char>(value);
        } else if constexpr (std::is_signed_v<T>) {
            kind_ = Kind::Signed;
            signed_ = value;
        } else {
            kind_ = Kind::Unsigned;
            unsigned_ = value;
        }
    }

    FormatArg(double value) noexcept : kind_(Kind::Real), real_(value) {}

    // A null text prints as "(null)".
    FormatArg(const char16_t* text) noexcept;
    FormatArg(std::u16string_view text) noexcept : kind_(Kind::Text), text_{text.data(), text.size()} {}
    FormatArg(const std::u16string& text) noexcept : FormatArg(std::u16string_view(text)) {}
    FormatArg(std::nullptr_t) noexcept : FormatArg(static_cast<const char16_t*>(nullptr)) {}

    // 8-bit text has no single meaning here (code page or UTF-8): convert it first.
    FormatArg(const char*) = delete;
    FormatArg(bool) = delete;

    Kind kind() const noexcept { return kind_; }
    bool IsInteger() const noexcept { return kind_ == Kind::Signed || kind_ == Kind::Unsigned; }
    // The integer's two's-complement bits.
    std::uint64_t Bits() const noexcept
    {
        return kind_ == Kind::Signed ? static_cast<std::uint64_t>(signed_) : unsigned_;
    }
    double Real() const noexcept { return real_; }
    // Null data for a null pointer.
    const char16_t* TextData() const noexcept { return text_.data; }
    std::size_t TextLength() const noexcept { return text_.length; }

private:
    struct TextRef {
        const char16_t* data;
        std::size_t length;
    };

    Kind kind_;
    union {
        std::int64_t signed_;
        std::uint64_t unsigned_;
        double real_;
        TextRef text_;
    };
};

struct FormatResult {
    // Units of the complete result, terminator not counted, whether or not it fit.
    std::size_t needed = 0;
    // The complete result and its terminator were written.
    bool fits = false;
    // An argument did not suit its directive, or a directive was not understood.
    bool failed = false;

    bool ok() const noexcept { return fits && !failed; }
};

// Formats into out[0 .. capacity). When the result and its terminator do not
// fit, out holds the first capacity - 1 units and a terminator. A capacity of 0
// writes nothing (out may then be null), which measures the result.
FormatResult FormatInto(char16_t* out, std::size_t capacity, std::u16string_view format,
                        std::span<const FormatArg> args);

// Appends the result to out; false when formatting failed (the text is still
// appended, with the failing directives copied as written).
bool FormatAppend(std::u16string& out, std::u16string_view format, std::span<const FormatArg> args);

template <class... A>
FormatResult FormatToBuffer(char16_t* out, std::size_t capacity, std::u16string_view format, const A&... args)
{
    const std::array<FormatArg, sizeof...(A)> list{FormatArg(args)...};
    return FormatInto(out, capacity, format, list);
}

template <class... A>
bool AppendFormatted(std::u16string& out, std::u16string_view format, const A&... args)
{
    const std::array<FormatArg, sizeof...(A)> list{FormatArg(args)...};
    return FormatAppend(out, format, list);
}

template <class... A>
std::u16string Format(std::u16string_view format, const A&... args)
{
    std::u16string out;
    AppendFormatted(out, format, args...);
    return out;
}

} // namespace zor::platform
