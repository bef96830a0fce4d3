/*
 * Keeps each window's pending repaint as one bounding rectangle and an erase flag on its
 * WindowRecord, and turns them into WM_PAINT. InvalidateRect clips the area to the client
 * rectangle and grows the pending one. ValidateRect and BeginPaint clear it. TakePaint is the
 * queue's hook: it picks the first visible waiting window, depth first from the desktop, and
 * leaves the region in place until it is validated.
 */
#include "platform/ui/Paint.h"

#include "platform/ui/Drawing.h"
#include "platform/ui/Internal/Backing.h"
#include "platform/ui/Internal/GdiObjects.h"
#include "platform/ui/Internal/UiState.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"

#include <algorithm>

namespace zor::platform::ui {
namespace {

using internal::Find;
using internal::State;
using internal::UiState;
using internal::WindowRecord;

// The client area in its own coordinates: the outer size less the non-client insets, clamped at
// zero. For example, a window 100 wide with insets of 4 on each side gives right = 92.
RECT ClientBounds(const WindowRecord& record)
{
    const RECT insets = internal::NonClientInsets(record);
    return RECT{0, 0, std::max(0, record.rect.right - record.rect.left - insets.left - insets.right),
                std::max(0, record.rect.bottom - record.rect.top - insets.top - insets.bottom)};
}

// Zero or negative width or height counts as empty, including the inverted result of intersecting
// disjoint rectangles.
bool Empty(const RECT& rect)
{
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

RECT Intersect(const RECT& a, const RECT& b)
{
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// No empty check here; InvalidateRect only passes areas that Empty has already rejected when
// empty.
RECT Union(const RECT& a, const RECT& b)
{
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

bool Visible(UiState& state, HWND window)
{
    // Climbs from the window through its parents until Find returns null. Any non-desktop record
    // without WS_VISIBLE on the way hides it.
    for (const WindowRecord* record = Find(state, window); record; record = Find(state, record->parent))
        if (!(record->style & WS_VISIBLE) && !record->desktop)
            return false;
    return true;
}

// Depth first in creation order, so that a parent paints before its children.
HWND FindWaiting(UiState& state, HWND window, HWND filter)
{
    const WindowRecord* record = Find(state, window);
    // A hidden window hides its whole subtree, so neither it nor its children are searched, and
    // their regions stay pending.
    if (!record || (!record->desktop && !(record->style & WS_VISIBLE)))
        return nullptr;
    // With a filter, only the filter window or its descendants may answer.
    if (record->update && (!filter || internal::IsDescendantOrSelf(state, window, filter)))
        return window;
    for (HWND child : record->children)
        if (const HWND found = FindWaiting(state, child, filter))
            return found;
    return nullptr;
}

} // namespace

namespace internal {

bool TakePaint(MSG& message, HWND filter, UINT first, UINT last, bool)
{
    UiState* state = State();
    // A first and last of zero mean no range, so any message is taken; otherwise WM_PAINT must
    // fall inside [first, last].
    if (!state || ((first || last) && (WM_PAINT < first || WM_PAINT > last)))
        return false;
    const HWND window = FindWaiting(*state, state->desktop, filter);
    if (!window)
        return false;
    // Stays waiting until BeginPaint or ValidateRect takes it.
    message = MSG{window, WM_PAINT, 0, 0, 0, {}};
    return true;
}

// The whole client area, with erasing asked.
void InvalidateClient(HWND window)
{
    InvalidateRect(window, nullptr, TRUE);
}

} // namespace internal

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase)
{
    UiState* state = State();
    WindowRecord* record = state ? Find(*state, window) : nullptr;
    // The desktop record never takes an update region.
    if (!record || record->desktop)
        return FALSE;
    const RECT client = ClientBounds(*record);
    const RECT area = rect ? Intersect(*rect, client) : client;
    // An area wholly outside the client rectangle still succeeds, but changes nothing.
    if (Empty(area))
        return TRUE;
    // Bounds grow: pending {0,0,10,10} plus {20,20,30,30} becomes {0,0,30,30}, so the gap between
    // them is repainted too.
    record->update = record->update ? Union(*record->update, area) : area;
    record->eraseAsked = record->eraseAsked || erase;
    // A repaint clears the XOR marks over the area, on the window and on the
    // overlays of its ancestors that reach over it.
    POINT offset{0, 0};
    // At each level the area is shifted by the window's insets plus the offset built so far. The
    // offset then grows by that level's left and top insets and its rect origin before moving to
    // the parent.
    for (WindowRecord* at = record; at; at = Find(*state, at->parent)) {
        const RECT insets = internal::NonClientInsets(*at);
        internal::ClearOverlay(at->widget, RECT{area.left + offset.x + insets.left, area.top + offset.y + insets.top,
                                                area.right + offset.x + insets.left, area.bottom + offset.y + insets.top});
        offset.x += insets.left + at->rect.left;
        offset.y += insets.top + at->rect.top;
    }
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect)
{
    UiState* state = State();
    WindowRecord* record = state ? Find(*state, window) : nullptr;
    if (!record)
        return FALSE;
    // The update region is a rectangle: validating a part of it that leaves
    // no band uncovered validates all of it.
    if (!rect || (record->update && rect->left <= record->update->left && rect->top <= record->update->top &&
                  rect->right >= record->update->right && rect->bottom >= record->update->bottom)) {
        record->update.reset();
        record->eraseAsked = false;
    }
    return TRUE;
}

BOOL UpdateWindow(HWND window)
{
    UiState* state = State();
    const WindowRecord* record = state ? Find(*state, window) : nullptr;
    if (!record)
        return FALSE;
    // Sent directly, not queued; a hidden window keeps its region for later.
    if (record->update && Visible(*state, window))
        SendMessageW(window, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase)
{
    UiState* state = State();
    const WindowRecord* record = state ? Find(*state, window) : nullptr;
    if (!record)
        return FALSE;
    // With nothing pending, the caller receives an all-zero rectangle.
    const RECT area = record->update.value_or(RECT{});
    if (rect)
        *rect = area;
    // Erases only when both this caller and an earlier invalidation asked for it.
    if (record->update && erase && record->eraseAsked) {
        const HDC dc = GetDC(window);
        if (dc) {
            // The flag is cleared before sending, so a nested GetUpdateRect inside WM_ERASEBKGND
            // does not erase again. The record is found anew because `record` is held const.
            Find(*state, window)->eraseAsked = false;
            SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
            ReleaseDC(window, dc);
        }
    }
    return record->update ? TRUE : FALSE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint)
{
    UiState* state = State();
    WindowRecord* record = state ? Find(*state, window) : nullptr;
    if (!record || !paint)
        return nullptr;
    const RECT area = record->update.value_or(RECT{});
    const bool erase = record->eraseAsked;
    // The region is cleared before WM_ERASEBKGND, so an invalidation made while erasing or
    // painting starts a fresh region for a later WM_PAINT.
    record->update.reset();
    record->eraseAsked = false;
    const HDC dc = GetDC(window);
    paint->hdc = dc;
    paint->rcPaint = area;
    paint->fErase = FALSE;
    if (erase && dc)
        paint->fErase = SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint)
{
    if (!paint)
        return FALSE;
    ReleaseDC(window, paint->hdc);
    return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    if (!rect)
        return 0;
    // A small value is a system colour index plus one.
    const auto value = reinterpret_cast<std::uintptr_t>(brush);
    // For example, a brush value of 6 becomes GetSysColorBrush(5).
    if (value > 0 && value <= 31)
        brush = GetSysColorBrush(static_cast<int>(value - 1));
    // Without a pen, Rectangle draws no outline, only the brush fill.
    const HGDIOBJ previousPen = SelectObject(dc, GetStockObject(NULL_PEN));
    const HGDIOBJ previousBrush = SelectObject(dc, reinterpret_cast<HGDIOBJ>(brush));
    const int previousRop = SetROP2(dc, R2_COPYPEN);
    // The right and bottom edges are widened by one to go with the pen-less Rectangle.
    const BOOL done = Rectangle(dc, rect->left, rect->top, rect->right + 1, rect->bottom + 1);
    // The ROP, brush and pen are restored in reverse order, leaving the caller's DC as it was.
    SetROP2(dc, previousRop);
    SelectObject(dc, previousBrush);
    SelectObject(dc, previousPen);
    return done;
}

} // namespace zor::platform::ui
