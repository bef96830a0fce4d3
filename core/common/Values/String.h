// Immutable UTF-16 strings (CZorString behind IZorString), built in place by
// the XZorString functions on a builder and handed over by Freeze, and the
// modifiable CZorStringV for the few places that edit text in place.
//
// A builder is a CZorPtr<CZorString> holding the only reference to a string
// under construction; it belongs to one function at a time. Releasing it
// discards the text, Freeze hands it over and leaves the builder null.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"
#include "platform/Text/Format.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct IZorString : IZorBase {
    ZOR_INTERFACE(IZorString, IZorBase, 0xe4876e73)

    // Zero-terminated, valid while the string lives.
    virtual const char16_t* GetText() = 0;
    // Units, terminator not counted.
    virtual uint64_t GetLength() = 0;
};

struct IZorStringV : IZorString {
    ZOR_INTERFACE(IZorStringV, IZorString, 0xffad1c5a)

    virtual char16_t* GetWritableText() = 0;
    // New units are zero. Returns the text, which may have moved.
    virtual char16_t* Resize(uint64_t length) = 0;
    // Replaces count units at position by textLength units of text (zero
    // units for a null text). A range reaching past the end is traced and
    // cut to the end. Returns the text, or null when growing failed.
    virtual char16_t* Replace(uint64_t position, uint64_t count, const char16_t* text, uint64_t textLength) = 0;
};

// One block holds the object, its length and its text, so a string costs a
// single allocation; the builder functions replace the block as the text
// changes size.
class CZorString final : public CZorBaseImpl<CZorObject, IZorString, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = 0x893e3e00;

    const char16_t* GetText() override { return Text(); }
    uint64_t GetLength() override { return length_; }
    uint64_t GetClassId() override { return kClassId; }
    // Other strings by their UTF-16 bytes in memory order, then by length;
    // other classes by class id.
    int64_t Compare(IZorClassId* other) override;
    uint64_t Hash() override;
    CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;

    // For the builder's owner, who fills what NewSized left open.
    char16_t* Text() noexcept { return reinterpret_cast<char16_t*>(this + 1); }

    // The stored body's loader: the stored length is read and not used; the
    // stream's own string (with its own length) becomes the object.
    static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

    // Reads a bounded number of words however long the text is, so hashing
    // stays cheap for long strings.
    static uint64_t HashUnits(const char16_t* text, uint64_t length) noexcept;

    // The text lives right behind the object, in the same block.
    struct TextUnits {
        uint64_t count;
    };
    static void* operator new(std::size_t size, TextUnits units);
    static void operator delete(void* block, TextUnits) noexcept;
    static void operator delete(void* block) noexcept;

private:
    friend struct XZorString;

    explicit CZorString(uint64_t length) noexcept : length_(length) { Text()[length] = 0; }
    ~CZorString() override = default;

    uint64_t length_;
};

// Written like a plain string but under its own class id, for which no
// registry has a loader. Compare and Hash are the traced defaults.
class CZorStringV final : public CZorBaseImpl<CZorObject, IZorStringV, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = 0x844d4837;

    CZorStringV() = default;

    const char16_t* GetText() override { return text_.c_str(); }
    uint64_t GetLength() override { return text_.size(); }
    char16_t* GetWritableText() override { return text_.data(); }
    char16_t* Resize(uint64_t length) override;
    char16_t* Replace(uint64_t position, uint64_t count, const char16_t* text, uint64_t textLength) override;
    uint64_t GetClassId() override { return kClassId; }
    CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;

private:
    ~CZorStringV() override = default;

    std::u16string text_;
};

// The builder functions. Except the creating ones (New, FromText,
// FromTextLength, NewSized, FromMultiByte, FromMultiByteN) they expect an
// existing builder; a null one is traced and taken as empty. A text argument
// may point into the builder's own text, except for the Format arguments.
struct XZorString {
    using Builder = CZorPtr<CZorString>;
    using FormatArg = zor::platform::FormatArg;

    static void New(Builder& b);
    // Null gives an empty builder.
    static void FromText(Builder& b, const char16_t* text);
    // Exactly length units, zero units included.
    static void FromTextLength(Builder& b, const char16_t* text, uint64_t length);
    // The units are left for the caller to fill; the terminator is set.
    static void NewSized(Builder& b, uint64_t length);
    // A missing builder is created empty.
    static void Clear(Builder& b);
    // Null gives the empty text.
    static void Assign(Builder& b, const char16_t* text);
    // Null appends nothing.
    static void Append(Builder& b, const char16_t* text);
    static void AppendLength(Builder& b, const char16_t* text, uint64_t length);
    // The unit at position unless it is the zero unit; null is traced.
    static void AppendNonNull(Builder& b, const char16_t* position);
    // "%I64u", or zero-padded to width units when width is not 0.
    static void AppendUnsigned(Builder& b, uint64_t value, uint32_t width);
    // "%.*f", then, unless keep or decimals is 0, trailing zeros and a
    // trailing point cut: 2.0 with 3 decimals gives "2".
    static void AppendReal(Builder& b, double value, int decimals, bool keep);

    // Replaces the text by the formatted result. A null format gives the
    // empty text. False, with a trace line, when an argument does not suit
    // its directive; the text then shows the directive as written.
    template <class... Args>
    static bool Format(Builder& b, const char16_t* format, const Args&... args)
    {
        const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
        return FormatV(b, format, list);
    }
    static bool FormatV(Builder& b, const char16_t* format, std::span<const FormatArg> args);

    // Formats into capacity units of a caller's array. Returns the units
    // written, or -1 when the result and its terminator did not fit (the
    // array then holds the first capacity - 1 units and a terminator) or
    // formatting failed (traced).
    template <class... Args>
    static int64_t FormatToBuffer(char16_t* buffer, std::size_t capacity, const char16_t* format,
                                  const Args&... args)
    {
        const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
        return FormatToBufferV(buffer, capacity, format, list);
    }
    static int64_t FormatToBufferV(char16_t* buffer, std::size_t capacity, const char16_t* format,
                                   std::span<const FormatArg> args);

    // out receives the builder's reference; b becomes null. A null builder
    // gives null.
    static void Freeze(Builder& b, CZorPtr<IZorString>& out);

    // A finished string in one step, for callers that only need a string
    // object of a known text: exactly the units of the view, zero units
    // included.
    static CZorPtr<IZorString> Of(std::u16string_view text);
    // Up to the first zero unit; null gives the empty text.
    static CZorPtr<IZorString> Of(const char16_t* text);
    // The same, except that null stays null: for callers whose "no text"
    // differs from the empty text.
    static CZorPtr<IZorString> OfOrNull(const char16_t* text);

    // The ANSI code-page text of length bytes. Null bytes or a first byte of
    // zero give an empty builder.
    static void FromMultiByteN(Builder& b, const char* bytes, uint64_t length);
    // The same for zero-terminated bytes.
    static void FromMultiByte(Builder& b, const char* bytes);

    // The text of any string, or the empty text for null.
    static std::u16string_view View(IZorString* string)
    {
        return string ? std::u16string_view(string->GetText(), string->GetLength()) : std::u16string_view();
    }
    template <class S>
    static std::u16string_view View(const CZorPtr<S>& string)
    {
        return View(static_cast<IZorString*>(string.Get()));
    }

private:
    static Builder Allocate(uint64_t length);
    static void Require(Builder& b);
    // Keeps the first min(keep, length) units of the old text.
    static void Reallocate(Builder& b, uint64_t length, uint64_t keep);
};
