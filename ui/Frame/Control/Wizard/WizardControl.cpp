/*
 * Drives a property sheet's wizard buttons for one page. It mirrors them in a shared integer
 * block: element 0 holds the shown button bits and element 1 the enabled ones. Enabling updates
 * element 1 and posts the resulting flags. Showing sends a show message and updates element 0. The
 * SetButtons family writes both elements, posts the enabled flags, then shows exactly the chosen
 * ones among Back, Next and Finish. Without a block, enabling does nothing, but show messages and
 * button presses still reach the sheet.
 */
#include "ui/Frame/Control/Wizard/WizardControl.h"

#include "core/common/Object/Tracer.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/PropertySheet.h"

namespace pui = zor::platform::ui;

namespace {

// The sheet's flag of each button bit.
pui::LPARAM SheetFlag(int64_t bit)
{
    switch (bit) {
    case ZorUiWizardBack:
        return pui::PSWIZB_BACK;
    case ZorUiWizardNext:
        return pui::PSWIZB_NEXT;
    case ZorUiWizardFinish:
        return pui::PSWIZB_FINISH;
    default:
        // Cancel, and any bit not listed, maps to the sheet's Cancel flag.
        return pui::PSWIZB_CANCEL;
    }
}

constexpr int64_t kBackNextFinish = ZorUiWizardBack | ZorUiWizardNext | ZorUiWizardFinish;

} // namespace

CZorUiWizardControl::CZorUiWizardControl(pui::HWND sheet, pui::HWND page, IZorBlockIntegerM* buttons)
    : CZorUiWinControl(sheet), page_(page), buttons_(buttons)
{
}

void CZorUiWizardControl::PressNext()
{
    // The control's own handle is the sheet, so the press goes to the sheet and not to the page.
    pui::SendMessageW(GetHwnd(), pui::PSM_PRESSBUTTON, pui::PSBTN_NEXT, 0);
}

void CZorUiWizardControl::PressCancel()
{
    pui::SendMessageW(GetHwnd(), pui::PSM_PRESSBUTTON, pui::PSBTN_CANCEL, 0);
}

void CZorUiWizardControl::SetEnabled(int64_t bit, bool enable)
{
    if (!buttons_)
        return;
    // Example: with enabled 6 (Back and Next), disabling Next (4) stores 2. Enabling Finish (8)
    // instead would store 14.
    const int64_t enabled = buttons_->Get(1);
    buttons_->Set(1, enable ? (enabled | bit) : (enabled & ~bit));
    ApplyEnabled();
}

void CZorUiWizardControl::ApplyEnabled()
{
    if (!buttons_)
        return;
    const int64_t shown = buttons_->Get(0);
    const int64_t enabled = buttons_->Get(1);
    // Cancel's bit sets no flag here. The flags replace the sheet's whole set, so every button not
    // named ends up disabled.
    pui::LPARAM flags = 0;
    if (enabled & ZorUiWizardBack)
        flags |= pui::PSWIZB_BACK;
    if (enabled & ZorUiWizardNext)
        flags |= pui::PSWIZB_NEXT;
    // A hidden Finish is left alone.
    if (shown & ZorUiWizardFinish)
        flags |= (enabled & ZorUiWizardFinish) ? pui::PSWIZB_FINISH : pui::PSWIZB_DISABLEDFINISH;
    // Posted, not sent, so the sheet applies the flags after the message being handled now.
    pui::PostMessageW(GetHwnd(), pui::PSM_SETWIZBUTTONS, 0, flags);
}

void CZorUiWizardControl::ShowOne(int64_t bit, bool show)
{
    const pui::LPARAM flag = SheetFlag(bit);
    // wParam names the buttons to show and lParam the buttons affected, so wParam 0 hides just
    // this one button.
    pui::SendMessageW(GetHwnd(), pui::PSM_SHOWWIZBUTTONS, show ? static_cast<pui::WPARAM>(flag) : 0, flag);
    if (!buttons_)
        return;
    const int64_t shown = buttons_->Get(0);
    buttons_->Set(0, show ? (shown | bit) : (shown & ~bit));
}

void CZorUiWizardControl::ShowAmongBackNextFinish(int64_t shown)
{
    pui::WPARAM flags = 0;
    // Example: shown 10 (Back and Finish) shows Back and Finish. Next is also named in the mask,
    // so it is hidden. Cancel is outside the mask and keeps its state.
    for (const int64_t bit : {ZorUiWizardBack, ZorUiWizardNext, ZorUiWizardFinish})
        if (shown & bit)
            flags |= static_cast<pui::WPARAM>(SheetFlag(bit));
    pui::SendMessageW(GetHwnd(), pui::PSM_SHOWWIZBUTTONS, flags,
                      pui::PSWIZB_BACK | pui::PSWIZB_NEXT | pui::PSWIZB_FINISH);
}

void CZorUiWizardControl::SetButtons(int64_t shown, int64_t disabled)
{
    if (buttons_) {
        buttons_->Set(0, shown);
        // Enabled is shown minus disabled. For example, shown 7 with disabled 4 stores enabled 3.
        buttons_->Set(1, shown & ~disabled);
    }
    ApplyEnabled();
    ShowAmongBackNextFinish(shown);
}

void CZorUiWizardControl::SetBoth(int64_t buttons)
{
    if (buttons_) {
        buttons_->Set(0, buttons);
        buttons_->Set(1, buttons);
    }
    ApplyEnabled();
    // Cancel is masked off the show call, so its visibility on the sheet stays as it was, even
    // though the block records it.
    ShowAmongBackNextFinish(buttons & kBackNextFinish);
}

void CZorUiWizardControl::SetButtonsNextCancel()
{
    SetBoth(ZorUiWizardNext | ZorUiWizardCancel);
}

void CZorUiWizardControl::SetButtonsBackNextCancel()
{
    SetBoth(ZorUiWizardBack | ZorUiWizardNext | ZorUiWizardCancel);
}

void CZorUiWizardControl::SetButtonsFinishOnly()
{
    SetBoth(ZorUiWizardFinish);
    ShowBack(false);
    // Cancel lies outside SetBoth's show mask, so only this call hides it on the sheet and clears
    // it from the shown bits.
    ShowCancel(false);
}
