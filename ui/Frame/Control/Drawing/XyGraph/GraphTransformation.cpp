/*
 * Maps world coordinates onto a screen rectangle and back through a stack of zoom steps. View
 * folds the steps oldest first: offsets add to the origin and scales multiply into the visible
 * range. Both conversions use that folded view, so they invert each other up to truncation. Zoom
 * turns a selection into a new step, and ZoomOut pops the last one. Until SetScreenRectangle is
 * called the rectangle is empty, so Zoom does nothing and WorldToScreen returns the corner.
 */
#include "ui/Frame/Control/Drawing/XyGraph/GraphTransformation.h"

#include "core/common/Object/Tracer.h"

#include <cmath>

namespace {

// Truncation toward zero that stays defined for any double: a curve may run
// far outside the window, or to infinity, and must still reach the surface
// as an integer (NaN becomes 0).
int64_t Truncate(double v)
{
    // The limit keeps the cast inside int64_t and inside the doubles that hold whole numbers
    // exactly.
    constexpr double kLimit = 4.0e15;
    if (std::isnan(v))
        return 0;
    if (v > kLimit)
        return static_cast<int64_t>(kLimit);
    if (v < -kLimit)
        return -static_cast<int64_t>(kLimit);
    return static_cast<int64_t>(v);
}

// Guards the divisions in WorldToScreen by treating a zero scale or a zero world width as 1.
double OneIfZero(double v) { return v == 0.0 ? 1.0 : v; }

} // namespace

CZorUiGraphTransformation::CZorUiGraphTransformation(double xMin, double yMin, double xMax, double yMax)
    : xMin_(xMin), yMin_(yMin), xMax_(xMax), yMax_(yMax)
{
}

void CZorUiGraphTransformation::SetScreenRectangle(IZorUiRectangle* rectangle)
{
    if (!rectangle) {
        ZOR_TRACE();
        return;
    }
    left_ = rectangle->GetLeft();
    top_ = rectangle->GetTop();
    right_ = rectangle->GetRight();
    bottom_ = rectangle->GetBottom();
}

void CZorUiGraphTransformation::View(double& ox, double& oy, double& kx, double& ky)
{
    ox = xMin_;
    oy = yMin_;
    kx = ky = 1.0;
    for (const auto& step : stack_) {
        ox += step->GetOffsetX();
        oy += step->GetOffsetY();
        kx *= step->GetScaleX();
        ky *= step->GetScaleY();
    }
}

void CZorUiGraphTransformation::ScreenToWorld(int64_t x, int64_t y, double* wx, double* wy)
{
    double ox, oy, kx, ky;
    View(ox, oy, kx, ky);
    // A zero-sized rectangle divides by 1 instead.
    const auto w = static_cast<double>(right_ - left_ == 0 ? 1 : right_ - left_);
    const auto h = static_cast<double>(bottom_ - top_ == 0 ? 1 : bottom_ - top_);
    // Screen y grows with world y: top_ maps to the view's origin. For world 0..100 over a screen
    // from 0 to 200 with no zoom, x = 50 gives 100 * 0.25 + 0 = 25.
    if (wx)
        *wx = (xMax_ - xMin_) * (static_cast<double>(x - left_) / w) * kx + ox;
    if (wy)
        *wy = (yMax_ - yMin_) * (static_cast<double>(y - top_) / h) * ky + oy;
}

void CZorUiGraphTransformation::WorldToScreen(double wx, double wy, int64_t* x, int64_t* y)
{
    double ox, oy, kx, ky;
    View(ox, oy, kx, ky);
    const auto w = static_cast<double>(right_ - left_);
    const auto h = static_cast<double>(bottom_ - top_);
    // The inverse of ScreenToWorld: wx = 25 gives 200 * (25 / 1 / 100) = 50.
    if (x)
        *x = Truncate(w * ((wx - ox) / OneIfZero(kx) / OneIfZero(xMax_ - xMin_))) + left_;
    if (y)
        *y = Truncate(h * ((wy - oy) / OneIfZero(ky) / OneIfZero(yMax_ - yMin_))) + top_;
}

void CZorUiGraphTransformation::Zoom(IZorUiRectangle* selection)
{
    // A cancelled selection.
    if (!selection)
        return;
    const int64_t w = right_ - left_, h = bottom_ - top_;
    if (selection->GetWidth() == 0 || selection->GetHeight() == 0 || w == 0 || h == 0)
        return;
    if (stack_.size() >= kMaxZoomDepth) {
        ZOR_TRACE();
        return;
    }
    double xa, ya, xb, yb;
    // The corners give the visible world span, so the offset is the selection's pixel offset in
    // world units. For 0..100 over 200 pixels, a selection at 50 that is 100 wide gives offset 25
    // and scale 0.5, which then shows 25..75.
    ScreenToWorld(left_, top_, &xa, &ya);
    ScreenToWorld(right_, bottom_, &xb, &yb);
    const auto W = static_cast<double>(w), H = static_cast<double>(h);
    stack_.push_back(CZorPtr<IZorUiGraphZoomItem>(
        ZorNew<CZorUiGraphZoomItem>(static_cast<double>(selection->GetLeft() - left_) * (xb - xa) / W,
                                    static_cast<double>(selection->GetTop() - top_) * (yb - ya) / H,
                                    static_cast<double>(selection->GetWidth()) / W,
                                    static_cast<double>(selection->GetHeight()) / H)
            .Get()));
}

bool CZorUiGraphTransformation::ZoomOut()
{
    if (stack_.empty())
        return false;
    stack_.pop_back();
    return true;
}
