/*
 * Win32-style cursor calls kept in the shared UI state. Loaded system cursors are cached as
 * handles, and the current cursor and the show counter are stored and then pushed to the display
 * through internal::ShowCursor. Confinement and the last position are only stored or read back.
 * Every call answers its failure value when no state exists.
 */
#include "platform/ui/Cursor.h"

#include "platform/ui/Internal/UiState.h"
#include "platform/ui/Internal/Widgets.h"

namespace zor::platform::ui {

using internal::State;
using internal::UiState;

HCURSOR LoadCursorW(HINSTANCE instance, const char16_t* name)
{
    UiState* state = State();
    // Only an integer resource name with a null instance is accepted; string names and module
    // cursors get null.
    if (!state || instance || !IS_INTRESOURCE(name))
        return nullptr;
    const auto id = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(name));
    // Any id other than these three gets null, even though it is an integer resource.
    if (name != IDC_ARROW && name != IDC_CROSS && name != IDC_SIZEWE)
        return nullptr;
    // A linear search of the cache makes repeated loads of one id return the handle created first.
    for (const auto& [known, cursor] : state->systemCursors)
        if (known == id)
            return cursor;
    const HCURSOR cursor = internal::NewHandle<HCURSOR>();
    state->systemCursors.emplace_back(id, cursor);
    return cursor;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    UiState* state = State();
    if (!state)
        return nullptr;
    const HCURSOR previous = state->cursor;
    state->cursor = cursor;
    internal::ShowCursor(*state);
    return previous;
}

HCURSOR GetCursor()
{
    UiState* state = State();
    return state ? state->cursor : nullptr;
}

int ShowCursor(BOOL show)
{
    UiState* state = State();
    if (!state)
        return 0;
    // The counter is relative, so two hides and then one show leave it one below where it started.
    state->cursorShowCount += show ? 1 : -1;
    internal::ShowCursor(*state);
    return state->cursorShowCount;
}

BOOL ClipCursor(const RECT* rect)
{
    UiState* state = State();
    if (!state)
        return FALSE;
    if (rect)
        state->clipCursor = *rect;
    else
        state->clipCursor.reset();
    return TRUE;
}

BOOL GetClipCursor(RECT* rect)
{
    UiState* state = State();
    if (!state || !rect)
        return FALSE;
    *rect = state->clipCursor.value_or(state->screen);
    return TRUE;
}

BOOL GetCursorPos(POINT* point)
{
    UiState* state = State();
    if (!state || !point)
        return FALSE;
    *point = state->cursorPos;
    return TRUE;
}

} // namespace zor::platform::ui
