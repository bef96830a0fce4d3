/*
 * Implements the pane divider as state kept beside a host window. Attach binds the window and
 * loads the cursor and band pattern, and the host forwards button and move events. A drag captures
 * the mouse and draws an XOR band that follows the pointer until the button goes up. The band is
 * drawn straight into the window outside painting, and drawing it twice at one x erases it, so
 * bandDrawn_ and bandX_ record what is on screen. Paint fills the background and shades the bar;
 * the host moves the bar itself with SetPosition.
 */
#include "ui/Frame/Control/Drawing/LrSlider/LrSlider.h"

#include "core/common/Object/Tracer.h"
#include "numerics/Geometry/GraphicalFunction/Color.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Resource.h"
#include "platform/ui/WindowPlacement.h"
#include "ui/Frame/Control/Drawing/Paint/DC/Brush/Brush.h"
#include "ui/Frame/Control/Drawing/Paint/DC/Pen.h"
#include "ui/Geometry/Polyline/Polyline.h"
#include "core/common/Values/Blocks/BlockInteger.h"
#include "ui/WinMain/WinMain.h"

#include <cmath>
#include <memory>

namespace pui = zor::platform::ui;

namespace {

pui::HINSTANCE SessionInstance()
{
    CZorPtr<IZorUiWinSession> session = ZorUiGetWinSession();
    return session ? session->GetInstance() : nullptr;
}

void EnableAccelerators(bool enable)
{
    if (CZorPtr<IZorUiWinSession> session = ZorUiGetWinSession())
        session->EnableAccelerators(enable);
}

} // namespace

CZorPtr<IZorUiLrSlider> CZorUiLrSlider::Create()
{
    return CZorPtr<IZorUiLrSlider>(ZorNew<CZorUiLrSlider>().Get());
}

void CZorUiLrSlider::RegisterBandBitmap(pui::HINSTANCE instance)
{
    // Pixel (x, y) is 1 where x + y is odd, so row 0 reads 0 1 0 1 and row 1 reads 1 0 1 0.
    auto bitmap = std::make_shared<pui::BitmapResource>();
    bitmap->width = 4;
    bitmap->height = 4;
    bitmap->monochrome = true;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            bitmap->pixels.push_back(static_cast<uint32_t>((x + y) % 2));
    // False only when the pattern is registered already, which is as good.
    (void)pui::AddResource(instance, pui::ResourceKind::Bitmap, ZorUiSliderBandBitmapId, std::move(bitmap));
}

void CZorUiLrSlider::Attach(IZorUiWindow* window)
{
    // A window with no layer handle is traced and leaves the band undrawable, since DrawBand
    // returns at once without a handle.
    window_.Assign(window);
    auto frame = CZorPtr<IZorUiWinFrame>::Query(window_);
    hwnd_ = frame ? frame->GetHwnd() : nullptr;
    if (!hwnd_)
        ZOR_TRACE();
    sizeCursor_ = pui::LoadCursorW(nullptr, pui::IDC_SIZEWE);
    RegisterBandBitmap(SessionInstance());
}

void CZorUiLrSlider::Show(bool shown)
{
    if (shown == shown_)
        return;
    shown_ = shown;
    if (window_)
        window_->Invalidate();
}

int64_t CZorUiLrSlider::ClientHeight() const
{
    if (!window_)
        return 0;
    CZorPtr<IZorUiPoint> size;
    window_->GetClientSize(size);
    return size ? size->GetY() : 0;
}

// The client height is read now, so the extent must be set again after a resize. With height 400,
// top 20 and bottom 380 give lowerY_ 20 and upperY_ 380, in drawing coordinates with y upward.
void CZorUiLrSlider::SetVerticalExtent(int64_t top, int64_t bottom)
{
    const int64_t h = ClientHeight();
    lowerY_ = h - bottom;
    upperY_ = h - top;
}

void CZorUiLrSlider::SetPosition(int64_t x)
{
    position_ = x;
    if (window_)
        window_->Invalidate();
}

CZorPtr<IZorUiRectangle> CZorUiLrSlider::GetRectangle()
{
    return CZorUiRectangle::New(position_ - halfWidth_, lowerY_, position_ + halfWidth_, upperY_);
}

bool CZorUiLrSlider::InArea(IZorUiPoint* point, int64_t margin)
{
    if (!point)
        return false;
    const int64_t x = point->GetX();
    const int64_t y = point->GetY();
    // The margin widens the bar only sideways; vertically the end rows themselves are excluded. At
    // position 100 with margin 5, x from 93 to 107 hits.
    return x >= position_ - halfWidth_ - margin && x <= position_ + halfWidth_ + margin && y >= lowerY_ + 1 &&
           y <= upperY_ - 1;
}

void CZorUiLrSlider::UseSizeCursor()
{
    // Keeps the cursor that was showing before, but never the size cursor itself, so repeated
    // calls while hovering still restore the right one.
    const pui::HCURSOR replaced = pui::SetCursor(sizeCursor_);
    if (replaced != sizeCursor_)
        previousCursor_ = replaced;
}

void CZorUiLrSlider::CaptureMouse()
{
    if (captured_)
        return;
    captured_ = true;
    // Focus and capture go to the host window so it keeps getting moves and the button-up outside
    // the bar. Accelerators stay off until ReleaseMouse turns them back on.
    pui::SetFocus(hwnd_);
    pui::SetCapture(hwnd_);
    hovering_ = true;
    UseSizeCursor();
    EnableAccelerators(false);
}

void CZorUiLrSlider::ReleaseMouse()
{
    if (!captured_)
        return;
    EnableAccelerators(true);
    captured_ = false;
    // The earlier cursor comes back only when the pointer was marked as hovering.
    if (hovering_) {
        hovering_ = false;
        pui::SetCursor(previousCursor_);
    }
    // Another window may have taken the capture meanwhile.
    (void)pui::ReleaseCapture();
}

void CZorUiLrSlider::OnLButtonDown(IZorUiPoint* point)
{
    // A press hits with a 5-pixel margin, wider than the 1-pixel hover margin, and is ignored
    // while a capture is still held.
    if (!shown_ || !InArea(point, 5) || captured_)
        return;
    CaptureMouse();
    dragging_ = true;
}

void CZorUiLrSlider::OnMouseMove(IZorUiPoint* point)
{
    if (!shown_ || !point)
        return;
    if (InArea(point, 1)) {
        hovering_ = true;
        UseSizeCursor();
    } else if (!captured_ && hovering_) {
        hovering_ = false;
        if (previousCursor_)
            pui::SetCursor(previousCursor_);
    }
    if (dragging_) {
        // The old band is drawn again at its old x to XOR it away, so only one band is on screen
        // at a time.
        if (bandDrawn_) {
            DrawBand(bandX_);
            bandDrawn_ = false;
        }
        DrawBand(point->GetX());
        bandX_ = point->GetX();
        bandDrawn_ = true;
    }
}

bool CZorUiLrSlider::OnLButtonUp(IZorUiPoint* point, int64_t* x)
{
    if (!shown_) {
        if (x)
            *x = 0;
        return false;
    }
    bool ended = false;
    if (dragging_) {
        // Without a point, the last band x stands in as the release position.
        if (x)
            *x = point ? point->GetX() : bandX_;
        dragging_ = false;
        ended = true;
    }
    // Capture is released and the band erased even when no drag was going on, so any button-up
    // clears them.
    ReleaseMouse();
    if (bandDrawn_) {
        DrawBand(bandX_);
        bandDrawn_ = false;
    }
    return ended;
}

void CZorUiLrSlider::DrawBand(int64_t x)
{
    if (!hwnd_)
        return;
    const int64_t h = ClientHeight();
    // A device context is fetched for each band and released at the end, since this drawing
    // happens outside Paint.
    const pui::HDC dc = pui::GetDCEx(hwnd_, nullptr, pui::DCX_PARENTCLIP);
    if (!dc)
        return;
    const pui::HBITMAP bitmap = pui::LoadBitmapW(SessionInstance(), pui::MAKEINTRESOURCEW(ZorUiSliderBandBitmapId));
    const pui::HBRUSH brush = bitmap ? pui::CreatePatternBrush(bitmap) : nullptr;
    const pui::HGDIOBJ oldBrush = brush ? pui::SelectObject(dc, brush) : nullptr;
    const pui::HGDIOBJ oldPen = pui::SelectObject(dc, pui::GetStockObject(pui::BLACK_PEN));
    // XOR makes the band its own eraser: drawing the same rectangle twice restores the pixels
    // under it.
    const int oldMode = pui::SetROP2(dc, pui::R2_XORPEN);
    const int oldBk = pui::SetBkMode(dc, pui::TRANSPARENT);
    // The rectangle is 6 pixels wide around x, and lowerY_ and upperY_ are turned back into window
    // rows against the current client height.
    pui::Rectangle(dc, static_cast<int>(x - 3), static_cast<int>(h - lowerY_), static_cast<int>(x + 3),
                   static_cast<int>(h - upperY_));
    // Modes and selections are put back before the brush and bitmap are deleted, so the context
    // never holds a deleted object.
    pui::SetBkMode(dc, oldBk);
    pui::SetROP2(dc, oldMode);
    pui::SelectObject(dc, oldPen);
    if (oldBrush)
        pui::SelectObject(dc, oldBrush);
    if (brush)
        pui::DeleteObject(brush);
    if (bitmap)
        pui::DeleteObject(bitmap);
    pui::ReleaseDC(hwnd_, dc);
}

void CZorUiLrSlider::Paint(IZorUiDc* dc)
{
    if (!dc || !window_)
        return;
    CZorPtr<IZorUiPoint> size;
    window_->GetClientSize(size);
    const int64_t w = size ? size->GetX() : 0;
    const int64_t h = size ? size->GetY() : 0;
    ZorUiBrushRecord brush{CZorPtr<IZorUiColor>(ZorNew<CZorUiColor>(0.8, 0.8, 0.8).Get())};
    dc->SetBrush(XZorUiBrush::Create(brush).Get());
    // Reaches one pixel past each edge so the outline lies off the client area and the fill covers
    // all of it.
    dc->Rectangle(CZorUiRectangle::New(-1, -1, w + 1, h + 1).Get());
    if (!shown_)
        return;
    // Each of the 2 * halfWidth_ + 1 columns gets a grey from the cube of half its offset. Offset
    // -2 gives 0.998, 0 gives 0.8 and 2 gives 0.602, shading the bar from light on the left to
    // dark on the right.
    for (int64_t i = -halfWidth_; i <= halfWidth_; ++i) {
        const double step = static_cast<double>(i) / 2.0;
        double grey = 0.8 - (0.998 - 0.8) * step * step * step;
        if (grey < 0)
            grey = 0;
        ZorUiPenRecord pen;
        pen.color = CZorPtr<IZorUiColor>(ZorNew<CZorUiColor>(grey, grey, grey).Get());
        dc->SetPen(XZorUiPen::Create(pen).Get());
        auto block = CZorPtr<IZorBlockIntegerV>(ZorNew<CZorBlockIntegerV>(4).Get());
        block->Set(0, position_ + i);
        block->Set(1, lowerY_);
        block->Set(2, position_ + i);
        // One past upperY_, because a polyline leaves out its last pixel; this way the line still
        // reaches upperY_.
        block->Set(3, upperY_ + 1);
        dc->Polyline(XZorUiPolyline::Create(block).Get());
    }
}
