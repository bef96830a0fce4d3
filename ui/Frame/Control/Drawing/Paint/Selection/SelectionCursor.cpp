/*
 * Runs the paint control's rubber-band selection on a state record that the window procedure owns.
 * Begin takes focus, the mouse capture and the cross cursor, and switches off the session's
 * accelerators. ButtonDown fixes the anchor and confines the cursor to the client area, and each
 * MouseMove erases the last XOR frame and draws the next one. ButtonUp or any key ends the
 * selection through End and reports a rectangle or null to the paint callback. Every step after
 * Begin does nothing unless the state is active.
 */
#include "ui/Frame/Control/Drawing/Paint/Selection/SelectionCursor.h"

#include "platform/ui/Cursor.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "ui/Geometry/Rectangle.h"
#include "ui/WinMain/WinMain.h"

#include <algorithm>

namespace pui = zor::platform::ui;

namespace {

// Does nothing when there is no session.
void EnableAccelerators(bool enable)
{
    if (CZorPtr<IZorUiWinSession> session = ZorUiGetWinSession())
        session->EnableAccelerators(enable);
}

// Drawn twice at the same point, the frame leaves the pixels as they were.
void DrawFrame(const ZorUiSelectionState& state, int32_t x, int32_t y)
{
    // A fresh window DC is taken for each call, so the frame goes straight onto the screen, not
    // into the off-screen picture.
    const pui::HDC dc = pui::GetDC(state.window);
    if (!dc)
        return;
    // A white pen in XOR mode inverts each pixel the lines cross, which is why a second identical
    // draw restores it.
    const int oldMode = pui::SetROP2(dc, pui::R2_XORPEN);
    const pui::HGDIOBJ oldPen = pui::SelectObject(dc, pui::GetStockObject(pui::WHITE_PEN));
    // Four lines from the anchor out to the given corner and back close the rectangle, in client
    // pixels with y counted downward.
    pui::MoveToEx(dc, state.anchorX, state.anchorY, nullptr);
    pui::LineTo(dc, x, state.anchorY);
    pui::LineTo(dc, x, y);
    pui::LineTo(dc, state.anchorX, y);
    pui::LineTo(dc, state.anchorX, state.anchorY);
    // The pen and the mix mode are put back before the DC is released.
    pui::SelectObject(dc, oldPen);
    pui::SetROP2(dc, oldMode);
    pui::ReleaseDC(state.window, dc);
}

void EraseFrame(ZorUiSelectionState& state)
{
    // Only a frame that was drawn and not yet erased may be drawn again; otherwise the XOR would
    // leave a stray frame behind.
    if (!state.frameDrawn)
        return;
    DrawFrame(state, state.lastX, state.lastY);
    state.frameDrawn = false;
}

} // namespace

void XZorUiSelectionCursor::Begin(ZorUiSelectionState& state, pui::HWND window)
{
    state.window = window;
    // Everything left from an earlier selection is reset first, with the anchor and last point at
    // -1.
    state.active = state.buttonDown = state.captured = state.frameDrawn = false;
    state.lastX = state.lastY = state.anchorX = state.anchorY = -1;
    state.active = true;
    if (state.captured)
        return;
    state.captured = true;
    pui::SetFocus(window);
    pui::SetCapture(window);
    state.crossCursor = pui::LoadCursorW(nullptr, pui::IDC_CROSS);
    // The cursor shown before is kept so that End can restore it.
    state.previousCursor = pui::SetCursor(state.crossCursor);
    // Keys must reach the window, so that any of them can cancel.
    EnableAccelerators(false);
}

void XZorUiSelectionCursor::ButtonDown(ZorUiSelectionState& state, int32_t x, int32_t y)
{
    if (!state.active)
        return;
    // The anchor is in client pixels with y downward, as the message gives it.
    state.anchorX = x;
    state.anchorY = y;
    state.buttonDown = true;
    pui::RECT client{};
    pui::GetClientRect(state.window, &client);
    pui::POINT topLeft{client.left, client.top};
    pui::POINT bottomRight{client.right + 1, client.bottom + 1};
    pui::ClientToScreen(state.window, &topLeft);
    pui::ClientToScreen(state.window, &bottomRight);
    // The client area, turned into screen coordinates as ClipCursor takes them, keeps the cursor
    // inside the window while dragging.
    const pui::RECT confinement{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    pui::ClipCursor(&confinement);
}

void XZorUiSelectionCursor::MouseMove(ZorUiSelectionState& state, int32_t x, int32_t y)
{
    if (!state.active || !state.buttonDown)
        return;
    // Erasing before drawing keeps exactly one frame on screen. The point drawn is stored so that
    // the next move or End can erase it.
    EraseFrame(state);
    DrawFrame(state, x, y);
    state.lastX = x;
    state.lastY = y;
    state.frameDrawn = true;
}

void XZorUiSelectionCursor::ButtonUp(ZorUiSelectionState& state, int32_t x, int32_t y, IZorUiPaintCallback* callback)
{
    if (!state.active)
        return;
    CZorPtr<IZorUiRectangle> result;
    // Without a button press there is no anchor, and the result stays null.
    if (state.buttonDown) {
        pui::RECT client{};
        pui::GetClientRect(state.window, &client);
        const int64_t h = client.bottom;
        // The y values are flipped over the client height h to count upward, as the drawing
        // surface does. For h = 100, anchor (10, 20) and release (50, 70) this gives (10, 30, 50,
        // 80), the smaller y first.
        result = CZorUiRectangle::New(std::min<int64_t>(x, state.anchorX), std::min<int64_t>(h - y, h - state.anchorY),
                                      std::max<int64_t>(x, state.anchorX), std::max<int64_t>(h - y, h - state.anchorY));
    }
    // End runs before the callback, so the callback already finds the frame gone, the capture
    // released and the accelerators back.
    End(state);
    if (callback)
        callback->OnSelection(result.Get());
}

void XZorUiSelectionCursor::Key(ZorUiSelectionState& state, IZorUiPaintCallback* callback)
{
    if (!state.active)
        return;
    // Any key cancels the selection, and the callback hears null.
    End(state);
    if (callback)
        callback->OnSelection(nullptr);
}

void XZorUiSelectionCursor::End(ZorUiSelectionState& state)
{
    // The last XOR frame is undone so that the window shows only the painted picture.
    EraseFrame(state);
    state.buttonDown = false;
    EnableAccelerators(true);
    if (state.captured) {
        state.captured = false;
        pui::SetCursor(state.previousCursor);
        // Another window may have taken the capture meanwhile.
        (void)pui::ReleaseCapture();
    }
    state.active = false;
    // The confinement is lifted every time, even if the button never went down.
    pui::ClipCursor(nullptr);
}
