/*
 * Handles the paint control's window messages. Background erasing is swallowed, and painting goes
 * off screen through the paint callback. The start command and the mouse and key messages drive
 * the selection. Apart from erase, paint and the matching start command, every message goes on to
 * the base procedure. Paint picks a DC, and PaintInto draws the callback's picture into a memory
 * bitmap through a flipped surface, then copies it to the window in one BitBlt.
 */
#include "ui/Frame/Control/Drawing/Paint/WinPaintProcedure.h"

#include "platform/ui/Drawing.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "ui/Frame/Control/Drawing/Paint/DC/Dc.h"
#include "ui/Frame/Control/Drawing/Paint/PaintControl.h"

namespace pui = zor::platform::ui;

CZorUiWinPaintProcedure::CZorUiWinPaintProcedure(IZorUiWindow* window, IZorUiWindowCallback* callback,
                                                 IZorUiPaintCallback* paint)
    : CZorUiWinProcedure(window, callback, false), paint_(paint)
{
}

int CZorUiWinPaintProcedure::Dispatch(pui::HWND window, pui::UINT message, pui::WPARAM wParam, pui::LPARAM lParam,
                                      int64_t& result)
{
    switch (message) {
    case pui::WM_ERASEBKGND:
        // The paint covers every pixel; erasing first would only flicker.
        result = 0;
        return ZorUiDispatchHandledWithResult;
    case pui::WM_PAINT:
        // Because this returns handled, the base procedure never sees WM_PAINT.
        Paint(window);
        return ZorUiDispatchHandled;
    case pui::WM_NCDESTROY:
        // A selection cut short by the window's end must not leave the
        // session's accelerators off or the mouse held.
        if (selection_.active)
            XZorUiSelectionCursor::End(selection_);
        // After this, PaintInto draws nothing, and a selection's end reports to no callback.
        paint_ = nullptr;
        break;
    case pui::WM_COMMAND:
        // Both the low word and the exact parameter must match; any other WM_COMMAND goes on to
        // the base procedure.
        if (pui::LOWORD(wParam) == ZorUiStartSelectionCommand && lParam == ZorUiStartSelectionParam) {
            XZorUiSelectionCursor::Begin(selection_, window);
            return ZorUiDispatchHandled;
        }
        break;
    case pui::WM_LBUTTONDOWN:
        // Mouse and key messages still reach the base procedure afterwards; the selection
        // functions ignore them unless a selection is active.
        XZorUiSelectionCursor::ButtonDown(selection_, pui::GET_X_LPARAM(lParam), pui::GET_Y_LPARAM(lParam));
        break;
    case pui::WM_MOUSEMOVE:
        XZorUiSelectionCursor::MouseMove(selection_, pui::GET_X_LPARAM(lParam), pui::GET_Y_LPARAM(lParam));
        break;
    case pui::WM_LBUTTONUP:
        XZorUiSelectionCursor::ButtonUp(selection_, pui::GET_X_LPARAM(lParam), pui::GET_Y_LPARAM(lParam),
                                        paint_.Get());
        break;
    case pui::WM_KEYDOWN:
        XZorUiSelectionCursor::Key(selection_, paint_.Get());
        break;
    default:
        break;
    }
    return CZorUiWinProcedure::Dispatch(window, message, wParam, lParam, result);
}

void CZorUiWinPaintProcedure::Paint(pui::HWND window)
{
    pui::RECT update;
    // With no update region the window DC is taken instead of BeginPaint, so the drawing is not
    // clipped to an update region.
    if (pui::GetUpdateRect(window, &update, pui::FALSE)) {
        pui::PAINTSTRUCT record;
        const pui::HDC dc = pui::BeginPaint(window, &record);
        // The try blocks hand the DC back even when the callback throws, then rethrow.
        try {
            PaintInto(window, dc);
        } catch (...) {
            pui::EndPaint(window, &record);
            throw;
        }
        pui::EndPaint(window, &record);
    } else {
        const pui::HDC dc = pui::GetDC(window);
        try {
            PaintInto(window, dc);
        } catch (...) {
            pui::ReleaseDC(window, dc);
            throw;
        }
        pui::ReleaseDC(window, dc);
    }
}

void CZorUiWinPaintProcedure::PaintInto(pui::HWND window, pui::HDC target)
{
    // Without a callback or a DC nothing is drawn, and since the background is never erased the
    // window keeps its old pixels.
    if (!paint_ || !target)
        return;
    pui::RECT client{};
    pui::GetClientRect(window, &client);
    // With a top of 0 these are the client size; they size the bitmap and the final copy.
    const int w = client.right - client.left;
    const int h = client.bottom - client.top;
    const pui::HDC memory = pui::CreateCompatibleDC(target);
    if (!memory)
        return;
    const pui::HBITMAP bitmap = pui::CreateCompatibleBitmap(target, w, h);
    const pui::HGDIOBJ oldBitmap = bitmap ? pui::SelectObject(memory, bitmap) : nullptr;
    // cleanUp undoes only what succeeded: the old bitmap is selected back before the bitmap is
    // deleted, and the memory DC goes last.
    const auto cleanUp = [&] {
        if (oldBitmap)
            pui::SelectObject(memory, oldBitmap);
        if (bitmap)
            pui::DeleteObject(bitmap);
        pui::DeleteDC(memory);
    };
    try {
        {
            // The surface gives the memory DC's pen, font and brush back as
            // it dies, before the DC goes.
            auto surface = CZorPtr<IZorUiDc>(ZorNew<CZorUiDc>(memory, h, true, window, false).Get());
            paint_->Paint(surface.Get());
            // MM_TEXT with both origins at 0 makes the copy one to one in pixels from the bitmap's
            // top-left.
            pui::SetMapMode(memory, pui::MM_TEXT);
            pui::SetWindowOrgEx(memory, 0, 0, nullptr);
            pui::SetViewportOrgEx(memory, 0, 0, nullptr);
            // The finished picture reaches the window in a single copy, so no half-drawn state
            // shows.
            pui::BitBlt(target, 0, 0, w, h, memory, 0, 0, pui::SRCCOPY);
        }
    } catch (...) {
        cleanUp();
        throw;
    }
    cleanUp();
}
