/*
 * Makes panels, child dialogs built from a template. Create resolves the template, makes the panel
 * object and its procedure, registers the panel with the parent's container, hands the procedure
 * over as pending while the dialog is created, then sets the window's control id, places it and
 * shows it. SetFont walks every descendant window, letting a registered control set its own font
 * and sending WM_SETFONT to the rest.
 */
#include "ui/Frame/Control/Panel/PanelControl.h"

#include "core/common/Object/Tracer.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "ui/Font/FontInterfaces.h"
#include "ui/Frame/Window/FrameOperations.h"
#include "ui/Frame/Window/WinProcedure.h"
#include "ui/Frame/Window/WindowProc.h"
#include "ui/Geometry/Rectangle.h"
#include "ui/WinMain/WinMain.h"

#include <vector>

namespace pui = zor::platform::ui;

namespace {

// EnumChildWindows also visits nested children, so the list holds every window below the panel;
// the callback returns TRUE to keep the walk going.
std::vector<pui::HWND> Descendants(pui::HWND window)
{
    std::vector<pui::HWND> all;
    pui::EnumChildWindows(
        window,
        [](pui::HWND child, pui::LPARAM list) {
            reinterpret_cast<std::vector<pui::HWND>*>(list)->push_back(child);
            return pui::TRUE;
        },
        reinterpret_cast<pui::LPARAM>(&all));
    return all;
}

} // namespace

void CZorUiPanelControl::GetRectangle(CZorPtr<IZorUiRectangle>& out)
{
    XZorUiFrameOperations::GetRectangle(GetHwnd(), true, out);
}

void CZorUiPanelControl::SetFont(IZorUiFont* font)
{
    if (!font)
        return;
    // The panel's own font is set first; a font without IZorUiWinFont stops before any child is
    // touched.
    CZorUiWindow::SetFont(font);
    auto winFont = CZorPtr<IZorUiWinFont>::Query(font);
    if (!winFont) {
        ZOR_TRACE();
        return;
    }
    for (const pui::HWND child : Descendants(GetHwnd())) {
        // The dialog id, sign-extended, is the key under which the registry holds the control.
        const auto id = static_cast<uint64_t>(static_cast<int64_t>(pui::GetDlgCtrlID(child)));
        CZorPtr<IZorUiFrame> control;
        CZorUiWindow::GetControl(id, control);
        // A control of a nested window may share the id of one of ours.
        auto frame = CZorPtr<IZorUiWinFrame>::Query(control);
        if (frame && frame->GetHwnd() == child)
            control->SetFont(font);
        else
            pui::SendMessageW(child, pui::WM_SETFONT, reinterpret_cast<pui::WPARAM>(winFont->GetHandle()), pui::TRUE);
    }
}

void CZorUiPanelControl::SetMenu(uint64_t menuId)
{
    // A panel has no menu bar.
    ZOR_TRACE();
    CZorUiWindow::SetMenu(menuId);
}

void XZorUiPanelControl::Create(ZorUiPanelRecord& record, CZorPtr<IZorUiPanelControl>& out)
{
    // The callback's answer is kept in the record; a template id still 0 is traced and creation
    // goes on.
    if (record.templateId == 0 && record.callback)
        record.templateId = record.callback->GetTemplateId();
    if (record.templateId == 0)
        ZOR_TRACE();
    CZorPtr<IZorUiWinSession> session = ZorUiGetWinSession();
    pui::HWND parent = nullptr;
    if (auto frame = CZorPtr<IZorUiWinFrame>::Query(record.parent))
        parent = frame->GetHwnd();
    auto parentWindow = CZorPtr<IZorUiWindow>::Query(record.parent);
    auto panel = ZorNew<CZorUiPanelControl>(parentWindow.Get());
    out.Assign(static_cast<IZorUiPanelControl*>(panel.Get()));
    auto procedure = ZorNew<CZorUiWinProcedure>(panel->AsWindow(), record.callback.Get(), false);
    if (record.controlId != 0) {
        if (auto container = CZorPtr<IZorUiWinContainer>::Query(record.parent))
            container->AddControl(record.controlId, panel->AsWindow());
        else
            ZOR_TRACE();
    }
    // The procedure stays pending only for the CreateDialogParamW call and is cleared whether or
    // not a window was made.
    ZorUiSetPendingProcedure(procedure.Get());
    pui::CreateDialogParamW(session ? session->GetInstance() : nullptr,
                            pui::MAKEINTRESOURCEW(static_cast<uint16_t>(record.templateId & 0xFFFF)), parent,
                            &ZorUiDialogProc, 0);
    ZorUiClearPendingProcedure();
    const pui::HWND window = panel->GetHwnd();
    // The window is read back from the panel rather than from CreateDialogParamW's return; null
    // ends here, unplaced and unshown.
    if (!window)
        return;
    if (record.controlId != 0)
        pui::SetWindowLongPtrW(window, pui::GWLP_ID, static_cast<pui::LONG_PTR>(record.controlId));
    // Example: position (10, 20) and size (100, 50) give the rectangle (10, 20, 110, 70).
    if (record.position && record.size) {
        const int64_t left = record.position->GetX();
        const int64_t top = record.position->GetY();
        auto rectangle =
            CZorUiRectangle::New(left, top, left + record.size->GetX(), top + record.size->GetY());
        panel->Move(rectangle.Get());
    } else if (record.position) {
        panel->SetPosition(record.position.Get());
    } else if (record.size) {
        panel->SetSize(record.size.Get());
    }
    pui::ShowWindow(window, pui::SW_SHOWNORMAL);
}
