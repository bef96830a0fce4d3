/*
 * Runs modal dialogs. RunModalDialog marks the dialog modal, disables its owner's top-level window
 * through DisabledOwner and shows the dialog. It then hands the dialog to the modalDialog hook and
 * runs RunModalLoop until the dialog's extension reports it ended. Inside the loop, DialogKey
 * takes Enter, Escape and Tab before translation and dispatch. Afterwards it re-enables the owner,
 * destroys the dialog and gives the owner back the activation.
 */
#include "platform/ui/Controls.h"
#include "platform/ui/Controls/LabelEditor.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Internal/Dialogs.h"
#include "platform/ui/Internal/TestHooks.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"

#include <algorithm>
#include <optional>

namespace zor::platform::ui::internal {
namespace {

bool IsClass(const WindowRecord& record, std::u16string_view name)
{
    // Class names are compared ignoring ASCII case.
    return record.windowClass && EqualsIgnoringAsciiCase(record.windowClass->name, name);
}

// A multi-line edit with ES_WANTRETURN keeps Enter for a line break.
bool WantsReturn(const WindowRecord& record)
{
    const bool multiLine = IsClass(record, u"RichEdit20W") || (IsClass(record, u"Edit") && (record.style & ES_MULTILINE));
    return multiLine && (record.style & ES_WANTRETURN);
}

HWND DefaultButton(UiState& state, const WindowRecord& dialog)
{
    // The first direct child, in child order, that is a default push button; nested controls are
    // not searched.
    for (HWND child : dialog.children)
        if (const WindowRecord* control = Find(state, child);
            control && IsClass(*control, u"Button") && (control->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            return child;
    return nullptr;
}

void MoveFocus(HWND dialog, bool backward)
{
    const std::vector<HWND> stops = TabStops(dialog);
    if (stops.empty())
        return;
    UiState* state = State();
    // Focus on a control inside a stop counts as being at that stop.
    auto at = std::find_if(stops.begin(), stops.end(),
                           [state](HWND stop) { return state->focus && IsDescendantOrSelf(*state, state->focus, stop); });
    std::size_t next = 0;
    // With no stop holding the focus, Tab goes to the first stop and Shift+Tab to the last.
    if (at == stops.end())
        next = backward ? stops.size() - 1 : 0;
    else if (backward)
        next = (static_cast<std::size_t>(at - stops.begin()) + stops.size() - 1) % stops.size();
    else
        next = (static_cast<std::size_t>(at - stops.begin()) + 1) % stops.size();
    SetFocus(stops[next]);
    // An edit reached with Tab has its whole text selected.
    if (const WindowRecord* record = Find(*state, stops[next]); record && IsClass(*record, u"Edit"))
        SendMessageW(stops[next], EM_SETSEL, 0, -1);
}

// Enter, Escape and Tab of a modal dialog; true when the key was used.
bool DialogKey(HWND dialog, const MSG& message)
{
    UiState* state = State();
    if (!state || message.message != WM_KEYDOWN || !IsDescendantOrSelf(*state, message.hwnd, dialog))
        return false;
    const WindowRecord* record = Find(*state, dialog);
    if (!record)
        return false;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const bool alt = GetKeyState(VK_MENU) < 0;
    // The label editor keeps Enter and Escape for itself.
    if (IsLabelEditor(state->focus) && (message.wParam == VK_RETURN || message.wParam == VK_ESCAPE))
        return false;
    switch (message.wParam) {
    case VK_RETURN: {
        if (control || alt)
            return false;
        if (const WindowRecord* focus = Find(*state, state->focus); focus && WantsReturn(*focus))
            return false;
        // A push button with the focus stands in for the default one.
        const WindowRecord* focus = Find(*state, state->focus);
        // Only a push button or default push button that is a direct child of the dialog takes the
        // default's place.
        const bool pushFocused = focus && focus->parent == dialog && IsClass(*focus, u"Button") &&
                                 (focus->style & BS_TYPEMASK) <= BS_DEFPUSHBUTTON;
        const HWND button = pushFocused ? state->focus : DefaultButton(*state, *record);
        // A disabled button still consumes the key, but sends no command.
        if (button && !IsWindowEnabled(button))
            return true;
        // With no button at all, Enter sends IDOK with a null control handle.
        const int id = button ? GetDlgCtrlID(button) : IDOK;
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(button));
        return true;
    }
    case VK_ESCAPE:
        if (control || alt)
            return false;
        // IDCANCEL is sent whether or not a Cancel control exists; lParam is then null, and the
        // dialog procedure decides what to do.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        return true;
    case VK_TAB:
        if (control || alt)
            return false;
        MoveFocus(dialog, GetKeyState(VK_SHIFT) < 0);
        return true;
    default:
        return false;
    }
}

} // namespace

DisabledOwner::DisabledOwner(HWND owner)
{
    UiState* state = State();
    const HWND top = state ? Root(*state, owner) : nullptr;
    // Only an enabled top-level window is disabled and remembered, so an owner that an outer modal
    // already disabled stays disabled when this one ends.
    if (top && IsWindowEnabled(top)) {
        EnableWindow(top, FALSE);
        top_ = top;
    }
}

DisabledOwner::~DisabledOwner()
{
    // The owner may have been destroyed while the dialog ran.
    if (top_ && IsWindow(top_))
        EnableWindow(top_, TRUE);
}

void RunModalLoop(HWND dialog, const std::function<bool()>& done)
{
    MSG message;
    // done is checked before each wait, so a dialog that has already ended never waits for a
    // message.
    while (!done()) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            // The outer loop ends as well.
            if (got == 0)
                PostQuitMessage(static_cast<int>(static_cast<std::int64_t>(message.wParam)));
            break;
        }
        // Keys the dialog used are never translated or dispatched.
        if (dialog && DialogKey(dialog, message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

INT_PTR RunModalDialog(HWND dialog, HWND owner)
{
    if (DialogExtension* extension = DialogOf(dialog))
        extension->modal = true;
    const auto ended = [dialog] {
        const DialogExtension* extension = DialogOf(dialog);
        return !extension || extension->ended;
    };
    // Held in an optional so that the owner can be re-enabled before the dialog is destroyed, not
    // at the end of the scope.
    std::optional<DisabledOwner> disabled(std::in_place, owner);
    // The dialog may already have ended while it was being created; it is then neither shown nor
    // handed to the hook.
    if (!ended()) {
        ShowWindow(dialog, SW_SHOW);
        if (Hooks().modalDialog)
            Hooks().modalDialog(dialog);
        else if (MissingHook("modal dialog"))
            EndDialog(dialog, -1);
    }
    RunModalLoop(dialog, ended);
    const DialogExtension* extension = DialogOf(dialog);
    // A loop left for WM_QUIT ends the dialog as cancelled.
    const INT_PTR result = extension ? (extension->ended ? extension->result : IDCANCEL) : 0;
    UiState* state = State();
    // The owner's top-level window is found before DestroyWindow, while the dialog still exists.
    const HWND top = state ? Root(*state, owner) : nullptr;
    // Enabled first, so that the owner takes the activation back.
    disabled.reset();
    DestroyWindow(dialog);
    if (top && IsWindowVisible(top) && IsWindowEnabled(top))
        SetActiveWindow(top);
    return result;
}

} // namespace zor::platform::ui::internal
