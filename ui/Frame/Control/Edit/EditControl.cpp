/*
 * Makes new plain edit fields and wraps existing ones. Create builds the window style from the
 * record's flags, makes an "Edit" child through XZorUiEditField::MakeWindow and registers it with
 * RegisterMade, which drops the record's text because the window was made with it. Attach finds a
 * dialog item, registers it with the record as given, then applies the read-only flag.
 */
#include "ui/Frame/Control/Edit/EditControl.h"

#include "core/common/Object/Tracer.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"

namespace pui = zor::platform::ui;

void CZorUiEditControl::SetSelection(int start, int length)
{
    // The end is summed in 64 bits, so start + length cannot overflow int before the cast; start
    // 5, length 3 selects 5 .. 8.
    pui::SendMessageW(GetHwnd(), pui::EM_SETSEL, static_cast<pui::WPARAM>(start),
                      static_cast<pui::LPARAM>(static_cast<int64_t>(start) + length));
    // Setting the selection alone does not scroll, so the caret is then brought into view.
    pui::SendMessageW(GetHwnd(), pui::EM_SCROLLCARET, 0, 0);
}

void XZorUiEditControl::Create(const ZorUiTextControlParams& params, CZorPtr<IZorUiEditControl>& out)
{
    // Cleared first so every early return leaves the caller with null.
    out.Reset();
    const pui::HWND parent = XZorUiWinControl::ParentWindow(params.parent.Get());
    if (!parent || !params.rectangle) {
        ZOR_TRACE();
        return;
    }
    pui::DWORD style = pui::WS_CHILD | pui::WS_VISIBLE;
    if (params.multiLine)
        style |= pui::ES_MULTILINE;
    if (params.readOnly)
        style |= pui::ES_READONLY;
    if (params.border)
        style |= pui::WS_BORDER;
    if (params.verticalScroll)
        style |= pui::WS_VSCROLL;
    if (params.horizontalScroll)
        style |= pui::WS_HSCROLL | pui::ES_AUTOHSCROLL;
    const pui::HWND edit = XZorUiEditField::MakeWindow(params, parent, u"Edit", style);
    if (!edit) {
        ZOR_TRACE();
        return;
    }
    auto control = ZorNew<CZorUiEditControl>(edit);
    XZorUiEditField::RegisterMade(params, control.Get(), edit);
    out = std::move(control);
}

void XZorUiEditControl::Attach(const ZorUiTextControlParams& params, CZorPtr<IZorUiEditControl>& out)
{
    out.Reset();
    pui::HWND item = nullptr;
    if (!XZorUiTextControl::FindItem(params, item))
        return;
    auto control = ZorNew<CZorUiEditControl>(item);
    XZorUiTextControl::Register(params, control.Get(), item);
    // In Create, ES_READONLY goes into the style; here it is set after registering, so a false
    // flag also clears read-only from the template.
    control->SetReadOnly(params.readOnly);
    out = std::move(control);
}
