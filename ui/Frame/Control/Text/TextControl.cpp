/*
 * Wraps an existing dialog item as a text control. ZorUiAttachTextControl first finds the item
 * through FindItem, then wraps its window handle. Register then adds the control to the parent's
 * registry and applies any initial text. ReadText backs GetText here and is shared with other
 * controls; it asks the window for its length before reading, so the string is sized once.
 */
#include "ui/Frame/Control/Text/TextControl.h"

#include "core/common/Object/Tracer.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "ui/Frame/Window/Window.h"

#include <cstdint>

namespace pui = zor::platform::ui;

void XZorUiTextControl::ReadText(pui::HWND window, CZorPtr<IZorString>& out)
{
    // A negative answer is traced and, like zero, gives an empty string without reading the
    // window.
    const auto length = static_cast<int64_t>(pui::SendMessageW(window, pui::WM_GETTEXTLENGTH, 0, 0));
    CZorPtr<CZorString> builder;
    if (length <= 0) {
        if (length < 0)
            ZOR_TRACE();
        XZorString::New(builder);
        XZorString::Freeze(builder, out);
        return;
    }
    XZorString::NewSized(builder, static_cast<uint64_t>(length));
    char16_t* units = builder->Text();
    // The buffer holds length units, and the count passed adds one unit for the terminating zero;
    // for example, a length of 10 passes 11.
    const int read = pui::GetWindowTextW(window, units, static_cast<int>(length) + 1);
    // The reported length is only an upper bound.
    if (read < length) {
        // Rebuilt from the units up to the first zero: a reported 10 with 7 read gives a 7-unit
        // string rather than one padded with zeros.
        CZorPtr<CZorString> exact;
        XZorString::FromText(exact, units);
        builder = std::move(exact);
    }
    XZorString::Freeze(builder, out);
}

bool XZorUiTextControl::FindItem(const ZorUiTextControlParams& params, pui::HWND& item)
{
    item = nullptr;
    const pui::HWND parent = XZorUiWinControl::ParentWindow(params.parent.Get());
    if (!parent) {
        ZOR_TRACE();
        return false;
    }
    item = pui::GetDlgItem(parent, params.controlId);
    if (!item) {
        ZOR_TRACE();
        return false;
    }
    return true;
}

void XZorUiTextControl::Register(const ZorUiTextControlParams& params, IZorUiFrame* control, pui::HWND item)
{
    // The id is widened through int64 so a negative id sign-extends: -1 becomes 0xFFFFFFFFFFFFFFFF
    // as the registry key.
    if (auto container = CZorPtr<IZorUiWinContainer>::Query(params.parent))
        container->AddControl(static_cast<uint64_t>(static_cast<int64_t>(params.controlId)), control);
    else
        ZOR_TRACE();
    if (params.text)
        pui::SetWindowTextW(item, params.text->GetText());
}

void CZorUiTextControl::GetText(CZorPtr<IZorString>& out) { XZorUiTextControl::ReadText(GetHwnd(), out); }

void CZorUiTextControl::SetText(const char16_t* text) { pui::SetWindowTextW(GetHwnd(), text); }

void ZorUiAttachTextControl(const ZorUiTextControlParams& params, CZorPtr<IZorUiTextControl>& out)
{
    // Reset first, so every failed lookup leaves out null.
    out.Reset();
    pui::HWND item = nullptr;
    if (!XZorUiTextControl::FindItem(params, item))
        return;
    auto control = ZorNew<CZorUiTextControl>(item);
    // The control is registered and given its text before it is handed out.
    XZorUiTextControl::Register(params, control.Get(), item);
    out = std::move(control);
}
