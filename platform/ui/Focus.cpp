/*
 * Keeps the focus, active window and capture handles in the shared UiState and turns each change
 * into the messages a window procedure expects. Activate is the core: it records the new active
 * window, marks it as its root owner's last active popup, shows it, and then sends WM_ACTIVATE
 * first to the loser and then to the winner. SetFocus activates the focused window's root before
 * anything else, so the activation messages come before WM_KILLFOCUS and WM_SETFOCUS. Any send may
 * run code that destroys windows or moves focus or activation, so each later step looks the handle
 * up again with Find and compares the state before acting.
 */
#include "platform/ui/Focus.h"

#include "platform/ui/Internal/UiState.h"
#include "platform/ui/Internal/Widgets.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"

namespace zor::platform::ui {

using internal::Find;
using internal::State;
using internal::UiState;
using internal::WindowRecord;

namespace internal {

void Activate(UiState& state, HWND window, WORD how)
{
    const HWND previous = state.active;
    // Reactivating the active window sends nothing.
    if (previous == window)
        return;
    state.active = window;
    if (WindowRecord* record = Find(state, window)) {
        if (WindowRecord* root = Find(state, RootOwner(state, window)))
            root->lastActivePopup = window;
        ShowActive(*record);
    }
    // A null or destroyed previous window is not found and gets no WA_INACTIVE.
    if (Find(state, previous))
        SendMessageW(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(window));
    // The loser's handler may have activated another window or destroyed this one; the newer state
    // then wins, and no stale WA_ACTIVE goes out.
    if (window && state.active == window && Find(state, window))
        SendMessageW(window, WM_ACTIVATE, MAKEWPARAM(how, 0), reinterpret_cast<LPARAM>(previous));
    // Deactivating everything also drops the focus, which sends WM_KILLFOCUS to its holder.
    if (!state.active && state.focus)
        ui::SetFocus(nullptr);
}

// Asks the clicked window whether a click should activate its top level, passing that root and the
// mouse message. Activation follows unless the answer is MA_NOACTIVATE or MA_NOACTIVATEANDEAT. A
// target without a root eats the click without being asked.
LRESULT MouseActivate(UiState& state, HWND target, UINT message)
{
    const HWND top = Root(state, target);
    if (!top)
        return MA_NOACTIVATEANDEAT;
    const LRESULT answer = SendMessageW(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top), MAKELPARAM(1, static_cast<WORD>(message)));
    if (answer != MA_NOACTIVATE && answer != MA_NOACTIVATEANDEAT && Find(state, top) && state.active != top)
        Activate(state, top, WA_CLICKACTIVE);
    return answer;
}

} // namespace internal

HWND SetFocus(HWND window)
{
    UiState* state = State();
    const WindowRecord* record = state ? Find(*state, window) : nullptr;
    // Null clears the focus; an unknown handle or a desktop window is refused with null, and the
    // focus stays where it was.
    if (!state || (window && (!record || record->desktop)))
        return nullptr;
    const HWND previous = state->focus;
    if (window == previous)
        return previous;
    if (window) {
        const HWND top = internal::Root(*state, window);
        if (state->active != top)
            internal::Activate(*state, top, WA_ACTIVE);
        // The activation handlers may have destroyed the window or already focused it, for example
        // by calling SetFocus themselves; either way nothing is left to do.
        if (!Find(*state, window) || state->focus == window)
            return previous;
    }
    // The focus is read again because activation may have moved it since previous was taken.
    const HWND losing = state->focus;
    state->focus = window;
    if (Find(*state, losing))
        SendMessageW(losing, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    // A WM_KILLFOCUS handler may have moved the focus elsewhere or destroyed the window;
    // WM_SETFOCUS then goes out only if this window still holds the focus.
    if (window && state->focus == window) {
        if (const WindowRecord* record = Find(*state, window)) {
            internal::ShowFocus(*record);
            SendMessageW(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(losing), 0);
        }
    }
    return previous;
}

HWND GetFocus()
{
    UiState* state = State();
    return state ? state->focus : nullptr;
}

HWND SetActiveWindow(HWND window)
{
    UiState* state = State();
    if (!state)
        return nullptr;
    const WindowRecord* record = Find(*state, window);
    // Only top-level windows can be active, so a child or a desktop window is refused; null
    // deactivates.
    if (window && (!record || record->parent || record->desktop))
        return nullptr;
    const HWND previous = state->active;
    internal::Activate(*state, window, WA_ACTIVE);
    return previous;
}

HWND GetActiveWindow()
{
    UiState* state = State();
    return state ? state->active : nullptr;
}

HWND SetCapture(HWND window)
{
    UiState* state = State();
    const WindowRecord* record = state ? Find(*state, window) : nullptr;
    // With no state the record is null too, so the answer is null.
    if (!record || record->desktop)
        return nullptr;
    const HWND previous = state->capture;
    state->capture = window;
    internal::ShowCapture(record);
    return previous;
}

BOOL ReleaseCapture()
{
    UiState* state = State();
    if (!state)
        return FALSE;
    // Succeeds whenever state exists, even if no window held the capture.
    state->capture = nullptr;
    internal::ShowCapture(nullptr);
    return TRUE;
}

HWND GetCapture()
{
    UiState* state = State();
    return state ? state->capture : nullptr;
}

} // namespace zor::platform::ui
