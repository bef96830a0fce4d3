/*
 * Drives an XY graph window: the constructor builds the axis-units-to-pixels transformation from
 * the first series' ranges, OnSize and OnSelection lay out the plot area through the axis helper,
 * and Paint draws the background, each series as a polyline, then both axes. The transformation,
 * the plot rectangle and the axis positions are shared state: layout sets the plot and maps the
 * transformation onto it, and Paint reads both. Until a layout has produced a plot rectangle,
 * Paint only fills the background. Without series no transformation exists, and every handler that
 * needs one returns at once.
 */
#include "ui/Frame/Control/Drawing/XyGraph/GraphWindowCallback.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/Blocks/BlockInteger.h"
#include "numerics/Geometry/GraphicalFunction/Color.h"
#include "numerics/Geometry/GraphicalFunction/SourceFunction.h"
#include "ui/Frame/Control/Drawing/Paint/DC/Brush/Brush.h"
#include "ui/Frame/Control/Drawing/Paint/DC/FrameDc.h"
#include "ui/Frame/Control/Drawing/Paint/DC/Pen.h"
#include "ui/Frame/Control/Drawing/XyGraph/GraphWindowCallbackAxis.h"
#include "ui/Geometry/Polyline/Polyline.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Curve points far outside the window are pulled in to this many pixels, so
// that they never wrap around in the surface's 32-bit coordinates. Curve
// segments are at most one pixel column wide, so what the window shows of
// them does not change.
constexpr int64_t kCurveLimit = int64_t{1} << 20;

// An empty range around v: half of v either way, or -1..1 around 0.
void Widen(double& lo, double& hi)
{
    // Only a zero-width range is changed; e.g. 4..4 becomes 2..6, -4..-4 becomes -2..-6, and 0..0
    // becomes -1..1.
    if (lo != hi)
        return;
    if (lo == 0.0) {
        lo = -1.0;
        hi = 1.0;
        return;
    }
    const double v = lo;
    lo = 0.5 * v;
    hi = 1.5 * v;
}

} // namespace

CZorUiGraphWindowCallback::CZorUiGraphWindowCallback(IZorArray* series, IZorUiXyGraphCallback* callback)
    : series_(series), callback_(callback)
{
    // With no series the transformation stays null, which makes LayOut, Paint, OnMouseMove,
    // OnSelection and ZoomOut do nothing.
    if (!series_ || series_->GetCount() == 0) {
        ZOR_TRACE();
        return;
    }
    CZorPtr<IZorBase> first;
    series_->Get(first, 0);
    // A first element that is not a source function, or has no function, leaves all ranges at 0,
    // so widening yields the -1..1 square.
    auto source = CZorPtr<IZorUiSourceFunction>::Query(first);
    CZorPtr<IZorLabGraphicalFunction> function;
    if (source)
        source->GetFunction(function);
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (function) {
        function->GetXRange(&x0, &x1);
        function->GetYRange(&y0, &y1);
    } else {
        ZOR_TRACE();
    }
    // The x range keeps its order even when v is negative: the graph then
    // runs right to left. The y range is put in order.
    Widen(x0, x1);
    Widen(y0, y1);
    if (y0 > y1)
        std::swap(y0, y1);
    // The transformation starts with this world rectangle; its screen side is set later by LayOut.
    transformation_.Assign(ZorNew<CZorUiGraphTransformation>(x0, y0, x1, y1).Get());
}

void CZorUiGraphWindowCallback::OnAttach(IZorUiWindow* window)
{
    window_.Assign(window);
    // Fonts, selection and repaint requests all go through this control, so a window that is not a
    // paint control leaves them unavailable.
    control_ = CZorPtr<IZorUiPaintControl>::Query(window_);
    if (!control_)
        ZOR_TRACE();
}

void CZorUiGraphWindowCallback::OnDetach()
{
    window_.Reset();
    control_.Reset();
    // The application's callback may hold the graph control.
    callback_.Reset();
}

CZorPtr<IZorUiRectangle> CZorUiGraphWindowCallback::OuterRectangle()
{
    int64_t w = 0, h = 0;
    if (window_) {
        CZorPtr<IZorUiPoint> size;
        window_->GetClientSize(size);
        if (size) {
            w = size->GetX();
            h = size->GetY();
        }
    }
    // Each side is inset by one pixel, and a client size under 5 still gives a 1..4 side; e.g. 300
    // by 200 gives (1, 1, 299, 199).
    return CZorUiRectangle::New(1, 1, w < 5 ? 4 : w - 1, h < 5 ? 4 : h - 1);
}

void CZorUiGraphWindowCallback::CurrentFont(CZorPtr<IZorUiFont>& out)
{
    // Cleared first so that without a control the caller gets null, which the axis fonts take as
    // the display's default font.
    out.Reset();
    if (control_)
        control_->GetFont(out);
}

void CZorUiGraphWindowCallback::OnSize()
{
    // A new size maps the transformation onto the whole window again before the margins are found.
    LayOut(true);
}

void CZorUiGraphWindowCallback::LayOut(bool resetScreen)
{
    // Labels are measured on a context made from the window, so layout waits for attach.
    if (!transformation_ || !window_)
        return;
    const CZorPtr<IZorUiDc> dc = XZorUiFrameDc::Create(window_.Get());
    if (!dc)
        return;
    const CZorPtr<IZorUiRectangle> outer = OuterRectangle();
    if (resetScreen)
        transformation_->SetScreenRectangle(outer.Get());
    CZorPtr<IZorUiFont> font;
    CurrentFont(font);
    // The axis helper iterates until the margins settle and returns the area inside them; mapping
    // the transformation onto that area makes curves, ticks and mouse positions all refer to the
    // plot, not the whole window.
    plot_ = CZorUiGraphWindowCallback_Axis::LayOut(dc.Get(), outer.Get(), callback_.Get(), transformation_.Get(),
                                                   font.Get());
    transformation_->SetScreenRectangle(plot_.Get());
}

void CZorUiGraphWindowCallback::OnMouseMove(IZorUiPoint* point)
{
    if (!transformation_ || !callback_ || !point)
        return;
    double wx = 0, wy = 0;
    // Pixels become axis units through the mapping of the last layout.
    transformation_->ScreenToWorld(point->GetX(), point->GetY(), &wx, &wy);
    callback_->OnMouseMove(wx, wy);
}

void CZorUiGraphWindowCallback::OnSelection(IZorUiRectangle* rectangle)
{
    if (!transformation_)
        return;
    // A null rectangle skips the zoom but still lays out and repaints.
    if (rectangle)
        transformation_->Zoom(rectangle);
    // false keeps the transformation's present screen area, so the zoomed world range fills the
    // same plot before the margins are measured again.
    LayOut(false);
    if (control_)
        control_->Invalidate();
}

void CZorUiGraphWindowCallback::StartZoom()
{
    if (control_)
        control_->StartSelection();
}

void CZorUiGraphWindowCallback::ZoomOut()
{
    // The layout is not redone here, so the plot area of the last layout stays; the repaint
    // depends only on ZoomOut's answer.
    if (transformation_ && transformation_->ZoomOut() && control_)
        control_->Invalidate();
}

void CZorUiGraphWindowCallback::Paint(IZorUiDc* dc)
{
    if (!transformation_ || !dc)
        return;
    const CZorPtr<IZorUiRectangle> outer = OuterRectangle();
    // The outer rectangle is filled and outlined with a one-pixel solid pen before anything else,
    // so curves and axes draw over it.
    ZorUiBrushRecord brush{CZorUiColor::New(1, 1, 0.985)};
    dc->SetBrush(XZorUiBrush::Create(brush).Get());
    ZorUiPenRecord pen;
    pen.width = 1;
    pen.color = CZorUiColor::New(1, 1, 0.92);
    pen.style = kZorUiPenSolid;
    dc->SetPen(XZorUiPen::Create(pen).Get());
    dc->Rectangle(outer.Get());

    // No plot rectangle yet means no layout has run, e.g. before the first OnSize, so only the
    // background shows.
    if (!plot_)
        return;
    const uint64_t n = series_->GetCount();
    // Series are drawn in array order, so later ones lie over earlier ones; elements that are not
    // source functions are skipped inside DrawCurve.
    for (uint64_t i = 0; i < n; ++i) {
        CZorPtr<IZorBase> series;
        series_->Get(series, i);
        DrawCurve(dc, series.Get());
    }

    CZorPtr<IZorUiFont> font;
    CurrentFont(font);
    CZorUiGraphWindowCallback_Axis x(true, dc, plot_.Get(), outer.Get(), callback_.Get(), transformation_.Get(),
                                     font.Get());
    CZorUiGraphWindowCallback_Axis y(false, dc, plot_.Get(), outer.Get(), callback_.Get(), transformation_.Get(),
                                     font.Get());
    // Order matters: the y axis's label width gives the x of its line, where the x axis line
    // starts; the x axis then draws and fixes the y of its line, where the y axis line starts.
    y.RequestTicks();
    x.SetOtherPosition(y.YLabelExtent());
    x.DrawX();
    y.SetOtherPosition(x.Position());
    y.DrawY();
    xAxisPosition_ = x.Position();
    yAxisPosition_ = y.Position();
}

void CZorUiGraphWindowCallback::DrawCurve(IZorUiDc* dc, IZorBase* series)
{
    auto source = CZorPtr<IZorUiSourceFunction>::Query(series);
    if (!source)
        return;
    CZorPtr<IZorLabGraphicalFunction> function;
    source->GetFunction(function);
    if (!function)
        return;
    const int64_t width = plot_->GetWidth();
    // An empty plot area shows no curve.
    if (width <= 0)
        return;
    double xl = 0, xr = 0, f0 = 0, f1 = 0;
    // The plot's left and right edges in axis units; y is not needed because the curve is sampled
    // along x only.
    transformation_->ScreenToWorld(plot_->GetLeft(), plot_->GetTop(), &xl, nullptr);
    transformation_->ScreenToWorld(plot_->GetRight(), plot_->GetBottom(), &xr, nullptr);
    function->GetXRange(&f0, &f1);
    // Only the part of the view that the series covers is sampled.
    xl = std::max(xl, f0);
    xr = std::min(xr, f1);
    // The series lies wholly beside the view.
    if (!(xl <= xr))
        return;
    // One step per pixel column; e.g. xl 0 and xr 10 over 200 pixels give 0.05.
    const double step = std::abs((xr - xl) / static_cast<double>(width));

    std::vector<int64_t> points;
    // Points are stored as interleaved x, y screen coordinates, each clamped to plus or minus
    // kCurveLimit.
    const auto add = [&](double wx, double wy) {
        int64_t sx = 0, sy = 0;
        transformation_->WorldToScreen(wx, wy, &sx, &sy);
        points.push_back(std::clamp(sx, -kCurveLimit, kCurveLimit));
        points.push_back(std::clamp(sy, -kCurveLimit, kCurveLimit));
    };
    // The first point is the function at the left end; NextPoint then picks each following x from
    // the present one and the step.
    double x = xl;
    add(x, function->Evaluate(x));
    for (;;) {
        double nx = 0, ny = 0;
        if (!function->NextPoint(x, step, &nx, &ny))
            break;
        // A function that does not move on would never end the loop.
        if (!(nx > x))
            break;
        // A point beyond the right end is replaced by the function's value at xr, so the curve
        // ends exactly at the view's edge.
        if (nx > xr) {
            add(xr, function->Evaluate(xr));
            break;
        }
        add(nx, ny);
        x = nx;
    }
    // Fewer than two points (four coordinates) make no line.
    if (points.size() < 4)
        return;
    auto block = CZorPtr<IZorBlockIntegerV>(ZorNew<CZorBlockIntegerV>(points.size()).Get());
    for (uint64_t i = 0; i < points.size(); ++i)
        block->Set(i, points[i]);
    CZorPtr<IZorUiColor> color;
    source->GetColor(color);
    ZorUiPenRecord pen;
    // Each series draws with its own colour and pen width.
    pen.width = source->GetPenWidth();
    pen.color = color;
    pen.style = kZorUiPenSolid;
    dc->SetPen(XZorUiPen::Create(pen).Get());
    dc->Polyline(XZorUiPolyline::Create(block).Get());
}
