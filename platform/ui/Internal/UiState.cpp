/*
 * Gives the UI thread's basic queries over UiState: handle numbers, lookup of window records,
 * walks up parent and owner chains, and screen origins of windows and client areas. A walk that
 * meets a handle with no record stops there. WindowOrigin and ClientOrigin call each other, one
 * level per parent, to reach screen coordinates.
 */
#include "platform/ui/Internal/UiState.h"

#include "platform/Clock/Clock.h"
#include "platform/ui/Styles.h"

#include <atomic>

namespace zor::platform::ui::internal {

std::uint64_t HandleValue(const void* handle) noexcept
{
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(handle));
}

std::uint64_t NewHandleValue() noexcept
{
    // Shared by every kind of handle, so that no two handles of a process are
    // ever equal; the low values stay free for the special handles (HWND_BOTTOM).
    static std::atomic<std::uint64_t> next{0x10000};
    // fetch_add answers the old value: 0x10000, then 0x10004, 0x10008 and so on.
    return next.fetch_add(4);
}

WindowRecord* Find(UiState& state, HWND window) noexcept
{
    if (!window)
        return nullptr;
    const auto found = state.windows.find(HandleValue(window));
    return found == state.windows.end() ? nullptr : found->second.get();
}

HWND KeyboardTarget(UiState& state) noexcept
{
    // A focus handle whose window is gone falls back to the active window.
    if (Find(state, state.focus))
        return state.focus;
    return Find(state, state.active) ? state.active : nullptr;
}

HWND Root(UiState& state, HWND window) noexcept
{
    WindowRecord* record = Find(state, window);
    // A parent with no record on the way up makes the answer null, not a partial root.
    while (record && record->parent) {
        window = record->parent;
        record = Find(state, window);
    }
    return record ? window : nullptr;
}

HWND RootOwner(UiState& state, HWND window) noexcept
{
    window = Root(state, window);
    // An owner handle with no record ends the walk and is itself the answer.
    while (const WindowRecord* record = Find(state, window)) {
        if (!record->owner)
            break;
        window = record->owner;
    }
    return window;
}

bool IsDescendantOrSelf(UiState& state, HWND window, HWND ancestor) noexcept
{
    while (window) {
        if (window == ancestor)
            return true;
        const WindowRecord* record = Find(state, window);
        window = record ? record->parent : nullptr;
    }
    return false;
}

RECT NonClientInsets(const WindowRecord& record) noexcept
{
    // WS_CAPTION includes WS_BORDER; the layer draws no caption of its own.
    int edge = 0;
    if (record.style & WS_BORDER)
        edge += 1;
    if (record.exStyle & WS_EX_CLIENTEDGE)
        edge += 2;
    // Example: a top-level window with WS_BORDER, WS_EX_CLIENTEDGE and a 20-pixel menu bar has
    // edge 3 and insets {3, 23, 3, 3}; a child never counts a menu bar.
    return RECT{edge, edge + (record.parent ? 0 : record.menuBarHeight), edge, edge};
}

POINT WindowOrigin(UiState& state, const WindowRecord& record) noexcept
{
    POINT origin{record.rect.left, record.rect.top};
    // A child's rectangle is in its parent's client coordinates. A child at (10, 5) in a top-level
    // window at (100, 100) with insets {1, 21, 1, 1} starts at (111, 126).
    if (const WindowRecord* parent = Find(state, record.parent)) {
        const POINT client = ClientOrigin(state, *parent);
        origin.x += client.x;
        origin.y += client.y;
    }
    return origin;
}

POINT ClientOrigin(UiState& state, const WindowRecord& record) noexcept
{
    POINT origin = WindowOrigin(state, record);
    const RECT insets = NonClientInsets(record);
    origin.x += insets.left;
    origin.y += insets.top;
    return origin;
}

std::int64_t Now(UiState& state)
{
    // An installed loop clock replaces the system tick count.
    return state.clock ? state.clock->NowMilliseconds() : TickCountMilliseconds();
}

bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) noexcept
{
    if (a.size() != b.size())
        return false;
    // Folds only A–Z (adding 32 maps 'A' to 'a'); every other character must match exactly.
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

} // namespace zor::platform::ui::internal
