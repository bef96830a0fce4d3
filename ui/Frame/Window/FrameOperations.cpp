/*
 * Holds the handle-level operations that windows and controls share. It finds a parent's framework
 * window through the procedure stored as a window property, and it shows, positions, sizes,
 * enables and focuses windows. It also wraps a window's font as a framework font object. SetFont
 * keeps the font object a window draws with in a holder the caller owns. The holder is replaced
 * only after the window has switched fonts, and is cleared only after the window falls back to its
 * default font.
 */
#include "ui/Frame/Window/FrameOperations.h"

#include "core/common/Object/Tracer.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "ui/Font/Font.h"
#include "ui/Geometry/Point.h"
#include "ui/Geometry/Rectangle.h"
#include "ui/Frame/Window/WindowProc.h"

namespace pui = zor::platform::ui;

void XZorUiFrameOperations::GetParentWindow(pui::HWND window, CZorPtr<IZorUiWindow>& out)
{
    out.Reset();
    // A null window answers null. So does a parent without the procedure property, such as the
    // desktop for a top-level window.
    const pui::HWND parent = window ? pui::GetAncestor(window, pui::GA_PARENT) : nullptr;
    if (!parent)
        return;
    // The parent's procedure is read from the ZorUiProcedureProperty property. A window not run by
    // the framework has none and answers null.
    if (auto* procedure = static_cast<IZorUiWinProcedure*>(pui::GetPropW(parent, ZorUiProcedureProperty.data())))
        procedure->GetWindow(out);
}

void XZorUiFrameOperations::Destroy(pui::HWND window)
{
    if (window)
        pui::DestroyWindow(window);
}

void XZorUiFrameOperations::Hide(pui::HWND window, bool hide, bool showNormal)
{
    // SW_SHOWNORMAL restores a minimized or maximized window to its normal placement. SW_SHOW
    // keeps its current size and position.
    pui::ShowWindow(window, hide ? pui::SW_HIDE : showNormal ? pui::SW_SHOWNORMAL : pui::SW_SHOW);
}

void XZorUiFrameOperations::GetRectangle(pui::HWND window, bool relativeToParent, CZorPtr<IZorUiRectangle>& out)
{
    pui::RECT rect;
    // Screen coordinates, which are kept for windows and for a desktop parent.
    pui::GetWindowRect(window, &rect);
    const pui::HWND parent = relativeToParent ? pui::GetAncestor(window, pui::GA_PARENT) : nullptr;
    if (parent && parent != pui::GetDesktopWindow()) {
        pui::POINT topLeft{rect.left, rect.top};
        pui::POINT bottomRight{rect.right, rect.bottom};
        // Each corner is converted on its own. For example, a window at screen (300, 200) in a
        // parent whose client origin is at (100, 50) becomes (200, 150).
        pui::ScreenToClient(parent, &topLeft);
        pui::ScreenToClient(parent, &bottomRight);
        rect = pui::RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    }
    out = ZorNew<CZorUiRectangle>(rect.left, rect.top, rect.right, rect.bottom);
}

void XZorUiFrameOperations::SetPosition(pui::HWND window, IZorUiPoint* point)
{
    if (!point) {
        ZOR_TRACE();
        return;
    }
    // Coordinates are truncated to int. The zero size is ignored under SWP_NOSIZE.
    pui::SetWindowPos(window, nullptr, static_cast<int>(point->GetX()), static_cast<int>(point->GetY()), 0, 0,
                      pui::SWP_NOSIZE | pui::SWP_NOZORDER | pui::SWP_NOACTIVATE);
}

void XZorUiFrameOperations::SetSize(pui::HWND window, IZorUiPoint* size)
{
    if (!size) {
        ZOR_TRACE();
        return;
    }
    // Invalidating with erase before resizing repaints the whole area. UpdateWindow then paints it
    // at once, before the message loop would.
    pui::InvalidateRect(window, nullptr, pui::TRUE);
    pui::SetWindowPos(window, nullptr, 0, 0, static_cast<int>(size->GetX()), static_cast<int>(size->GetY()),
                      pui::SWP_NOMOVE | pui::SWP_NOZORDER | pui::SWP_NOACTIVATE);
    pui::UpdateWindow(window);
}

void XZorUiFrameOperations::Move(pui::HWND window, IZorUiRectangle* rectangle)
{
    if (!rectangle) {
        ZOR_TRACE();
        return;
    }
    pui::InvalidateRect(window, nullptr, pui::TRUE);
    // MoveWindow takes width and height, not right and bottom. The final TRUE repaints the window.
    pui::MoveWindow(window, static_cast<int>(rectangle->GetLeft()), static_cast<int>(rectangle->GetTop()),
                    static_cast<int>(rectangle->GetWidth()), static_cast<int>(rectangle->GetHeight()), pui::TRUE);
}

void XZorUiFrameOperations::UnsupportedPointQuery(CZorPtr<IZorUiPoint>& out)
{
    ZOR_TRACE();
    out.Reset();
}

void XZorUiFrameOperations::Enable(pui::HWND window, bool enable)
{
    pui::EnableWindow(window, enable ? pui::TRUE : pui::FALSE);
}

bool XZorUiFrameOperations::HasFocus(pui::HWND window)
{
    // A null window never counts as focused, even when nothing has focus and GetFocus also answers
    // null.
    return window && pui::GetFocus() == window;
}

void XZorUiFrameOperations::SetFocus(pui::HWND window)
{
    pui::SetFocus(window);
}

void XZorUiFrameOperations::GetFont(pui::HWND window, CZorPtr<IZorUiFont>& out)
{
    out.Reset();
    // WM_GETFONT answers null for a window that draws with the system font, and then no font
    // object is made.
    const auto font = window ? reinterpret_cast<pui::HFONT>(pui::SendMessageW(window, pui::WM_GETFONT, 0, 0)) : nullptr;
    if (!font)
        return;
    pui::LOGFONTW log;
    const pui::HDC dc = pui::GetDC(window);
    // When the DC or the description fails, the font is still wrapped, only without a description,
    // and the failure is traced.
    const bool known = dc && XZorUiFont::DescribeFont(dc, font, &log);
    if (dc)
        pui::ReleaseDC(window, dc);
    if (!known)
        ZOR_TRACE();
    out = ZorNew<CZorUiFont>(font, false, known ? &log : nullptr);
}

void XZorUiFrameOperations::SetFont(pui::HWND window, IZorUiFont* font, CZorPtr<IZorUiFont>& held)
{
    if (!font) {
        // The window must not go on drawing with a handle that may die with
        // the font it no longer holds: it falls back to the default font.
        if (held && window)
            pui::SendMessageW(window, pui::WM_SETFONT, 0, pui::MAKELPARAM(pui::TRUE, 0));
        held.Reset();
        return;
    }
    // Only fonts that expose a platform handle can be set. Any other font is traced, and the
    // window and the held font stay as they were.
    const auto winFont = CZorPtr<IZorUiWinFont>::Query(font);
    const pui::HFONT handle = winFont ? winFont->GetHandle() : nullptr;
    if (!handle) {
        ZOR_TRACE();
        return;
    }
    if (window)
        pui::SendMessageW(window, pui::WM_SETFONT, reinterpret_cast<pui::WPARAM>(handle), pui::MAKELPARAM(pui::TRUE, 0));
    // The font is held even when there is no window, and it is held only after the window has
    // switched to it.
    held.Assign(font);
}
