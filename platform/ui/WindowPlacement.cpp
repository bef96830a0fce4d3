/*
 * Handles window geometry and visibility. record->rect holds the outer rectangle, and WindowOrigin
 * and ClientOrigin turn it into screen positions. Place is the shared path for MoveWindow,
 * SetWindowPos and ShowWindow's maximise and restore: it floors and clamps the size, stores the
 * rect, pushes it to the widget tree and sends WM_SIZE when the client extent changes. Each
 * function that sends a message looks the record up again afterwards, since a handler may destroy
 * the window.
 */
#include "platform/ui/WindowPlacement.h"

#include "platform/ui/Focus.h"
#include "platform/ui/Internal/UiState.h"
#include "platform/ui/Internal/Widgets.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace zor::platform::ui {
namespace {

using internal::Find;
using internal::State;
using internal::UiState;
using internal::WindowRecord;

// Sets the state out-parameter even when no record is found.
WindowRecord* Lookup(HWND window, UiState*& state)
{
    state = State();
    return state ? Find(*state, window) : nullptr;
}

POINT ClientSize(const WindowRecord& record)
{
    // The outer rect minus non-client insets, floored at 0: width 800 with left and right insets
    // of 8 gives 784.
    const RECT insets = internal::NonClientInsets(record);
    return POINT{std::max(0, record.rect.right - record.rect.left - insets.left - insets.right),
                 std::max(0, record.rect.bottom - record.rect.top - insets.top - insets.bottom)};
}

void ActivateShown(UiState& state, HWND window)
{
    const WindowRecord* record = Find(state, window);
    // Only top-level, non-desktop windows are activated when shown.
    if (record && !record->parent && !record->desktop)
        internal::Activate(state, window, WA_ACTIVE);
}

} // namespace

namespace internal {

// Either part may be absent and then keeps its current value. Answers false for an unknown window,
// the desktop, or a window that a WM_GETMINMAXINFO or WM_SIZE handler destroyed.
bool Place(UiState& state, HWND window, std::optional<POINT> position, std::optional<POINT> size)
{
    WindowRecord* record = Find(state, window);
    if (!record || record->desktop)
        return false;
    if (size) {
        size->x = std::max(0, size->x);
        size->y = std::max(0, size->y);
        if (!record->parent) {
            const MINMAXINFO info = AskMinMaxInfo(state, window);
            record = Find(state, window);
            if (!record)
                return false;
            // Only top-level windows are clamped to their tracking limits, with the same
            // valid-range guard as in CreateWindowExW.
            size->x = std::clamp(size->x, info.ptMinTrackSize.x, std::max(info.ptMinTrackSize.x, info.ptMaxTrackSize.x));
            size->y = std::clamp(size->y, info.ptMinTrackSize.y, std::max(info.ptMinTrackSize.y, info.ptMaxTrackSize.y));
        }
    }
    const POINT oldClient = ClientSize(*record);
    const POINT topLeft = position ? *position : POINT{record->rect.left, record->rect.top};
    const POINT extent = size ? *size : POINT{record->rect.right - record->rect.left, record->rect.bottom - record->rect.top};
    record->rect = RECT{topLeft.x, topLeft.y, topLeft.x + extent.x, topLeft.y + extent.y};
    ShowGeometryTree(state, *record);
    const POINT newClient = ClientSize(*record);
    // A pure move sends no WM_SIZE. SIZE_MAXIMIZED is reported when WS_MAXIMIZE is set, which
    // ShowWindow does before calling Place.
    if (newClient.x != oldClient.x || newClient.y != oldClient.y)
        SendMessageW(window, WM_SIZE, (record->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED,
                     MAKELPARAM(static_cast<WORD>(newClient.x), static_cast<WORD>(newClient.y)));
    return Find(state, window) != nullptr;
}

} // namespace internal

BOOL GetWindowRect(HWND window, RECT* rect)
{
    UiState* state;
    const WindowRecord* record = Lookup(window, state);
    if (!record || !rect)
        return FALSE;
    // The screen origin plus the stored rect's extent.
    const POINT origin = internal::WindowOrigin(*state, *record);
    *rect = RECT{origin.x, origin.y, origin.x + record->rect.right - record->rect.left,
                 origin.y + record->rect.bottom - record->rect.top};
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect)
{
    UiState* state;
    const WindowRecord* record = Lookup(window, state);
    if (!record || !rect)
        return FALSE;
    const POINT size = ClientSize(*record);
    *rect = RECT{0, 0, size.x, size.y};
    return TRUE;
}

namespace {

BOOL ShiftByClientOrigin(HWND window, POINT* point, int direction)
{
    UiState* state;
    const WindowRecord* record = Lookup(window, state);
    if (!record || !point)
        return FALSE;
    // direction +1 adds the client origin and -1 subtracts it: origin (100,50) turns client point
    // (10,10) into screen point (110,60).
    const POINT origin = internal::ClientOrigin(*state, *record);
    point->x += direction * origin.x;
    point->y += direction * origin.y;
    return TRUE;
}

} // namespace

BOOL ClientToScreen(HWND window, POINT* point)
{
    return ShiftByClientOrigin(window, point, 1);
}

BOOL ScreenToClient(HWND window, POINT* point)
{
    return ShiftByClientOrigin(window, point, -1);
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL)
{
    UiState* state = State();
    if (!state)
        return FALSE;
    // The flag is cleared even if Place then fails; the repaint argument is ignored.
    if (WindowRecord* record = Find(*state, window))
        record->placedByWindowSystem = false;
    return internal::Place(*state, window, POINT{x, y}, POINT{width, height}) ? TRUE : FALSE;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    UiState* state = State();
    if (!state || !Find(*state, window))
        return FALSE;
    std::optional<POINT> position;
    std::optional<POINT> size;
    if (!(flags & SWP_NOMOVE)) {
        position = POINT{x, y};
        Find(*state, window)->placedByWindowSystem = false;
    }
    if (!(flags & SWP_NOSIZE))
        size = POINT{width, height};
    if ((position || size) && !internal::Place(*state, window, position, size))
        return FALSE;
    // Only HWND_TOP and HWND_BOTTOM restack; any other insertAfter leaves the order as is.
    if (!(flags & SWP_NOZORDER) && (insertAfter == HWND_TOP || insertAfter == HWND_BOTTOM))
        internal::ShowStacking(*Find(*state, window), insertAfter == HWND_TOP);
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(window, SW_HIDE);
    // Shows directly rather than through ShowWindow, so no maximise or restore is done; activation
    // follows unless SWP_NOACTIVATE.
    if ((flags & SWP_SHOWWINDOW) && IsWindow(window)) {
        WindowRecord* record = Find(*state, window);
        record->style |= WS_VISIBLE;
        internal::ShowVisibility(*record);
        if (!(flags & SWP_NOACTIVATE))
            ActivateShown(*state, window);
    }
    return IsWindow(window);
}

BOOL ShowWindow(HWND window, int command)
{
    UiState* state;
    WindowRecord* record = Lookup(window, state);
    if (!record || record->desktop)
        return FALSE;
    // Answers the previous visibility, not success, so hiding an already hidden window answers
    // FALSE and does nothing.
    const BOOL wasVisible = (record->style & WS_VISIBLE) ? TRUE : FALSE;
    if (command == SW_HIDE) {
        if (!wasVisible)
            return FALSE;
        record->style &= ~WS_VISIBLE;
        internal::ShowVisibility(*record);
        if (state->capture && internal::IsDescendantOrSelf(*state, state->capture, window))
            ReleaseCapture();
        // Hiding the active window moves activation and focus just as destruction does.
        if (state->active == window)
            internal::DropWindowState(*state, window);
        return TRUE;
    }
    if (command == SW_SHOWMAXIMIZED && !(record->style & WS_MAXIMIZE)) {
        const MINMAXINFO info = internal::AskMinMaxInfo(*state, window);
        record = Find(*state, window);
        if (!record)
            return wasVisible;
        // The current rect is saved so SW_SHOWNORMAL can restore it later.
        record->restoreRect = record->rect;
        record->style |= WS_MAXIMIZE;
        if (!internal::Place(*state, window, info.ptMaxPosition, info.ptMaxSize))
            return wasVisible;
    } else if (command == SW_SHOWNORMAL && (record->style & WS_MAXIMIZE)) {
        record->style &= ~WS_MAXIMIZE;
        // Without a saved rect the window keeps its current rect.
        const RECT restore = record->restoreRect.value_or(record->rect);
        record->restoreRect.reset();
        if (!internal::Place(*state, window, POINT{restore.left, restore.top},
                             POINT{restore.right - restore.left, restore.bottom - restore.top}))
            return wasVisible;
    }
    record = Find(*state, window);
    record->style |= WS_VISIBLE;
    internal::ShowVisibility(*record);
    ActivateShown(*state, window);
    return wasVisible;
}

BOOL EnableWindow(HWND window, BOOL enable)
{
    UiState* state;
    WindowRecord* record = Lookup(window, state);
    if (!record || record->desktop)
        return FALSE;
    // Answers whether the window was disabled before the call.
    const BOOL wasDisabled = (record->style & WS_DISABLED) ? TRUE : FALSE;
    if (enable)
        record->style &= ~WS_DISABLED;
    else
        record->style |= WS_DISABLED;
    internal::ShowEnabled(*record);
    return wasDisabled;
}

BOOL IsWindowVisible(HWND window)
{
    UiState* state;
    const WindowRecord* record = Lookup(window, state);
    if (!record)
        return FALSE;
    // Walks up through record->parent: a hidden parent or further ancestor makes the window
    // invisible.
    for (; record; record = Find(*state, record->parent))
        if (!(record->style & WS_VISIBLE))
            return FALSE;
    return TRUE;
}

BOOL IsWindowEnabled(HWND window)
{
    UiState* state;
    const WindowRecord* record = Lookup(window, state);
    // Checks only the window's own WS_DISABLED flag, not its ancestors'.
    return record && !(record->style & WS_DISABLED) ? TRUE : FALSE;
}

} // namespace zor::platform::ui
