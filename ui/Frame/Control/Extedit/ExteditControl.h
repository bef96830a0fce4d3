// Multi-line rich-edit fields, as source editors use them: every edit field
// operation plus selections as ranges, reading a range and replacing the
// selection. Positions count a line break as one character.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"
#include "ui/Frame/Control/Edit/EditField.h"
#include "ui/Frame/Control/Text/TextControl.h"
#include "ui/Frame/Window/Frame.h"

#include <cstdint>

struct IZorUiExteditControl : IZorUiFrame {
    ZOR_INTERFACE(IZorUiExteditControl, IZorUiFrame, 0x4ee095e11b1e976d)

    virtual void GetText(CZorPtr<IZorString>& out) = 0;
    virtual void SetText(const char16_t* text) = 0;
    virtual void SetReadOnly(bool readOnly) = 0;
    virtual void SetTextLimit(uint64_t count) = 0;
    virtual bool GetInteger(int64_t* value) = 0;
    virtual void SetInteger(int64_t value) = 0;
    virtual bool GetReal(double* value) = 0;
    virtual int GetSelectionStart() = 0;
    // Selects start .. start + length and scrolls the caret into view; a
    // start or end outside 32 bits changes nothing (traced).
    virtual void SetSelection(int64_t start, int64_t length) = 0;
    // Length 0 for a caret; either out may be null.
    virtual void GetSelection(int64_t* start, int64_t* length) = 0;
    // The characters of start .. start + length that the text has; null for
    // a start or end outside 32 bits or a negative length (traced).
    virtual void GetTextRange(int64_t start, int64_t length, CZorPtr<IZorString>& out) = 0;
    // Replaces the selection as a user's edit would: it can be undone.
    virtual void ReplaceSelection(const char16_t* text) = 0;
    virtual void GetSelectedText(CZorPtr<IZorString>& out) = 0;
};

class CZorUiExteditControl final : public CZorUiEditField<IZorUiExteditControl> {
public:
    static constexpr uint64_t kClassId = 0x4f60cca88b256bce;

    using CZorUiEditField::CZorUiEditField;

    void SetSelection(int64_t start, int64_t length) override;
    void GetSelection(int64_t* start, int64_t* length) override;
    void GetTextRange(int64_t start, int64_t length, CZorPtr<IZorString>& out) override;
    void ReplaceSelection(const char16_t* text) override;
    void GetSelectedText(CZorPtr<IZorString>& out) override;
    uint64_t GetClassId() override { return kClassId; }

private:
    ~CZorUiExteditControl() override = default;
};

struct XZorUiExteditControl {
    // A new "RichEdit20W" child of the parent in the record's rectangle,
    // always multi-line, registered under the id. Null when the parent has no
    // window or the rectangle is missing (traced); a window the system would
    // not make is traced and the control made all the same.
    static void Create(const ZorUiTextControlParams& params, CZorPtr<IZorUiExteditControl>& out);
};
