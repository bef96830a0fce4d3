/*
 * Computes the chart's value axis in three stages. Measure or MeasureWith fixes how many steps the
 * pixel span holds. ChooseStep turns that count into a round step size and its subdivision count.
 * NextTick, which relies on ChooseStep having run, then walks the ticks upward from any value.
 */
#include "desktop/Controls/ModelPerformance/AxisMath.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/String.h"
#include "platform/ui/Text.h"

#include <cmath>

namespace pui = zor::platform::ui;

namespace {

// Beyond this many subdivisions from 0 the tick counter loses whole steps in
// a double; no chart's range comes near it.
constexpr double kMaxTickIndex = 1e15;

// Adding 0.5 before truncating rounds the decimal exponent of perStep/unit. For example, perStep 5
// with unit 10 gives log10 0.5 ≈ -0.30, then 0.20, truncated to 0, so the step is 10.
double TruncHalfStepExponent(double perStep, double unit)
{
    return std::trunc(std::log10(perStep / unit) + 0.5);
}

} // namespace

XQmdlAxisMath::XQmdlAxisMath(double low, double high, int pixelTop, int pixelBottom, double linesPerStep) noexcept
    : low_(low), high_(high), pixelTop_(pixelTop), pixelBottom_(pixelBottom), linesPerStep_(linesPerStep)
{
}

void XQmdlAxisMath::MeasureText(pui::HDC dc, int& digitWidth, int& textHeight)
{
    pui::RECT r{};
    pui::DrawTextW(dc, u"0123456789", -1, &r, pui::DT_CALCRECT);
    textHeight = r.bottom - r.top;
    digitWidth = (r.right - r.left) / 10;
}

void XQmdlAxisMath::Measure(pui::HDC dc)
{
    int dw = 0;
    int th = 0;
    MeasureText(dc, dw, th);
    MeasureWith(dw, th);
}

void XQmdlAxisMath::MeasureWith(int digitWidth, int textHeight)
{
    digitWidth_ = digitWidth;
    textHeight_ = textHeight;
    steps_ = 2;
    if (textHeight_ > 0) {
        // A 300-pixel span with 15-pixel lines and 4.5 lines per step gives 20 lines and 4 steps
        // (20/4.5 ≈ 4.44, truncated).
        const int lines = (pixelBottom_ - pixelTop_) / textHeight_;
        steps_ = static_cast<int64_t>(lines / linesPerStep_);
    }
    // At least 2 steps, also when no text height was measured.
    if (steps_ < 2)
        steps_ = 2;
}

void XQmdlAxisMath::ChooseStep()
{
    const double range = high_ - low_;
    for (int attempt = 0; attempt < 10; ++attempt) {
        const double n = static_cast<double>(steps_);
        const double per = range / n;
        const double step5 = 5.0 * std::pow(10.0, TruncHalfStepExponent(per, 5.0));
        const double step10 = 10.0 * std::pow(10.0, TruncHalfStepExponent(per, 10.0));
        // Keeps the step whose multiple of the count comes nearer to the range, and ties go to 10.
        // For range 20 with 4 steps, step5 is 5 (off by 0) and step10 is 10 (off by 20), so the
        // result is step 5 with 5 subdivisions.
        if (std::fabs(range - step5 * n) < std::fabs(range - step10 * n)) {
            step_ = step5;
            subdivisions_ = 5;
        } else {
            step_ = step10;
            subdivisions_ = 10;
        }
        if (!(step_ > 0.0))
            ZOR_TRACE();
        // A step larger than half the range leaves fewer than two whole steps, so the count grows
        // and the choice is redone, at most 10 times.
        if (range >= 2.0 * step_)
            break;
        ++steps_;
    }
}

bool XQmdlAxisMath::NextTick(double v, QmdlAxisTick& out) const
{
    out = QmdlAxisTick{};
    if (!(step_ > 0.0)) {
        ZOR_TRACE();
        return false;
    }
    const double sub = step_ / subdivisions_;
    const double tol = step_ / 10000.0;
    const double start = v / sub;
    if (!(std::fabs(start) < kMaxTickIndex)) {
        ZOR_TRACE();
        return false;
    }
    // Truncation toward zero places t at or below v for positive v and already above it for
    // negative v; the loop then steps up until t passes v by more than tol.
    auto i = static_cast<int64_t>(start);
    double t = static_cast<double>(i) * sub;
    while (t <= v + tol) {
        if (low_ > t + 1000.0 * step_) {
            ZOR_TRACE();
            return false;
        }
        ++i;
        t = static_cast<double>(i) * sub;
    }
    // q counts whole steps at t, pushed away from zero by tol against rounding. With step 10 and
    // 10 subdivisions, t 15 gives i 15 and q 1, so the tick is minor; q2 is 3 and 5·3 equals 15,
    // so it is a half tick. Note that a whole step such as 30 also reports half.
    const auto q = static_cast<int64_t>(t >= 0.0 ? (t + tol) / step_ : (t - tol) / step_);
    out.value = t;
    out.minor = subdivisions_ * q != i;
    if (subdivisions_ == 10) {
        const double halfStep = step_ * 0.5;
        const auto q2 = static_cast<int64_t>(t >= 0.0 ? (t + tol) / halfStep : (t - tol) / halfStep);
        out.half = 5 * q2 == i;
    }
    char16_t text[64];
    // A failed format leaves the label empty.
    if (XZorString::FormatToBuffer(text, std::size(text), u"%g", t) >= 0)
        out.label = text;
    return true;
}
