// Static texts (and any dialog item used only for its text) as controls, the
// record from which text and edit controls are made, and the text reading
// that text, edit and button controls share.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"
#include "platform/ui/Types.h"
#include "ui/Frame/Control/WinControl.h"
#include "ui/Geometry/Rectangle.h"

#include <cstdint>

struct IZorUiTextControl : IZorUiFrame {
    ZOR_INTERFACE(IZorUiTextControl, IZorUiFrame, 0x5213dcafdcb8dd7d)

    virtual void GetText(CZorPtr<IZorString>& out) = 0;
    virtual void SetText(const char16_t* text) = 0;
};

// What text and edit controls are made from.
struct ZorUiTextControlParams {
    // The window holding the control: asked for its handle and its control
    // registry.
    CZorPtr<IZorBase> parent;
    // Only a new edit window needs it (left, top, width, height).
    CZorPtr<IZorUiRectangle> rectangle;
    // Null leaves the text as it is (a new edit starts empty).
    CZorPtr<IZorString> text;
    int32_t controlId = 0;
    bool multiLine = false;
    bool readOnly = false;
    bool border = false;
    bool verticalScroll = false;
    bool horizontalScroll = false;
};

class CZorUiTextControl final : public CZorUiWinControl<IZorUiTextControl> {
public:
    static constexpr uint64_t kClassId = 0x1ee6b55b0e373147;

    using CZorUiWinControl::CZorUiWinControl;

    void GetText(CZorPtr<IZorString>& out) override;
    void SetText(const char16_t* text) override;
    uint64_t GetClassId() override { return kClassId; }

private:
    ~CZorUiTextControl() override = default;
};

// Null when the parent has no window or no item of the id (traced).
void ZorUiAttachTextControl(const ZorUiTextControlParams& params, CZorPtr<IZorUiTextControl>& out);

struct XZorUiTextControl {
    // The window's whole text, never with trailing zero units; empty for no
    // window.
    static void ReadText(zor::platform::ui::HWND window, CZorPtr<IZorString>& out);
    // The parent's window and its dialog item of the control id; false (traced)
    // when either is missing.
    static bool FindItem(const ZorUiTextControlParams& params, zor::platform::ui::HWND& item);
    // Registers the control under its id in the parent's registry and sets the
    // record's text on it when there is one.
    static void Register(const ZorUiTextControlParams& params, IZorUiFrame* control, zor::platform::ui::HWND item);
};
