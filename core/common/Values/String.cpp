#include "core/common/Values/String.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "platform/Text/CodePage.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

static_assert(std::endian::native == std::endian::little,
              "stored text and the string hash read UTF-16 units as little-endian bytes");

namespace {

using Traits = std::char_traits<char16_t>;

CZorPtr<IZorRc> WriteStringBody(IZorDataStreamO& out, const char16_t* text, uint64_t length)
{
    // The stream's string form repeats the length; readers rely on that one.
    if (auto rc = out.WriteUInteger(length))
        return rc;
    return out.WriteString(length, text);
}

uint64_t ReadWord(const unsigned char* bytes) noexcept
{
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

} // namespace

// ---------------------------------------------------------------- CZorString

void* CZorString::operator new(std::size_t size, TextUnits units)
{
    // The text's units and terminator follow the object in the same block.
    constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
    if (units.count > (kMax - size) / 2 - 1)
        throw std::bad_alloc();
    return ::operator new(size + 2 * units.count + 2);
}

void CZorString::operator delete(void* block, TextUnits) noexcept
{
    ::operator delete(block);
}

void CZorString::operator delete(void* block) noexcept
{
    ::operator delete(block);
}

int64_t CZorString::Compare(IZorClassId* other)
{
    // Borrowed: the caller holds other, and map look-ups compare strings
    // that other threads may share.
    auto* const id = other ? static_cast<IZorClassId*>(other->QueryInterface(IZorClassId::kIid)) : nullptr;
    if (!id)
        return 1;
    const uint64_t theirs = id->GetClassId();
    if (theirs != kClassId)
        return kClassId > theirs ? 1 : -1;
    auto* that = static_cast<CZorString*>(CZorObject::FromClassId(id));
    const uint64_t common = std::min(length_, that->length_);
    // Byte order, not unit order: a unit 0x0100 sorts before 0x00FF. Stored
    // map orders depend on it.
    if (common != 0) {
        if (const int order = std::memcmp(Text(), that->Text(), 2 * common))
            return order;
    }
    return ZorComparable::CompareUnsigned(length_, that->length_);
}

uint64_t CZorString::Hash()
{
    return HashUnits(Text(), length_);
}

uint64_t CZorString::HashUnits(const char16_t* text, uint64_t length) noexcept
{
    static constexpr uint64_t kMultipliers[] = {997, 773, 661, 491};
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const uint64_t words = length / 4;
    const uint64_t rest = 2 * length - 8 * words;

    uint64_t hash = length + kClassId;
    // Short texts are hashed whole; from 256 units on, about 32 words spread
    // over the text stand for it.
    const uint64_t stride = std::max<uint64_t>(words / 32, 1);
    uint64_t step = 0;
    for (uint64_t index = 0; index < words; index += stride, ++step)
        hash = (hash + ReadWord(bytes + 8 * index)) * kMultipliers[step % 4];
    if (words % stride != 0 && words > 1)
        hash = (hash + ReadWord(bytes + 8 * (words - 1))) * 997;
    if (rest > 0) {
        uint64_t tail = 0;
        std::memcpy(&tail, bytes + 8 * words, rest);
        hash = (hash + tail) * 4751;
    }
    return hash;
}

CZorPtr<IZorRc> CZorString::Serialize(IZorDataStreamO& out)
{
    return WriteStringBody(out, Text(), length_);
}

CZorPtr<IZorRc> CZorString::Load(IZorDataStreamI& in, IZorIntegerMap*, CZorPtr<IZorBase>& out)
{
    uint64_t unused = 0;
    if (auto rc = in.ReadUInteger(unused))
        return rc;
    CZorPtr<IZorString> text;
    if (auto rc = in.ReadString(text))
        return rc;
    out = std::move(text);
    return nullptr;
}

// --------------------------------------------------------------- CZorStringV

char16_t* CZorStringV::Resize(uint64_t length)
{
    try {
        text_.resize(length);
    } catch (const std::bad_alloc&) {
        return nullptr;
    } catch (const std::length_error&) {
        return nullptr;
    }
    return text_.data();
}

char16_t* CZorStringV::Replace(uint64_t position, uint64_t count, const char16_t* text, uint64_t textLength)
{
    const uint64_t length = text_.size();
    // A position past the end appends; it is one fault, traced once.
    if (position > length) {
        ZOR_TRACE();
        position = length;
        count = 0;
    } else if (count > length - position) {
        ZOR_TRACE();
        count = length - position;
    }
    try {
        if (text)
            text_.replace(position, count, text, textLength);
        else
            text_.replace(position, count, textLength, u'\0');
    } catch (const std::bad_alloc&) {
        return nullptr;
    } catch (const std::length_error&) {
        return nullptr;
    }
    return text_.data();
}

CZorPtr<IZorRc> CZorStringV::Serialize(IZorDataStreamO& out)
{
    return WriteStringBody(out, text_.data(), text_.size());
}

// ---------------------------------------------------------------- XZorString

XZorString::Builder XZorString::Allocate(uint64_t length)
{
    return Builder(new (CZorString::TextUnits{length}) CZorString(length));
}

void XZorString::Require(Builder& b)
{
    if (!b) {
        ZOR_TRACE();
        b = Allocate(0);
    }
}

void XZorString::Reallocate(Builder& b, uint64_t length, uint64_t keep)
{
    Builder fresh = Allocate(length);
    const uint64_t kept = b ? std::min({keep, length, b->length_}) : 0;
    if (kept != 0)
        std::memcpy(fresh->Text(), b->Text(), 2 * kept);
    b = std::move(fresh);
}

void XZorString::New(Builder& b)
{
    b = Allocate(0);
}

void XZorString::FromText(Builder& b, const char16_t* text)
{
    FromTextLength(b, text, text ? Traits::length(text) : 0);
}

void XZorString::FromTextLength(Builder& b, const char16_t* text, uint64_t length)
{
    Builder fresh = Allocate(length);
    if (length != 0) {
        if (text) {
            std::memcpy(fresh->Text(), text, 2 * length);
        } else {
            ZOR_TRACE();
            std::fill_n(fresh->Text(), length, u'\0');
        }
    }
    // The old builder goes only now: text may point into it.
    b = std::move(fresh);
}

void XZorString::NewSized(Builder& b, uint64_t length)
{
    b = Allocate(length);
}

void XZorString::Clear(Builder& b)
{
    if (!b || b->length_ != 0)
        b = Allocate(0);
}

void XZorString::Assign(Builder& b, const char16_t* text)
{
    Require(b);
    FromText(b, text);
}

void XZorString::Append(Builder& b, const char16_t* text)
{
    Require(b);
    if (text)
        AppendLength(b, text, Traits::length(text));
}

void XZorString::AppendLength(Builder& b, const char16_t* text, uint64_t length)
{
    Require(b);
    if (length == 0)
        return;
    if (!text) {
        ZOR_TRACE();
        return;
    }
    const uint64_t old = b->length_;
    if (length > std::numeric_limits<uint64_t>::max() - old)
        throw std::bad_alloc();
    Builder fresh = Allocate(old + length);
    std::memcpy(fresh->Text(), b->Text(), 2 * old);
    std::memcpy(fresh->Text() + old, text, 2 * length);
    b = std::move(fresh);
}

void XZorString::AppendNonNull(Builder& b, const char16_t* position)
{
    Require(b);
    if (!position) {
        ZOR_TRACE();
        return;
    }
    if (*position != 0)
        AppendLength(b, position, 1);
}

void XZorString::AppendUnsigned(Builder& b, uint64_t value, uint32_t width)
{
    char16_t digits[64];
    if (width == 0) {
        // Twenty digits at most: the array always holds them.
        (void)FormatToBuffer(digits, std::size(digits), u"%I64u", value);
    } else {
        // Any width from 83 on leaves only zeros in the 63 units kept, so a
        // cap there changes nothing and keeps the field within an int.
        const int field = static_cast<int>(std::min<uint32_t>(width, 128));
        // A field wider than the array is cut to it, as the cap above relies on.
        (void)FormatToBuffer(digits, std::size(digits), u"%0*I64u", field, value);
    }
    Append(b, digits);
}

void XZorString::AppendReal(Builder& b, double value, int decimals, bool keep)
{
    char16_t text[63];
    // A result longer than the array is cut to its first 62 units, as intended.
    (void)FormatToBuffer(text, std::size(text), u"%.*f", decimals, value);
    std::size_t length = Traits::length(text);
    if (!keep && decimals != 0 && length != 0) {
        std::size_t last = length - 1;
        while (last > 0 && text[last] == u'0')
            --last;
        // "%.*f" with decimals always leaves a digit before the point, so a
        // walk down to the first unit means the text was cut to zeros.
        if (last == 0 && text[0] == u'0')
            ZOR_TRACE();
        length = text[last] == u'.' ? last : last + 1;
    }
    AppendLength(b, text, length);
}

bool XZorString::FormatV(Builder& b, const char16_t* format, std::span<const FormatArg> args)
{
    Require(b);
    if (!format) {
        Clear(b);
        return true;
    }
    const std::u16string_view pattern(format);
    // A builder already large enough is formatted in place; otherwise the
    // first try has room for the format and 32 more units, and each retry
    // doubles, as most results are not much longer than their format.
    uint64_t capacity = b->length_;
    if (capacity < pattern.size() + 1) {
        capacity = pattern.size() + 33;
        Reallocate(b, capacity, 0);
    }
    for (;;) {
        // The block has capacity units plus the terminator's unit; a result
        // filling all capacity units still fits.
        const auto result = zor::platform::FormatInto(b->Text(), capacity + 1, pattern, args);
        if (result.fits) {
            if (result.needed != capacity)
                Reallocate(b, result.needed, result.needed);
            if (result.failed) {
                ZOR_TRACE();
                return false;
            }
            return true;
        }
        capacity = 2 * capacity + 32;
        Reallocate(b, capacity, 0);
    }
}

int64_t XZorString::FormatToBufferV(char16_t* buffer, std::size_t capacity, const char16_t* format,
                                    std::span<const FormatArg> args)
{
    if (!buffer && capacity != 0) {
        ZOR_TRACE();
        return -1;
    }
    const auto result = zor::platform::FormatInto(buffer, capacity, format ? format : u"", args);
    if (result.failed) {
        ZOR_TRACE();
        return -1;
    }
    return result.fits ? static_cast<int64_t>(result.needed) : -1;
}

void XZorString::Freeze(Builder& b, CZorPtr<IZorString>& out)
{
    out = std::move(b);
}

CZorPtr<IZorString> XZorString::Of(std::u16string_view text)
{
    Builder b;
    FromTextLength(b, text.data(), text.size());
    CZorPtr<IZorString> out;
    Freeze(b, out);
    return out;
}

CZorPtr<IZorString> XZorString::Of(const char16_t* text)
{
    Builder b;
    FromText(b, text);
    CZorPtr<IZorString> out;
    Freeze(b, out);
    return out;
}

CZorPtr<IZorString> XZorString::OfOrNull(const char16_t* text)
{
    return text ? Of(text) : nullptr;
}

void XZorString::FromMultiByteN(Builder& b, const char* bytes, uint64_t length)
{
    if (!bytes || length == 0 || bytes[0] == 0) {
        b = Allocate(0);
        return;
    }
    // The code-page conversions of other systems take 32-bit counts; callers
    // that need more are suspect.
    if (length > std::numeric_limits<uint32_t>::max())
        ZOR_TRACE();
    Builder fresh = Allocate(length);
    // One unit per byte, so the text's length is the byte count.
    zor::platform::AnsiToUtf16(bytes, length, fresh->Text());
    if (Traits::length(fresh->Text()) != length)
        ZOR_TRACE();
    b = std::move(fresh);
}

void XZorString::FromMultiByte(Builder& b, const char* bytes)
{
    FromMultiByteN(b, bytes, bytes ? std::strlen(bytes) : 0);
}
