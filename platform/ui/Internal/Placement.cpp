/*
 * Decides where the layer puts the windows it centres over their owner, and learns from Qt how
 * large a frame the window system draws around top-level windows. Learn only ever widens
 * state.learnedFrame side by side, so WindowSystemFrame answers the largest frame seen on any side
 * so far. TakeWindowSystemExposures drains the list of shown windows. It learns each frame and,
 * once a window centred by the layer has a usable frame, uses CentredInside with OwnersWorkArea to
 * nudge it back inside its owner's screen.
 */
#include "platform/ui/Internal/Placement.h"

#include "platform/ui/Internal/QtGeometry.h"
#include "platform/ui/Styles.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <optional>
#include <vector>

namespace zor::platform::ui::internal {
namespace {

// The start of a span of the given length that lies in [low, high) as far
// as it can, moved as little as it takes from `wanted`; a longer one starts
// at low.
int Kept(int wanted, int length, int low, int high)
{
    // Example: wanted 700, length 200, area [0, 800) gives min(700, 600) = 600. A span of 900
    // gives min(700, -100) = -100, then max(0, -100) = 0, the low edge.
    return std::max(low, std::min(wanted, high - length));
}

// Answers the frame's width on each side, not a rectangle; all zero when the record has no widget
// or the widget has no native window yet.
RECT FrameOf(const WindowRecord& record)
{
    const QWindow* window = record.widget ? record.widget->windowHandle() : nullptr;
    if (!window)
        return RECT{0, 0, 0, 0};
    const QMargins margins = window->frameMargins();
    return RECT{margins.left(), margins.top(), margins.right(), margins.bottom()};
}

void Learn(UiState& state, const RECT& frame)
{
    RECT& learned = state.learnedFrame;
    learned = RECT{std::max(learned.left, frame.left), std::max(learned.top, frame.top),
                   std::max(learned.right, frame.right), std::max(learned.bottom, frame.bottom)};
}

} // namespace

RECT OwnersWorkArea(UiState& state, HWND owner)
{
    const WindowRecord* root = owner ? Find(state, Root(state, owner)) : nullptr;
    if (!root)
        return state.workArea;
    // The midpoint of the top-level window's screen rectangle picks the screen.
    const QPoint centre((root->rect.left + root->rect.right) / 2, (root->rect.top + root->rect.bottom) / 2);
    const QScreen* screen = QGuiApplication::screenAt(centre);
    // The primary screen, or a point on no screen, keeps the work area the layer already holds.
    if (!screen || screen == QGuiApplication::primaryScreen())
        return state.workArea;
    return FromQRect(screen->availableGeometry());
}

RECT WindowSystemFrame(UiState& state)
{
    const WindowRecord* desktop = Find(state, state.desktop);
    // The desktop's children are the top-level windows; only those showing a widget can report a
    // frame.
    for (const HWND handle : desktop ? desktop->children : std::vector<HWND>{})
        if (const WindowRecord* record = Find(state, handle); record && record->widget && record->widget->isVisible())
            Learn(state, FrameOf(*record));
    return state.learnedFrame;
}

void TakeWindowSystemExposures(UiState& state)
{
    // Taken as a whole first: exposures added while the loop runs, for instance by window
    // procedures Place calls, stay queued for the next call.
    const std::vector<HWND> exposed = std::move(state.windowSystemExposures);
    state.windowSystemExposures.clear();
    for (const HWND handle : exposed) {
        WindowRecord* record = Find(state, handle);
        // The window may have been destroyed since it was exposed.
        if (!record || !record->widget)
            continue;
        const RECT frame = FrameOf(*record);
        Learn(state, frame);
        // A window manager may tell the frame only after the first showing.
        const bool framed = frame.left || frame.top || frame.right || frame.bottom;
        // A captioned window still reporting an all-zero frame keeps its flag, so a later exposure
        // can retry it.
        if (!record->keepFrameInside || (!framed && (record->style & WS_CAPTION) == WS_CAPTION))
            continue;
        record->keepFrameInside = false;
        // Passing the window's own rectangle as `around` leaves its position unchanged unless that
        // pushes the frame out of the work area.
        const RECT kept = CentredInside(record->rect, frame, record->rect, OwnersWorkArea(state, record->owner));
        if (kept.left != record->rect.left || kept.top != record->rect.top)
            Place(state, handle, POINT{kept.left, kept.top}, std::nullopt);
    }
}

RECT CentredInside(RECT window, RECT frame, RECT around, RECT area)
{
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    const int outerWidth = frame.left + width + frame.right;
    const int outerHeight = frame.top + height + frame.bottom;
    // Example: a 200-wide window, side frames of 4, centred on a 100-wide `around` starting at 0:
    // 0 + (100 - 200) / 2 - 4 = -54. Kept raises that to 0, so left = 4 and the frame's edge sits
    // at the area's edge.
    const int left = Kept(around.left + (around.right - around.left - width) / 2 - frame.left, outerWidth, area.left,
                          area.right) + frame.left;
    const int top = Kept(around.top + (around.bottom - around.top - height) / 2 - frame.top, outerHeight, area.top,
                         area.bottom) + frame.top;
    return RECT{left, top, left + width, top + height};
}

} // namespace zor::platform::ui::internal
