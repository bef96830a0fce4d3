#include "platform/Text/Format.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>

namespace zor::platform {

FormatArg::FormatArg(const char16_t* text) noexcept : kind_(Kind::Text), text_{text, 0}
{
    if (text)
        text_.length = std::char_traits<char16_t>::length(text);
}

namespace {

// Writes what fits and counts everything, so one pass both fills the buffer
// and measures the full result.
class Sink {
public:
    Sink(char16_t* out, std::size_t capacity) : out_(out), capacity_(capacity) {}

    void Put(char16_t unit)
    {
        if (count_ + 1 < capacity_)
            out_[count_] = unit;
        ++count_;
    }

    void Put(std::u16string_view text)
    {
        const std::size_t room = Room();
        std::copy_n(text.data(), std::min(room, text.size()), out_ + std::min(count_, capacity_));
        count_ += text.size();
    }

    // Digits and letters from std::to_chars are ASCII.
    void PutAscii(std::string_view text)
    {
        const std::size_t room = Room();
        const std::size_t n = std::min(room, text.size());
        for (std::size_t i = 0; i < n; ++i)
            out_[count_ + i] = static_cast<char16_t>(text[i]);
        count_ += text.size();
    }

    // Widths come from arguments and may be huge: never loop past the buffer.
    void Fill(char16_t unit, std::size_t n)
    {
        const std::size_t room = Room();
        std::fill_n(out_ + std::min(count_, capacity_), std::min(room, n), unit);
        count_ += n;
    }

    FormatResult Finish(bool failed)
    {
        if (capacity_ > 0)
            out_[std::min(count_, capacity_ - 1)] = u'\0';
        return {count_, count_ < capacity_, failed};
    }

private:
    // Units still free before the place kept for the terminator.
    std::size_t Room() const { return capacity_ > 0 && count_ < capacity_ - 1 ? capacity_ - 1 - count_ : 0; }

    char16_t* out_;
    std::size_t capacity_;
    std::size_t count_ = 0;
};

enum class Length { None, Char, Short, Long32, Int64, LongDouble };

struct Directive {
    bool left = false;
    bool zero = false;
    bool plus = false;
    bool space = false;
    std::int64_t width = 0;
    std::int64_t precision = -1;  // -1: none given
    Length length = Length::None;
    char16_t conversion = 0;
};

// Places to the right of the point beyond which a double has only zeros
// (2^-1074 has exactly 1074); larger precisions are met by padding with zeros
// instead of asking std::to_chars for them.
constexpr int kMaxPrecision = 1100;
// Room for 309 integer digits, the point and kMaxPrecision places.
constexpr std::size_t kRealBuffer = 1536;

// A converted value in the parts that padding must keep apart: zero padding
// goes between the sign and the digits, never in front of the sign.
struct Pieces {
    std::string_view prefix;  // sign
    std::size_t zeros = 0;    // precision or zero-flag padding, before head
    std::string_view head;
    std::size_t innerZeros = 0;  // zeros that to_chars was not asked for
    std::string_view tail;

    std::size_t Size() const { return prefix.size() + zeros + head.size() + innerZeros + tail.size(); }
};

void PutPadded(Sink& sink, const Directive& spec, Pieces p, bool zeroPadAllowed)
{
    const std::size_t width = static_cast<std::size_t>(spec.width);
    const std::size_t length = p.Size();
    const std::size_t pad = width > length ? width - length : 0;
    if (spec.left) {
        sink.PutAscii(p.prefix);
        sink.Fill(u'0', p.zeros);
        sink.PutAscii(p.head);
        sink.Fill(u'0', p.innerZeros);
        sink.PutAscii(p.tail);
        sink.Fill(u' ', pad);
        return;
    }
    if (spec.zero && zeroPadAllowed) {
        p.zeros += pad;
    } else {
        sink.Fill(u' ', pad);
    }
    sink.PutAscii(p.prefix);
    sink.Fill(u'0', p.zeros);
    sink.PutAscii(p.head);
    sink.Fill(u'0', p.innerZeros);
    sink.PutAscii(p.tail);
}

std::uint64_t Truncate(std::uint64_t bits, Length length)
{
    switch (length) {
    case Length::Char: return bits & 0xFF;
    case Length::Short: return bits & 0xFFFF;
    case Length::Int64: return bits;
    default: return bits & 0xFFFFFFFF;
    }
}

std::int64_t SignExtend(std::uint64_t bits, Length length)
{
    switch (length) {
    case Length::Char: return static_cast<std::int8_t>(bits);
    case Length::Short: return static_cast<std::int16_t>(bits);
    case Length::Int64: return static_cast<std::int64_t>(bits);
    default: return static_cast<std::int32_t>(bits);
    }
}

void PutInteger(Sink& sink, const Directive& spec, const FormatArg& arg)
{
    const bool isSigned = spec.conversion == u'd' || spec.conversion == u'i';
    std::uint64_t magnitude;
    std::string_view sign;
    if (isSigned) {
        const std::int64_t value = SignExtend(arg.Bits(), spec.length);
        // Negating in unsigned arithmetic keeps the most negative value exact.
        magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
        sign = value < 0 ? "-" : spec.plus ? "+" : spec.space ? " " : "";
    } else {
        magnitude = Truncate(arg.Bits(), spec.length);
    }

    const int base = spec.conversion == u'x' || spec.conversion == u'X' ? 16 : spec.conversion == u'o' ? 8 : 10;
    char digits[24];
    char* end = digits;
    // printf writes no digit at all for a zero with precision 0.
    if (magnitude != 0 || spec.precision != 0)
        end = std::to_chars(digits, digits + sizeof digits, magnitude, base).ptr;
    if (spec.conversion == u'X')
        std::transform(digits, end, digits, [](char c) { return c >= 'a' && c <= 'f' ? char(c - 'a' + 'A') : c; });

    const std::size_t count = static_cast<std::size_t>(end - digits);
    Pieces p;
    p.prefix = sign;
    p.head = std::string_view(digits, count);
    if (spec.precision > 0 && static_cast<std::size_t>(spec.precision) > count)
        p.zeros = static_cast<std::size_t>(spec.precision) - count;
    // A precision overrides the zero flag for integers.
    PutPadded(sink, spec, p, spec.precision < 0);
}

void PutReal(Sink& sink, const Directive& spec, double value)
{
    const char16_t conversion = spec.conversion;
    const bool upper = conversion == u'E' || conversion == u'G' || conversion == u'F';
    const bool negative = std::signbit(value);

    Pieces p;
    if (std::isnan(value)) {
        // The sign of a NaN carries no meaning for the reader.
        p.head = upper ? "NAN" : "nan";
        PutPadded(sink, spec, p, false);
        return;
    }
    p.prefix = negative ? "-" : spec.plus ? "+" : spec.space ? " " : "";
    if (std::isinf(value)) {
        p.head = upper ? "INF" : "inf";
        PutPadded(sink, spec, p, false);
        return;
    }

    std::chars_format format = std::chars_format::fixed;
    if (conversion == u'e' || conversion == u'E')
        format = std::chars_format::scientific;
    else if (conversion == u'g' || conversion == u'G')
        format = std::chars_format::general;

    std::int64_t precision = spec.precision < 0 ? 6 : spec.precision;
    if (format == std::chars_format::general && precision == 0)
        precision = 1;
    const int asked = static_cast<int>(std::min<std::int64_t>(precision, kMaxPrecision));

    char buffer[kRealBuffer];
    char* end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), format, asked).ptr;
    if (upper)
        std::transform(buffer, end, buffer, [](char c) { return c == 'e' ? 'E' : c; });
    std::string_view body(buffer, static_cast<std::size_t>(end - buffer));

    // %g strips trailing zeros, so only %f and %e owe the zeros beyond the cap.
    p.head = body;
    if (format != std::chars_format::general && precision > asked) {
        p.innerZeros = static_cast<std::size_t>(precision - asked);
        const std::size_t exponent = body.find_first_of("eE");
        if (exponent != std::string_view::npos) {
            p.head = body.substr(0, exponent);
            p.tail = body.substr(exponent);
        }
    }
    PutPadded(sink, spec, p, true);
}

void PutText(Sink& sink, const Directive& spec, const FormatArg& arg)
{
    std::u16string_view text = arg.TextData() ? std::u16string_view(arg.TextData(), arg.TextLength())
                                              : std::u16string_view(u"(null)");
    if (spec.precision >= 0 && static_cast<std::size_t>(spec.precision) < text.size())
        text = text.substr(0, static_cast<std::size_t>(spec.precision));
    const std::size_t width = static_cast<std::size_t>(spec.width);
    const std::size_t pad = width > text.size() ? width - text.size() : 0;
    if (!spec.left)
        sink.Fill(u' ', pad);
    sink.Put(text);
    if (spec.left)
        sink.Fill(u' ', pad);
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Reads one directive, starting after its '%', and writes it. Returns false when
// the directive cannot be honoured; `i` then ends where the directive's text ends.
class DirectiveWriter {
public:
    DirectiveWriter(Sink& sink, std::u16string_view format, std::span<const FormatArg> args)
        : sink_(sink), format_(format), args_(args)
    {
    }

    bool Write(std::size_t& i)
    {
        Directive spec;
        if (!ParseFlagsAndSizes(i, spec) || !ParseLength(i, spec))
            return false;
        if (i >= format_.size())
            return false;
        spec.conversion = format_[i++];

        switch (spec.conversion) {
        case u'%':
            sink_.Put(u'%');
            return true;
        case u'd': case u'i': case u'u': case u'x': case u'X': case u'o': {
            const FormatArg* arg = Next();
            if (!arg || !arg->IsInteger() || spec.length == Length::LongDouble)
                return false;
            PutInteger(sink_, spec, *arg);
            return true;
        }
        case u'c': {
            const FormatArg* arg = Next();
            if (!arg || !arg->IsInteger() || !IsCharacterLength(spec.length))
                return false;
            const char16_t unit = static_cast<char16_t>(arg->Bits());
            PutText(sink_, Directive{spec.left, false, false, false, spec.width, -1, spec.length, u's'},
                    FormatArg(std::u16string_view(&unit, 1)));
            return true;
        }
        case u's': {
            const FormatArg* arg = Next();
            if (!arg || arg->kind() != FormatArg::Kind::Text || !IsCharacterLength(spec.length))
                return false;
            PutText(sink_, spec, *arg);
            return true;
        }
        case u'f': case u'F': case u'e': case u'E': case u'g': case u'G': {
            const FormatArg* arg = Next();
            if (!arg || arg->kind() != FormatArg::Kind::Real || !IsRealLength(spec.length))
                return false;
            PutReal(sink_, spec, arg->Real());
            return true;
        }
        default:
            return false;
        }
    }

private:
    // Text takes no size, or "l" for wide as on the platform the formats come from.
    static bool IsCharacterLength(Length length) { return length == Length::None || length == Length::Long32; }
    static bool IsRealLength(Length length)
    {
        return length == Length::None || length == Length::Long32 || length == Length::LongDouble;
    }

    const FormatArg* Next() { return next_ < args_.size() ? &args_[next_++] : nullptr; }

    // A '*' takes an int argument, as printf's would.
    bool StarValue(std::int64_t& value)
    {
        const FormatArg* arg = Next();
        if (!arg || !arg->IsInteger())
            return false;
        value = static_cast<std::int32_t>(arg->Bits());
        return true;
    }

    // Digits beyond an int are refused, as printf refuses them.
    bool Number(std::size_t& i, std::int64_t& value)
    {
        value = 0;
        while (i < format_.size() && IsDigit(format_[i])) {
            value = value * 10 + (format_[i++] - u'0');
            if (value > INT_MAX)
                return false;
        }
        return true;
    }

    bool ParseFlagsAndSizes(std::size_t& i, Directive& spec)
    {
        for (; i < format_.size(); ++i) {
            const char16_t c = format_[i];
            if (c == u'-')
                spec.left = true;
            else if (c == u'0')
                spec.zero = true;
            else if (c == u'+')
                spec.plus = true;
            else if (c == u' ')
                spec.space = true;
            else
                break;
        }

        if (i < format_.size() && format_[i] == u'*') {
            ++i;
            if (!StarValue(spec.width))
                return false;
            if (spec.width < 0) {
                spec.left = true;
                spec.width = -spec.width;
            }
        } else if (!Number(i, spec.width)) {
            return false;
        }

        if (i < format_.size() && format_[i] == u'.') {
            ++i;
            if (i < format_.size() && format_[i] == u'*') {
                ++i;
                if (!StarValue(spec.precision))
                    return false;
                if (spec.precision < 0)
                    spec.precision = -1;
            } else if (!Number(i, spec.precision)) {
                return false;
            }
        }
        return true;
    }

    bool ParseLength(std::size_t& i, Directive& spec)
    {
        const std::u16string_view rest = format_.substr(i);
        struct Modifier {
            std::u16string_view text;
            Length length;
        };
        // Longer spellings first, so "ll" is not read as "l".
        static constexpr Modifier kModifiers[] = {
            {u"I64", Length::Int64}, {u"I32", Length::Long32}, {u"ll", Length::Int64}, {u"hh", Length::Char},
            {u"l", Length::Long32},  {u"h", Length::Short},    {u"j", Length::Int64},  {u"z", Length::Int64},
            {u"t", Length::Int64},   {u"L", Length::LongDouble},
        };
        for (const Modifier& m : kModifiers) {
            if (rest.starts_with(m.text)) {
                spec.length = m.length;
                i += m.text.size();
                return true;
            }
        }
        // "I" not followed by 32 or 64 is not a size this formatter knows.
        return rest.empty() || rest.front() != u'I';
    }

    Sink& sink_;
    std::u16string_view format_;
    std::span<const FormatArg> args_;
    std::size_t next_ = 0;
};

} // namespace

FormatResult FormatInto(char16_t* out, std::size_t capacity, std::u16string_view format,
                        std::span<const FormatArg> args)
{
    Sink sink(out, capacity);
    DirectiveWriter writer(sink, format, args);
    bool failed = false;
    std::size_t i = 0;
    while (i < format.size()) {
        const std::size_t percent = format.find(u'%', i);
        if (percent == std::u16string_view::npos) {
            sink.Put(format.substr(i));
            break;
        }
        sink.Put(format.substr(i, percent - i));
        i = percent + 1;
        if (!writer.Write(i)) {
            // The directive's own text shows where the fault lies.
            failed = true;
            sink.Put(format.substr(percent, i - percent));
        }
    }
    return sink.Finish(failed);
}

bool FormatAppend(std::u16string& out, std::u16string_view format, std::span<const FormatArg> args)
{
    // Most results are about as long as their format; a second pass with the
    // measured size covers the rest.
    const std::size_t start = out.size();
    std::size_t room = format.size() + 32;
    out.resize(start + room);
    // The string's own terminator slot takes the formatter's terminator.
    FormatResult result = FormatInto(out.data() + start, room + 1, format, args);
    if (!result.fits) {
        room = result.needed;
        out.resize(start + room);
        result = FormatInto(out.data() + start, room + 1, format, args);
    }
    out.resize(start + result.needed);
    return !result.failed;
}

} // namespace zor::platform
