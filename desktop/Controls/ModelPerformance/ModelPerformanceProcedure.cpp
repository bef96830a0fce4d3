/*
 * Routes the chart window's messages. A paint draws the chart through XQmdlModelPerformanceDraw
 * and keeps the plot rectangle it laid out; erasing fills the client area with the window colour;
 * mouse moves slide an XOR guide line inside that rectangle. Painting and tracking share the line
 * state (lineY_, lineShown_, captured_), and each paint resets it because the chart has just been
 * drawn over the line.
 */
#include "desktop/Controls/ModelPerformance/ModelPerformanceProcedure.h"

#include "core/common/Object/Tracer.h"
#include "desktop/Controls/ModelPerformance/ModelPerformanceDraw.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Paint.h"
#include "platform/ui/WindowPlacement.h"

namespace pui = zor::platform::ui;

namespace {

// A dash of the guide line and the step from one dash to the next.
constexpr int kDashLength = 3;
// A 3-pixel dash every 6 pixels: a plot from x 10 to 25 gets dashes starting at 10, 16 and 22.
constexpr int kDashStep = 6;

} // namespace

CQmdlModelPerformanceProcedure::CQmdlModelPerformanceProcedure(IZorUiWindow* window, IZorUiWindowCallback* callback)
    : CZorUiWinProcedure(window, callback, false)
{
}

void CQmdlModelPerformanceProcedure::SetData(IZorBase* data)
{
    data_ = CZorPtr<IQmdlTotalPerformanceInfo>::Query(data);
}

int CQmdlModelPerformanceProcedure::Dispatch(pui::HWND window, pui::UINT message, pui::WPARAM wParam,
                                             pui::LPARAM lParam, int64_t& result)
{
    switch (message) {
    case pui::WM_PAINT:
        Paint(window);
        return ZorUiDispatchNotHandled;
    case pui::WM_ERASEBKGND:
        if (EraseBackground(window, reinterpret_cast<pui::HDC>(static_cast<uintptr_t>(wParam)))) {
            result = 1;
            return ZorUiDispatchHandledWithResult;
        }
        return ZorUiDispatchNotHandled;
    // A mouse move is tracked here and then still passed on to the base procedure.
    case pui::WM_MOUSEMOVE:
        TrackMouse(pui::GET_X_LPARAM(lParam), pui::GET_Y_LPARAM(lParam));
        break;
    default:
        break;
    }
    return CZorUiWinProcedure::Dispatch(window, message, wParam, lParam, result);
}

void CQmdlModelPerformanceProcedure::Paint(pui::HWND window)
{
    pui::RECT update;
    // With an update region, BeginPaint/EndPaint validate it; with none, the window's DC is taken
    // and released directly.
    if (pui::GetUpdateRect(window, &update, pui::FALSE)) {
        pui::PAINTSTRUCT record;
        const pui::HDC dc = pui::BeginPaint(window, &record);
        PaintInto(window, dc);
        pui::EndPaint(window, &record);
    } else {
        const pui::HDC dc = pui::GetDC(window);
        PaintInto(window, dc);
        pui::ReleaseDC(window, dc);
    }
}

void CQmdlModelPerformanceProcedure::PaintInto(pui::HWND window, pui::HDC dc)
{
    pui::RECT client{};
    pui::GetClientRect(window, &client);
    const CZorPtr<IZorUiFont> font = QmdlChartFont();
    XQmdlModelPerformanceDraw painter(data_.Get(), window, dc, client, font.Get());
    painter.Draw();
    // TrackMouse tests the pointer against this rectangle; it is null when nothing was laid out,
    // and tracking then does nothing.
    plot_ = painter.PlotRectangle();
    hwnd_ = window;
    // The paint covered the XOR line, so no line is recorded; otherwise the next move would XOR at
    // the old y and leave a stray line.
    lineY_ = -1;
    lineShown_ = false;
    // The paint wiped any guide line; a capture taken for it must not
    // outlive the flag that would release it.
    if (captured_ && pui::GetCapture() == window)
        pui::ReleaseCapture();
    captured_ = false;
}

bool CQmdlModelPerformanceProcedure::EraseBackground(pui::HWND window, pui::HDC dc)
{
    pui::HBRUSH brush = pui::GetSysColorBrush(pui::COLOR_WINDOW);
    if (!brush)
        brush = pui::GetSysColorBrush(pui::COLOR_WINDOW);
    if (!brush) {
        ZOR_TRACE();
        return false;
    }
    pui::RECT client{};
    pui::GetClientRect(window, &client);
    const pui::HGDIOBJ previous = pui::SelectObject(dc, brush);
    // Drawn one pixel past every edge, so the rectangle's outline lies outside the client area and
    // only its fill shows.
    pui::Rectangle(dc, -1, -1, client.right + 1, client.bottom + 1);
    pui::SelectObject(dc, previous);
    return true;
}

void CQmdlModelPerformanceProcedure::TrackMouse(int x, int y)
{
    if (!hwnd_ || !plot_)
        return;
    const bool inside = plot_->GetLeft() < x && x < plot_->GetRight() && plot_->GetTop() < y && y < plot_->GetBottom();
    if (inside) {
        // Focus and capture are taken once, on entry, so moves keep arriving after the pointer
        // leaves the window and the line can then be removed.
        if (!captured_) {
            pui::SetFocus(hwnd_);
            pui::SetCapture(hwnd_);
            captured_ = true;
        }
        // XOR is its own inverse: drawing again at the old y erases the old line before the new
        // one is drawn.
        if (lineShown_)
            DrawGuideLine(lineY_);
        DrawGuideLine(y);
        lineY_ = y;
        lineShown_ = true;
        return;
    }
    if (lineShown_) {
        DrawGuideLine(lineY_);
        lineShown_ = false;
    }
    if (captured_) {
        pui::ReleaseCapture();
        captured_ = false;
    }
}

void CQmdlModelPerformanceProcedure::DrawGuideLine(int y)
{
    const pui::HDC dc = pui::GetDC(hwnd_);
    if (!dc)
        return;
    // A white pen under R2_XORPEN inverts the pixels under each dash, so a second call with the
    // same y restores them.
    const int previousMode = pui::SetROP2(dc, pui::R2_XORPEN);
    const pui::HGDIOBJ previousPen = pui::SelectObject(dc, pui::GetStockObject(pui::WHITE_PEN));
    const auto right = static_cast<int>(plot_->GetRight());
    for (auto x = static_cast<int>(plot_->GetLeft()); x < right; x += kDashStep) {
        pui::MoveToEx(dc, x, y, nullptr);
        pui::LineTo(dc, x + kDashLength, y);
    }
    pui::SelectObject(dc, previousPen);
    pui::SetROP2(dc, previousMode);
    pui::ReleaseDC(hwnd_, dc);
}
