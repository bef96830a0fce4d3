/*
 * Paints the performance chart into a DC. Draw selects the pens and font. Layout measures the text
 * and derives a value range from each curve's rate plus or minus kSpread deviations. DrawAxis
 * draws the percent axis with ticks from XQmdlAxisMath. DrawColumns draws one column per curve,
 * shaded row by row by a normal density around its rate. Draw clears plot_, columns_ and ticks_
 * first, so they describe only the latest paint. The pens live as long as the object; the
 * destructor restores the DC's original pen and font and deletes them.
 */
#include "desktop/Controls/ModelPerformance/ModelPerformanceDraw.h"

#include "client/runtime/Input/PerformanceInfo.h"
#include "core/common/Object/Tracer.h"
#include "desktop/Controls/ModelPerformance/AxisMath.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Text.h"
#include "ui/Font/StyleFont.h"

#include <cmath>

namespace pui = zor::platform::ui;

namespace {

// Far outside any window, yet safe to do pixel arithmetic with.
constexpr double kPixelLimit = 1e9;

// Toward zero, as every conversion of the chart's arithmetic.
int Trunc(double v)
{
    // Not-a-number maps to 0 and values are clamped to ±1e9 first, because converting an
    // out-of-range double to int has no defined result.
    if (std::isnan(v))
        return 0;
    if (v > kPixelLimit)
        return static_cast<int>(kPixelLimit);
    if (v < -kPixelLimit)
        return static_cast<int>(-kPixelLimit);
    return static_cast<int>(v);
}

std::u16string NameOf(IQmrtPerformanceInfo* curve)
{
    CZorPtr<IZorString> name;
    curve->GetName(name);
    // A curve without a name gives an empty string.
    return name ? std::u16string(name->GetText()) : std::u16string();
}

} // namespace

CZorPtr<IZorUiFont> QmdlChartFont()
{
    ZorUiStyleFontRecord style;
    style.family = ZorUiFontFamilyMonospace;
    style.weightCode = 0;
    style.scale = 1.0;
    style.widthFactor = 1.0;
    style.italic = false;
    CZorPtr<IZorUiFont> font;
    ZorUiCreateStyleFont(style, font);
    return font;
}

XQmdlModelPerformanceDraw::XQmdlModelPerformanceDraw(IQmdlTotalPerformanceInfo* data, pui::HWND window, pui::HDC dc,
                                                     const pui::RECT& client, IZorUiFont* font)
    : data_(data), window_(window), dc_(dc), client_(client), font_(font)
{
    // Only a font with a platform handle can be selected; otherwise fontHandle_ stays null and
    // every Draw traces.
    if (const auto winFont = CZorPtr<IZorUiWinFont>::Query(font_))
        fontHandle_ = winFont->GetHandle();
}

XQmdlModelPerformanceDraw::~XQmdlModelPerformanceDraw()
{
    // The DC's own pen goes back in before the deletes, because a pen still selected into a DC
    // cannot be deleted.
    if (previousPen_)
        pui::SelectObject(dc_, previousPen_);
    if (previousFont_)
        pui::SelectObject(dc_, previousFont_);
    for (pui::HPEN pen : {zeroPen_, zeroMarkPen_, axisPen_, thinPen_})
        if (pen)
            pui::DeleteObject(pen);
}

int XQmdlModelPerformanceDraw::PixelOf(double v, double low, double high) const
{
    // Maps high to plotTop_ and low to plotBottom_ linearly. With low 0, high 10, top 20 and
    // bottom 120, the value 2.5 lands at 7.5/10·100+20 = 95. Layout has already ruled out high
    // equal to low.
    return Trunc((high - v) / (high - low) * (plotBottom_ - plotTop_) + plotTop_);
}

void XQmdlModelPerformanceDraw::Line(pui::HPEN pen, int x0, int y0, int x1, int y1)
{
    pui::SelectObject(dc_, pen);
    pui::MoveToEx(dc_, x0, y0, nullptr);
    pui::LineTo(dc_, x1, y1);
}

void XQmdlModelPerformanceDraw::Draw()
{
    plot_ = nullptr;
    columns_.clear();
    ticks_.clear();
    pui::SetROP2(dc_, pui::R2_COPYPEN);
    pui::SetBkMode(dc_, pui::TRANSPARENT);
    // The pens are made on the first paint and reused by later ones.
    if (!zeroPen_) {
        zeroPen_ = pui::CreatePen(pui::PS_SOLID, kZeroPenWidth, pui::RGB(180, 0, 0));
        zeroMarkPen_ = pui::CreatePen(pui::PS_DOT, 1, pui::RGB(180, 0, 0));
        const pui::LOGBRUSH black{pui::BS_SOLID, pui::RGB(0, 0, 0), 0};
        axisPen_ = pui::ExtCreatePen(pui::PS_GEOMETRIC | pui::PS_ENDCAP_FLAT, kAxisPenWidth, &black, 0, nullptr);
        thinPen_ = pui::ExtCreatePen(pui::PS_GEOMETRIC | pui::PS_ENDCAP_FLAT, 1, &black, 0, nullptr);
    }
    const pui::HGDIOBJ pen = pui::SelectObject(dc_, axisPen_);
    // Only the first selection returns the DC's original objects; later paints would get back this
    // object's own pen or font.
    if (!previousPen_)
        previousPen_ = pen;
    if (fontHandle_) {
        const pui::HGDIOBJ font = pui::SelectObject(dc_, fontHandle_);
        if (!previousFont_)
            previousFont_ = font;
    } else {
        ZOR_TRACE();
    }
    // Without a usable range nothing is drawn and plot_ stays null.
    if (!Layout())
        return;
    DrawAxis();
    DrawColumns();
}

bool XQmdlModelPerformanceDraw::Layout()
{
    if (!data_) {
        ZOR_TRACE();
        return false;
    }
    XQmdlAxisMath::MeasureText(dc_, digitWidth_, textHeight_);
    // One text line above the plot is left for the caption, and 0.3 of a line below it.
    plotTop_ = client_.top + textHeight_;
    plotBottom_ = client_.bottom - Trunc(0.3 * textHeight_);
    // Both limits start at 0, so the rate 0 always lies inside the range.
    double hi = 0.0;
    double lo = 0.0;
    CZorPtr<IQmrtPerformanceInfo> curve;
    for (uint64_t i = 0; i < data_->GetCurveCount(); ++i) {
        data_->GetCurve(i, curve);
        if (!curve)
            continue;
        const double m = curve->GetRate();
        const double s = curve->GetDeviation();
        // Written so that a value that is no number leaves the range alone.
        if (m + kSpread * s > hi)
            hi = m + kSpread * s;
        if (m - kSpread * s < lo)
            lo = m - kSpread * s;
    }
    // The range is widened by 20% around its middle. For example, one curve spanning 0.03 to 0.07
    // gives lo 0 and hi 0.07, so mid is 0.035, half is 0.042 and the axis runs from -0.007 to
    // 0.077.
    const double mid = lo + (hi - lo) * 0.5;
    const double half = (hi - lo) * 1.2 * 0.5;
    low_ = mid - half;
    high_ = mid + half;
    // No curves, or only curves at 0 without deviation, leave an empty range; nothing is drawn,
    // and nothing is traced.
    if (high_ - low_ == 0.0)
        return false;
    // An infinite deviation, or one near the largest double, leaves no
    // range that pixels or ticks could be computed on; neither does a plot
    // without rows.
    if (!std::isfinite(high_ * 100.0 - low_ * 100.0) || plotBottom_ <= plotTop_) {
        ZOR_TRACE();
        return false;
    }
    return true;
}

void XQmdlModelPerformanceDraw::DrawAxis()
{
    const int dw = digitWidth_;
    const int th = textHeight_;
    // The axis works in percent, while low_ and high_ stay fractions for the columns.
    const double lowPercent = low_ * 100.0;
    const double highPercent = high_ * 100.0;
    XQmdlAxisMath axis(lowPercent, highPercent, plotTop_, plotBottom_, 4.5);
    axis.Measure(dc_);
    axis.ChooseStep();
    step_ = axis.Step();

    const int w1 = Trunc(1.05 * dw);
    const int w6 = Trunc(0.6 * dw);
    const int w9 = Trunc(0.9 * dw);
    // The axis line sits to the right of room for ten digits plus a margin.
    axisX_ = w1 + 10 * dw;
    const int labelRight = axisX_ - Trunc(0.8 * dw + w1);
    const int axisLine = axisX_ - w1 / 2;
    const int b = Trunc(1.1 * th);
    const int a = Trunc(0.2 * th);
    const int c = Trunc(0.85 * b);
    // Ticks stay below the arrow head at the top and half a digit above the plot bottom.
    const int highestTick = plotTop_ + c + Trunc(0.7 * dw);
    const int lowestTick = plotBottom_ - Trunc(0.5 * dw);
    const int captionGuard = plotTop_ + th + Trunc(0.1 * th);
    plot_ = CZorUiRectangle::New(axisX_ + 1, plotTop_, (client_.right - client_.left) - dw, plotBottom_);

    pui::RECT caption{0, plotTop_, labelRight, plotTop_ + th};
    pui::DrawTextW(dc_, u"% / year", -1, &caption, pui::DT_RIGHT | pui::DT_SINGLELINE | pui::DT_NOCLIP);
    pui::SetTextAlign(dc_, pui::TA_LEFT | pui::TA_TOP);

    // NextTick returns only ticks above its argument, so starting one hundredth of the range below
    // the low end lets a tick at the low end be found.
    double v = lowPercent - (highPercent - lowPercent) / 100.0;
    QmdlAxisTick tick;
    while (axis.NextTick(v, tick)) {
        v = tick.value;
        const int y = PixelOf(tick.value, lowPercent, highPercent);
        // Values rise as y falls: ticks still below the lowest row are skipped, and the first one
        // above the highest row ends the walk.
        if (y > lowestTick)
            continue;
        if (y < highestTick)
            break;
        QmdlChartTick drawn{tick.value, y, tick.minor, tick.half, false};
        // A whole step gets a full-width tick and, when clear of the caption, a label. A half step
        // gets a tick 0.9 of a digit wide, and any other subdivision a thin tick 0.6 of a digit
        // wide.
        if (!tick.minor) {
            Line(axisPen_, axisLine - w1 / 2, y, axisLine + w1 / 2, y);
            // A label this high would run into the caption.
            if (y - th / 2 > captionGuard) {
                pui::RECT r{dw, y - th, labelRight, y + th};
                pui::DrawTextW(dc_, tick.label.c_str(), -1, &r,
                               pui::DT_RIGHT | pui::DT_VCENTER | pui::DT_SINGLELINE | pui::DT_NOCLIP);
                drawn.labelled = true;
            }
        } else if (!tick.half) {
            Line(thinPen_, axisLine - w6 / 2, y, axisLine + w6 / 2, y);
        } else {
            Line(axisPen_, axisLine - w9 / 2, y, axisLine + w9 / 2, y);
        }
        ticks_.push_back(drawn);
    }

    Line(axisPen_, axisLine, plotTop_, axisLine, plotBottom_);
    const int x0 = axisLine - kAxisPenWidth / 2;
    // The four short lines from the top of the axis form the arrow head, reaching c and b down and
    // a or a/2 to each side.
    const pui::POINT ends[] = {{x0 - a, plotTop_ + b}, {x0 - a / 2, plotTop_ + c}, {x0 + a, plotTop_ + b},
                               {x0 + a / 2, plotTop_ + c}};
    for (const pui::POINT& end : ends)
        Line(axisPen_, x0, plotTop_, end.x, end.y);
}

void XQmdlModelPerformanceDraw::DrawColumns()
{
    const uint64_t count = data_->GetCurveCount();
    CZorPtr<IQmrtPerformanceInfo> curve;
    int withWidth = 0;
    for (uint64_t i = 0; i < count; ++i) {
        data_->GetCurve(i, curve);
        // Only curves with a nonzero deviation take up a column width; the rest still get their
        // gap.
        if (curve && curve->GetDeviation() != 0.0)
            ++withWidth;
    }
    const int plotRight = static_cast<int>(plot_->GetRight());
    const int room = plotRight - axisX_;
    // The room is divided into withWidth columns and withWidth+1 gaps, each kGap columns wide.
    const double columnWidth = room / (withWidth + kGap * (withWidth + 1));

    const int y0 = PixelOf(0.0, low_, high_);
    Line(zeroPen_, axisX_ + kZeroPenWidth / 2 + 1, y0, plotRight, y0);

    double x = axisX_;
    for (uint64_t i = 0; i < count; ++i) {
        data_->GetCurve(i, curve);
        if (!curve)
            continue;
        // x advances by a gap before each curve and by its width after it.
        x += kGap * columnWidth;
        const double w = curve->GetDeviation() == 0.0 ? 0.0 : columnWidth;
        const QmdlChartColumn column = DrawColumn(curve.Get(), Trunc(x), Trunc(w));
        DrawZeroMark(column);
        columns_.push_back(column);
        x += w;
    }
    pui::SelectObject(dc_, axisPen_);
}

QmdlChartColumn XQmdlModelPerformanceDraw::DrawColumn(IQmrtPerformanceInfo* curve, int x, int width)
{
    QmdlChartColumn column{x, width, 0, 0, false};
    const double m = curve->GetRate();
    const double s = curve->GetDeviation();
    // Also a deviation or mean that is no number: nothing to shade.
    if (!(s > 0.0) || !std::isfinite(m) || !std::isfinite(s))
        return column;
    const double strength = curve->IsDimmed() ? kDimmedStrength : 1.0;
    const bool tint = curve->GetRunFlag();
    column.top = PixelOf(m + kSpread * s, low_, high_);
    column.bottom = PixelOf(m - kSpread * s, low_, high_);
    // A column under 4 rows tall is lengthened by 3 rows so it stays visible.
    if (column.bottom - column.top < 4)
        column.bottom += 3;
    column.drawn = true;

    // The rows are shaded by the density at their value; the first row past
    // the peak is drawn at full strength, so that a narrow column still
    // shows its mean as its darkest row.
    double previous = -1.0;
    bool peakDrawn = false;
    for (int y = column.top; y < column.bottom; ++y) {
        // Converts the row back to a value, the inverse of PixelOf, and then to its distance z
        // from the mean in deviations. exp(-z²/2) is 1 at the mean and about 0.61 one deviation
        // away.
        const double value = (plotBottom_ - y) * (high_ - low_) / (plotBottom_ - plotTop_) + low_;
        const double z = (value - m) / s;
        double intensity = std::exp(-z * z / 2.0);
        if (!peakDrawn && intensity < previous) {
            intensity = 1.0;
            peakDrawn = true;
        }
        previous = intensity;
        // Darkness follows strength times intensity: the peak of a full-strength curve is black,
        // and a dimmed curve stays lighter. With the run flag set, only the blue channel uses
        // kTintBlue, which tints the row.
        const auto grey = static_cast<pui::BYTE>(255.0 * (1.0 - strength * intensity));
        const auto blue =
            tint ? static_cast<pui::BYTE>(255.0 * (1.0 - kTintBlue * strength * intensity)) : grey;
        const pui::HPEN row = pui::CreatePen(pui::PS_SOLID, 0, pui::RGB(grey, grey, blue));
        Line(row, x, y, x + width, y);
        // A fresh pen is made for each row's shade and deselected before deleting it, since a
        // selected pen cannot be deleted.
        pui::SelectObject(dc_, axisPen_);
        pui::DeleteObject(row);
    }
    const std::u16string name = NameOf(curve);
    // The name is centred on the column, in a box that starts one line above the column's top;
    // DT_NOCLIP lets a long name run past the column's width.
    pui::RECT r{x, column.top - textHeight_, x + width, column.top + 14 * textHeight_};
    pui::DrawTextW(dc_, name.c_str(), -1, &r, pui::DT_CENTER | pui::DT_SINGLELINE | pui::DT_NOCLIP);
    return column;
}

void XQmdlModelPerformanceDraw::DrawZeroMark(const QmdlChartColumn& column)
{
    if (!column.drawn)
        return;
    const int y0 = PixelOf(0.0, low_, high_);
    // The zero line was drawn before the columns, so it is redrawn dotted only where a column's
    // shading covers it.
    if (column.top <= y0 && y0 <= column.bottom)
        Line(zeroMarkPen_, column.x, y0, column.x + column.width, y0);
}
