// What every edit field offers over its window, whatever its class: the
// edit control and the rich-edit control are both made of it.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"
#include "platform/ui/Types.h"
#include "ui/Frame/Control/Text/TextControl.h"
#include "ui/Frame/Control/WinControl.h"

#include <cstdint>
#include <string_view>

struct XZorUiEditField {
    static void SetText(zor::platform::ui::HWND field, const char16_t* text);
    static void SetReadOnly(zor::platform::ui::HWND field, bool readOnly);
    static void SetTextLimit(zor::platform::ui::HWND field, uint64_t count);
    static bool GetInteger(zor::platform::ui::HWND field, int64_t* value);
    static void SetInteger(zor::platform::ui::HWND field, int64_t value);
    static bool GetReal(zor::platform::ui::HWND field, double* value);
    static int GetSelectionStart(zor::platform::ui::HWND field);

    // A text read as a C scanner reads one number from its start: leading
    // white space skipped, the first unit that cannot continue the number
    // ends it. False (and 0) when no number starts the text. The C locale's
    // rules hold whatever the process's locale: "." is the decimal point.
    static bool ScanInteger(std::u16string_view text, int64_t& value);
    static bool ScanReal(std::u16string_view text, double& value);

    // A new child of the record's parent window in the record's rectangle,
    // with its text (or none) and control id; null when the system made none.
    static zor::platform::ui::HWND MakeWindow(const ZorUiTextControlParams& params, zor::platform::ui::HWND parent,
                                               const char16_t* className, zor::platform::ui::DWORD style);
    // Registers a control made by MakeWindow under the record's id; its text
    // went in with the window.
    static void RegisterMade(const ZorUiTextControlParams& params, IZorUiFrame* control, zor::platform::ui::HWND field);
};

// A control class names its own frame interface, which declares the edit
// operations, so that these fill its slots.
template <class FrameInterface>
class CZorUiEditField : public CZorUiWinControl<FrameInterface> {
public:
    using CZorUiWinControl<FrameInterface>::CZorUiWinControl;

    void GetText(CZorPtr<IZorString>& out) override { XZorUiTextControl::ReadText(this->GetHwnd(), out); }
    void SetText(const char16_t* text) override { XZorUiEditField::SetText(this->GetHwnd(), text); }
    void SetReadOnly(bool readOnly) override { XZorUiEditField::SetReadOnly(this->GetHwnd(), readOnly); }
    void SetTextLimit(uint64_t count) override { XZorUiEditField::SetTextLimit(this->GetHwnd(), count); }
    bool GetInteger(int64_t* value) override { return XZorUiEditField::GetInteger(this->GetHwnd(), value); }
    void SetInteger(int64_t value) override { XZorUiEditField::SetInteger(this->GetHwnd(), value); }
    bool GetReal(double* value) override { return XZorUiEditField::GetReal(this->GetHwnd(), value); }
    int GetSelectionStart() override { return XZorUiEditField::GetSelectionStart(this->GetHwnd()); }

protected:
    ~CZorUiEditField() override = default;
};
