// The framework's way to the clipboard: a writer that opens and empties it
// and puts text or bytes of a format on it, a reader that takes them off, and
// the object the UI session holds for as long as the program owns the
// clipboard. Both open the clipboard with the main window as owner and hold
// it open until closed or released, so callers make, use and drop them within
// one command. UI thread only.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Values/Buffers/BufferV.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/String.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// The system's text formats: 8-bit text, and UTF-16 text with its zero unit.
inline constexpr uint64_t ZorUiClipboardText = 1;
inline constexpr uint64_t ZorUiClipboardUnicodeText = 13;

// Stands for the 8-bit text format instead of a registered name.
inline constexpr char16_t ZorUiClipboardTextName[] = u"ZOR_CF_TEXT";
// The name of the explorer's node-subtree format.
inline constexpr char16_t ZorUiExplorerClipboardFormatName[] = u"ZOREXP8A667ADR745B5ZE4";

struct IZorUiClipboardWrite : IZorBase {
    ZOR_INTERFACE(IZorUiClipboardWrite, IZorBase, 0x5ca850600dc35c9e)

    // Null counts as the empty text; the zero unit is always put with it.
    virtual bool SetText(const char16_t* text) = 0;
    // The UI session holds the object (null drops the one held) until the
    // program no longer owns the clipboard.
    virtual bool SetHeldObject(IZorBase* object) = 0;
    // format answers IZorInteger; data addresses count bytes.
    virtual bool SetData(IZorBase* format, const void* data, uint64_t count) = 0;
    virtual void Close() = 0;
};

struct IZorUiClipboardRead : IZorBase {
    ZOR_INTERFACE(IZorUiClipboardRead, IZorBase, 0xd7560febf57e5ffa)

    // The text up to its first zero unit; out may be null to ask only
    // whether there is text. False for no text or an empty block.
    virtual bool GetText(CZorPtr<IZorString>* out) = 0;
    // The session's held object; works whether the clipboard is open or not.
    virtual bool GetHeldObject(CZorPtr<IZorBase>* out) = 0;
    // A copy of the format's whole block; false, out empty, when the format
    // is not on the clipboard or its block is empty.
    virtual bool GetData(IZorBase* format, CZorPtr<IZorBuffer>* out) = 0;
    virtual void Close() = 0;
};

// Opens and empties the clipboard on creation; every operation answers false
// when the clipboard could not be opened (another opener holds it).
class CZorUiClipboardWrite final : public CZorBaseImpl<CZorObject, IZorUiClipboardWrite> {
public:
    static constexpr uint64_t kClassId = 0x600662ab17d4c325;

    CZorUiClipboardWrite();

    uint64_t GetClassId() override { return kClassId; }
    bool SetText(const char16_t* text) override;
    bool SetHeldObject(IZorBase* object) override;
    bool SetData(IZorBase* format, const void* data, uint64_t count) override;
    void Close() override;

private:
    ~CZorUiClipboardWrite() override;

    bool opened_ = false;
};

// Opens the clipboard on creation without emptying it.
class CZorUiClipboardRead final : public CZorBaseImpl<CZorObject, IZorUiClipboardRead> {
public:
    static constexpr uint64_t kClassId = 0xb21fa61f4bb9809f;

    CZorUiClipboardRead();

    uint64_t GetClassId() override { return kClassId; }
    bool GetText(CZorPtr<IZorString>* out) override;
    bool GetHeldObject(CZorPtr<IZorBase>* out) override;
    bool GetData(IZorBase* format, CZorPtr<IZorBuffer>* out) override;
    void Close() override;

private:
    ~CZorUiClipboardRead() override;

    bool opened_ = false;
};

void ZorUiCreateClipboardWriter(CZorPtr<IZorUiClipboardWrite>& out);
void ZorUiCreateClipboardReader(CZorPtr<IZorUiClipboardRead>& out);

// The format number of a name, the same for the same name each time; the
// text name stands for the 8-bit text format and is not registered. Null when
// the system refuses the name.
void ZorUiRegisterClipboardFormat(const char16_t* name, CZorPtr<IZorInteger>& out);
// The explorer's node-subtree format.
void ZorUiRegisterExplorerClipboardFormat(CZorPtr<IZorInteger>& out);

// The text of a Unicode text block: its units up to the first zero unit, all
// of them when there is none; an odd last byte is no unit.
std::u16string ZorUiClipboardTextOfBlock(std::span<const std::byte> block);
