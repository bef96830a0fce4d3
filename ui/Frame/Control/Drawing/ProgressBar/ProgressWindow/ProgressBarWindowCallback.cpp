/*
 * Paints the progress strip and keeps it fresh. OnAttach keeps the window and the paint control
 * found on it. OnCreate takes the inset from the client height and starts the window's timer, and
 * each tick invalidates the control so that Paint polls the callback again for the caption and the
 * fraction. Paint draws the caption before the bar because the bar begins where the caption ends,
 * and OnSize lays the bar out again with the caption end of the last paint. A left click stores
 * the fraction of that moment as a marker, which is drawn until the next click.
 */
#include "ui/Frame/Control/Drawing/ProgressBar/ProgressWindow/ProgressBarWindowCallback.h"

#include "core/common/Object/Tracer.h"
#include "ui/Font/Font.h"
#include "ui/Frame/Control/Drawing/Paint/DC/Brush/Brush.h"
#include "ui/Frame/Control/Drawing/Paint/DC/Dc.h"
#include "ui/Frame/Control/Drawing/Paint/DC/Pen.h"
#include "ui/Geometry/Point.h"
#include "ui/Geometry/Polyline/Polyline.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

CZorPtr<IZorUiColor> Color(double red, double green, double blue)
{
    return CZorPtr<IZorUiColor>(ZorNew<CZorUiColor>(red, green, blue).Get());
}

void UsePen(IZorUiDc* dc, const CZorPtr<IZorUiColor>& color)
{
    ZorUiPenRecord record;
    record.color = color;
    dc->SetPen(XZorUiPen::Create(record).Get());
}

void UseBrush(IZorUiDc* dc, const CZorPtr<IZorUiColor>& color)
{
    ZorUiBrushRecord record{color};
    dc->SetBrush(XZorUiBrush::Create(record).Get());
}

void Line(IZorUiDc* dc, std::initializer_list<int64_t> coordinates)
{
    dc->Polyline(XZorUiPolyline::Create(coordinates).Get());
}

} // namespace

CZorUiProgressBarWindowCallback::CZorUiProgressBarWindowCallback(IZorUiProgressBarCallback* callback)
    : callback_(callback)
{
    if (!callback_) {
        ZOR_TRACE();
        return;
    }
    background_ = Color(0.78, 0.78, 0.70);
    fill_ = Color(0, 0, 0.2);
    barBackground_ = Color(0.81, 0.81, 0.75);
    bottomLine_ = Color(0.9, 0.9, 0.9);
    markerColor_ = Color(0.7, 0, 0);
    shadow_ = Color(0.5, 0.5, 0.5);
    light_ = Color(0.9, 0.9, 0.9);
}

CZorPtr<IZorUiRectangle> CZorUiProgressBarWindowCallback::BarRectangle(int64_t w, int64_t h, int64_t captionEnd)
{
    // b, the bar's height, is half the client height and at least 2; m centres it. For h = 20: b =
    // 10 and m = (20 - 10 + 1) / 2 = 5, giving (captionEnd, 5, w - 10, 16). The right edge stays
    // 10 short of the width.
    int64_t b = h / 2;
    if (b > -2 && b < 2)
        b = 2;
    const int64_t m = std::max<int64_t>(0, (h - b + 1) / 2);
    return CZorUiRectangle::New(captionEnd, m, w - 10, std::min(h, h - m + 1));
}

int32_t CZorUiProgressBarWindowCallback::CaptionHeight(int64_t h)
{
    // Sixty percent of the strip height, truncated, and never below 5: h = 20 gives 12, and h = 5
    // gives 3, raised to 5.
    return static_cast<int32_t>(std::max<int64_t>(5, static_cast<int64_t>(std::trunc(static_cast<double>(h) * 0.6))));
}

int64_t CZorUiProgressBarWindowCallback::FractionX(int64_t left, int64_t right, double f)
{
    // Rounds to the nearest pixel: left 40, right 190, f = 0.5 gives 40 + 75 = 115.
    return left + static_cast<int64_t>(std::trunc(static_cast<double>(right - left) * f + 0.5));
}

void CZorUiProgressBarWindowCallback::OnAttach(IZorUiWindow* window)
{
    window_.Assign(window);
    control_ = CZorPtr<IZorUiPaintControl>::Query(window_);
    if (!control_)
        ZOR_TRACE();
}

void CZorUiProgressBarWindowCallback::OnTimer()
{
    if (control_)
        control_->Invalidate();
}

void CZorUiProgressBarWindowCallback::OnDetach()
{
    window_.Reset();
    control_.Reset();
    callback_.Reset();
}

void CZorUiProgressBarWindowCallback::OnCreate()
{
    if (!window_)
        return;
    int64_t w = 0, h = 0;
    ClientSize(w, h);
    // A quarter of the height at creation, for example 5 for h = 20. It is not recomputed on
    // resize, and it stays 8 when OnCreate returns early.
    inset_ = static_cast<int64_t>(std::trunc(static_cast<double>(h) * 0.25));
    window_->StartTimer(100000);
}

void CZorUiProgressBarWindowCallback::OnSize()
{
    int64_t w = 0, h = 0;
    ClientSize(w, h);
    bar_ = BarRectangle(w, h, captionEnd_);
}

void CZorUiProgressBarWindowCallback::OnLButtonDown(IZorUiPoint* /*point*/)
{
    // Cleared first, so a click with no control or callback removes the marker.
    marker_ = -1.0;
    if (control_ && callback_) {
        // Kept as answered: a fraction outside 0..1 leaves no marker drawn.
        marker_ = callback_->GetProgress();
        control_->Invalidate();
    }
}

void CZorUiProgressBarWindowCallback::ClientSize(int64_t& w, int64_t& h) const
{
    w = h = 0;
    if (!window_)
        return;
    CZorPtr<IZorUiPoint> size;
    window_->GetClientSize(size);
    if (size) {
        w = size->GetX();
        h = size->GetY();
    }
}

void CZorUiProgressBarWindowCallback::Paint(IZorUiDc* dc)
{
    if (!dc)
        return;
    int64_t w = 0, h = 0;
    ClientSize(w, h);
    UseBrush(dc, background_);
    UsePen(dc, background_);
    dc->Rectangle(CZorUiRectangle::New(0, 0, w, h).Get());
    UsePen(dc, bottomLine_);
    Line(dc, {0, 1, w, 1});
    if (!callback_)
        return;

    // Without a caption the bar's left edge stays at the inset.
    captionEnd_ = inset_;
    CZorPtr<IZorString> caption;
    callback_->GetProgressCaption(caption);
    if (caption) {
        ZorUiFontDescription description;
        description.face = XZorString::Of(u"Tahoma");
        description.height = CaptionHeight(h);
        description.weightFactor = 1.0;
        CZorPtr<IZorUiFont> font;
        XZorUiFont::Create(description, font);
        dc->SetFont(font.Get());
        const CZorPtr<IZorUiPoint> extent = dc->MeasureText(caption->GetText());
        // The vertical middle of the text is half the height rounded, plus one pixel: h = 20 gives
        // trunc(11.5) = 11.
        const auto y = static_cast<int64_t>(std::trunc(static_cast<double>(h) * 0.5 + 0.5 + 1.0));
        dc->DrawText(CZorUiPoint::New(inset_, y).Get(), kZorUiAlignLeft, kZorUiAlignMiddle, caption->GetText());
        // The text width plus the inset on both sides: width 60 and inset 5 give 70.
        captionEnd_ = (extent ? extent->GetX() : 0) + 2 * inset_;
        bar_ = BarRectangle(w, h, captionEnd_);
    }
    // Covers a first paint with no caption and no OnSize before it.
    if (!bar_)
        bar_ = BarRectangle(w, h, captionEnd_);

    const int64_t L = bar_->GetLeft(), T = bar_->GetTop(), R = bar_->GetRight(), B = bar_->GetBottom();
    // Clamped so that an overfilled or negative fraction fills the whole bar or none of it.
    const double f = std::clamp(callback_->GetProgress(), 0.0, 1.0);
    UseBrush(dc, barBackground_);
    UsePen(dc, barBackground_);
    // Inset one pixel from the left and bottom so that the bevel lines drawn at L and B stay
    // visible.
    dc->Rectangle(CZorUiRectangle::New(L + 1, T, R, B - 1).Get());
    UseBrush(dc, fill_);
    UsePen(dc, fill_);
    dc->Rectangle(CZorUiRectangle::New(L + 1, T, FractionX(L, R, f), B - 1).Get());
    UsePen(dc, shadow_);
    // Shadow along the left and bottom and light along the top and right give the bar a sunken
    // edge.
    Line(dc, {L, T + 1, L, B, R, B});
    UsePen(dc, light_);
    Line(dc, {L, T + 1, R, T + 1, R, B});

    if (marker_ >= 0.0 && marker_ <= 1.0) {
        const int64_t x = FractionX(L, R, marker_);
        UsePen(dc, markerColor_);
        // A small downward triangle above the top edge, a vertical line through the bar, and a
        // small upward triangle below the bottom edge.
        Line(dc, {x - 1, T - 1, x, T, x + 1, T - 1, x - 1, T - 1, x, T, x, B + 1, x - 1, B + 2, x + 1, B + 2, x, B + 1});
    }
}
