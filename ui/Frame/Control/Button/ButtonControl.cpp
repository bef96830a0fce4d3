/*
 * Implements the button control over its window handle: text through the window text, check state
 * through the button check messages, and the kind from the type bits of the window style.
 */
#include "ui/Frame/Control/Button/ButtonControl.h"

#include "core/common/Object/Tracer.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"
#include "ui/Frame/Control/Text/TextControl.h"

namespace pui = zor::platform::ui;

void CZorUiButtonControl::GetText(CZorPtr<IZorString>& out) { XZorUiTextControl::ReadText(GetHwnd(), out); }

void CZorUiButtonControl::SetText(const char16_t* text) { pui::SetWindowTextW(GetHwnd(), text); }

int32_t CZorUiButtonControl::IsChecked()
{
    const pui::LRESULT state = pui::SendMessageW(GetHwnd(), pui::BM_GETCHECK, 0, 0);
    // An answer outside 0 to 2 is traced and reported as unchecked, so callers only ever see the
    // three ZorUiCheck states.
    if (state < ZorUiCheckUnchecked || state > ZorUiCheckIndeterminate) {
        ZOR_TRACE();
        return ZorUiCheckUnchecked;
    }
    return static_cast<int32_t>(state);
}

void CZorUiButtonControl::SetChecked(int32_t state)
{
    if (state < ZorUiCheckUnchecked || state > ZorUiCheckIndeterminate) {
        ZOR_TRACE();
        state = ZorUiCheckUnchecked;
    }
    // The state has been checked to be 0 to 2, so the cast to the message parameter cannot turn a
    // negative value into a huge one.
    pui::SendMessageW(GetHwnd(), pui::BM_SETCHECK, static_cast<pui::WPARAM>(state), 0);
}

int32_t CZorUiButtonControl::GetButtonKind()
{
    const auto style = static_cast<pui::DWORD>(pui::GetWindowLongPtrW(GetHwnd(), pui::GWL_STYLE));
    // Masking keeps only the button type bits, so other style flags set alongside do not change
    // the answer.
    switch (style & pui::BS_TYPEMASK) {
    case pui::BS_PUSHBUTTON:
    case pui::BS_DEFPUSHBUTTON:
        return ZorUiButtonKindPush;
    case pui::BS_RADIOBUTTON:
    case pui::BS_AUTORADIOBUTTON:
        return ZorUiButtonKindRadio;
    case pui::BS_CHECKBOX:
    case pui::BS_AUTOCHECKBOX:
    case pui::BS_3STATE:
    case pui::BS_AUTO3STATE:
        return ZorUiButtonKindCheckBox;
    default:
        // Group boxes, user buttons, owner-drawn and the unnamed types.
        ZOR_TRACE();
        return ZorUiButtonKindOther;
    }
}
