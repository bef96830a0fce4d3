/*
 * Implements the core's message box handler on the window layer. Show checks the thread, FindOwner
 * picks the owning window and Style builds the box's flags, and the platform box's answer is then
 * mapped back to the core's answer values. Install registers Show with the core.
 */
#include "ui/Common/MessageBox/MessageBox.h"

#include "core/common/Object/Tracer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"
#include "ui/Frame/Window/Frame.h"
#include "ui/WinMain/WinMain.h"

namespace pui = zor::platform::ui;

namespace {

pui::HWND HandleOf(IZorBase* object)
{
    auto frame = CZorPtr<IZorUiWinFrame>::Query(object);
    return frame ? frame->GetHwnd() : nullptr;
}

} // namespace

pui::HWND XZorUiMessageBox::FindOwner(const ZorUiMessageBoxParams& params)
{
    pui::HWND owner = HandleOf(params.owner.Get());
    if (!owner) {
        CZorPtr<IZorUiWindow> main = ZorUiGetMainWindow();
        owner = HandleOf(main.Get());
    }
    if (!params.ownerLastActivePopup || !owner)
        return owner;
    // Each step moves to the owner's last active popup only while that popup is another window
    // owned directly by the current one. After kMaxPopupSteps moves, the walk stops, traced, at
    // the window it has reached.
    for (int step = 0; step < kMaxPopupSteps; ++step) {
        const pui::HWND popup = pui::GetLastActivePopup(owner);
        if (!popup || popup == owner || pui::GetWindow(popup, pui::GW_OWNER) != owner)
            return owner;
        owner = popup;
    }
    ZOR_TRACE();
    return owner;
}

pui::UINT XZorUiMessageBox::Style(const ZorUiMessageBoxParams& params)
{
    pui::UINT style = pui::MB_OK;
    // The core has already turned any other button value into OK.
    switch (params.buttons) {
    case ZorUiMbButtonsOkCancel:
        style = pui::MB_OKCANCEL;
        break;
    case ZorUiMbButtonsYesNo:
        style = pui::MB_YESNO;
        break;
    case ZorUiMbButtonsYesNoCancel:
        style = pui::MB_YESNOCANCEL;
        break;
    default:
        break;
    }
    switch (params.icon) {
    case ZorUiMbIconInformation:
        style |= pui::MB_ICONINFORMATION;
        break;
    case ZorUiMbIconWarning:
        style |= pui::MB_ICONWARNING;
        break;
    case ZorUiMbIconError:
        style |= pui::MB_ICONERROR;
        break;
    default:
        break;
    }
    // A default of 0 or 1 keeps the first button, and 4 or more picks the fourth.
    if (params.defaultButton == 2)
        style |= pui::MB_DEFBUTTON2;
    else if (params.defaultButton == 3)
        style |= pui::MB_DEFBUTTON3;
    else if (params.defaultButton >= 4)
        style |= pui::MB_DEFBUTTON4;
    return style;
}

int32_t XZorUiMessageBox::Show(const ZorUiMessageBoxParams& params)
{
    // Windows and their boxes belong to the UI thread.
    if (!pui::IsUiThread()) {
        ZOR_TRACE();
        return 0;
    }
    const pui::HWND owner = FindOwner(params);
    // Without an owner, the trace records it and the box is still shown, unowned.
    if (!owner)
        ZOR_TRACE();
    // A null text or caption is shown as empty.
    const char16_t* text = params.text ? params.text->GetText() : u"";
    const char16_t* caption = params.caption ? params.caption->GetText() : u"";
    // The core traces an answer outside the four.
    switch (pui::MessageBoxW(owner, text, caption, Style(params))) {
    case pui::IDCANCEL:
        return ZorUiMbAnswerCancel;
    case pui::IDOK:
        return ZorUiMbAnswerOk;
    case pui::IDYES:
        return ZorUiMbAnswerYes;
    case pui::IDNO:
        return ZorUiMbAnswerNo;
    // Any other answer, a failed box's included, maps to 0.
    default:
        return 0;
    }
}

ZorUiMessageBoxHandler XZorUiMessageBox::Install() { return ZorUiSetMessageBoxHandler(&XZorUiMessageBox::Show); }
