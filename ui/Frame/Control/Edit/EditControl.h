// Edit fields as controls: made as new "Edit" children or wrapped from a
// dialog's items.
#pragma once

#include "core/common/Object/Ptr.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"
#include "ui/Frame/Control/Text/TextControl.h"
#include "ui/Frame/Control/WinControl.h"

#include <cstdint>

class CZorUiEditControl final : public CZorUiWinControl<IZorUiEditControl> {
public:
    static constexpr uint64_t kClassId = 0x1edf69c3131ce3e7;

    using CZorUiWinControl::CZorUiWinControl;

    void GetText(CZorPtr<IZorString>& out) override;
    void SetText(const char16_t* text) override;
    void SetReadOnly(bool readOnly) override;
    void SetTextLimit(uint64_t count) override;
    bool GetInteger(int64_t* value) override;
    void SetInteger(int64_t value) override;
    bool GetReal(double* value) override;
    int GetSelectionStart() override;
    void SetSelection(int start, int length) override;
    uint64_t GetClassId() override { return kClassId; }

    // A text read as a C scanner reads one number from its start: leading
    // white space skipped, the first unit that cannot continue the number
    // ends it. False (and 0) when no number starts the text.
    static bool ScanInteger(std::u16string_view text, int64_t& value);
    static bool ScanReal(std::u16string_view text, double& value);

private:
    ~CZorUiEditControl() override = default;
};

struct XZorUiEditControl {
    // A new "Edit" child of the parent in the record's rectangle, registered
    // under the id. Null when the parent has no window or the rectangle is
    // missing (traced).
    static void Create(const ZorUiTextControlParams& params, CZorPtr<IZorUiEditControl>& out);
    // The parent's dialog item of the id, registered, its text set when the
    // record has one and its read-only state always set from the record.
    static void Attach(const ZorUiTextControlParams& params, CZorPtr<IZorUiEditControl>& out);
};
