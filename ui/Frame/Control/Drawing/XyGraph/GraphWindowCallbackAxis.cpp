/*
 * Lays out and draws the two axes of an XY graph. Each Axis object lives for one layout step or
 * one paint: RequestTicks asks the graph callback for tick marks over its side of the plot, the
 * extent methods measure labelled ticks to find where the axis line goes, and DrawX or DrawY draw
 * marks, labels, line and arrow head. LayOut keeps building both axes on a trial plot rectangle
 * until the measured margins stop changing. Fonts are made once per object; the pen is made on
 * first use and reused.
 */
#include "ui/Frame/Control/Drawing/XyGraph/GraphWindowCallbackAxis.h"

#include "core/common/Object/Tracer.h"
#include "ui/Font/StyleFont.h"
#include "ui/Frame/Control/Drawing/Paint/DC/Pen.h"
#include "ui/Geometry/Polyline/Polyline.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

namespace {

using Axis = CZorUiGraphWindowCallback_Axis;

// A Swiss-family style font derived from the graph's font, at the given scale and weight code with
// unchanged width.
CZorPtr<IZorUiFont> LabelFont(IZorUiFont* baseFont, double scale, int32_t weightCode)
{
    ZorUiStyleFontRecord style;
    style.family = ZorUiFontFamilySwiss;
    style.weightCode = weightCode;
    style.baseFont.Assign(baseFont);
    style.scale = scale;
    style.widthFactor = 1.0;
    CZorPtr<IZorUiFont> font;
    ZorUiCreateStyleFont(style, font);
    return font;
}

// Draws one polyline through the listed x, y pairs with whatever pen is selected.
void Line(IZorUiDc* dc, std::initializer_list<int64_t> coordinates)
{
    dc->Polyline(XZorUiPolyline::Create(coordinates).Get());
}

const char16_t* Text(const CZorPtr<IZorString>& label)
{
    // A tick without a label measures and draws as an empty string.
    return label ? label->GetText() : u"";
}

} // namespace

CZorUiGraphWindowCallback_Axis::CZorUiGraphWindowCallback_Axis(bool xAxis, IZorUiDc* dc, IZorUiRectangle* plot,
                                                               IZorUiRectangle* outer, IZorUiXyGraphCallback* callback,
                                                               IZorUiGraphTransformation* transformation,
                                                               IZorUiFont* baseFont)
    : xAxis_(xAxis), dc_(dc), plot_(plot), outer_(outer), callback_(callback), transformation_(transformation)
{
    // Medium labels use the base size and major labels 1.3 times it, with a weight code that
    // differs between the x and y axis.
    fonts_[0] = LabelFont(baseFont, 1.0, 0);
    fonts_[1] = LabelFont(baseFont, 1.3, xAxis ? 3 : 5);
}

IZorUiFont* CZorUiGraphWindowCallback_Axis::Font(uint64_t level) const
{
    // Level 2 maps to fonts_[0] and level 3 to fonts_[1]; level 1 and any other level get null,
    // which callers read as no label.
    return level == 2 || level == 3 ? fonts_[level - 2].Get() : nullptr;
}

int64_t CZorUiGraphWindowCallback_Axis::Length(uint64_t level)
{
    // Gives 4, 8 and 16 pixels for levels 1, 2 and 3, and 0 outside that range.
    return level >= 1 && level <= 3 ? kTickLength[level] : 0;
}

void CZorUiGraphWindowCallback_Axis::UsePen()
{
    // Made on first use and reused; it is selected again before every line drawn.
    if (!pen_) {
        ZorUiPenRecord record;
        record.width = kLineWidth;
        pen_ = XZorUiPen::Create(record);
    }
    dc_->SetPen(pen_.Get());
}

void CZorUiGraphWindowCallback_Axis::Measure(const Tick& tick, int64_t& width, int64_t& height)
{
    const CZorPtr<IZorUiPoint> extent = dc_->MeasureText(Text(tick.label));
    // Absolute values keep sizes positive even if the context reports negative extents; a null
    // extent counts as 0 by 0.
    width = extent ? std::abs(extent->GetX()) : 0;
    height = extent ? std::abs(extent->GetY()) : 0;
}

void CZorUiGraphWindowCallback_Axis::RequestTicks()
{
    // Cleared first, so any early return leaves no ticks and the axis draws only its line.
    ticks_.clear();
    if (!callback_ || !transformation_ || !plot_)
        return;
    // a..b spans the plot side in pixels, never negatively; e.g. 400 pixels ask for 80 intervals.
    const int64_t a = xAxis_ ? plot_->GetLeft() : plot_->GetTop();
    const int64_t b = std::max(a, xAxis_ ? plot_->GetRight() : plot_->GetBottom());
    const auto count = static_cast<uint64_t>((b - a) / kPixelsPerTick);
    double wa = 0, wb = 0;
    if (xAxis_) {
        // The pixel ends become axis units through the transformation as it stands, so the ticks
        // follow the present zoom.
        transformation_->ScreenToWorld(a, 0, &wa, nullptr);
        transformation_->ScreenToWorld(b, 0, &wb, nullptr);
    } else {
        transformation_->ScreenToWorld(0, a, nullptr, &wa);
        transformation_->ScreenToWorld(0, b, nullptr, &wb);
    }
    // A thousandth of the range more on each side keeps ticks at the very
    // ends from falling out through rounding.
    const double h = (wb - wa) / 1000.0;
    const CZorPtr<IZorArray> ticks =
        xAxis_ ? callback_->GetXTicks(wa - h, wb + h, count) : callback_->GetYTicks(wa - h, wb + h, count);
    if (!ticks)
        return;
    const uint64_t n = ticks->GetCount();
    ticks_.reserve(n);
    for (uint64_t i = 0; i < n; ++i) {
        CZorPtr<IZorBase> element;
        ticks->Get(element, i);
        // Elements that are not tick marks are traced and skipped; the rest keep position, level
        // and label in array order.
        auto tick = CZorPtr<IZorUiXyGraphAxisShtrih>::Query(element);
        if (!tick) {
            ZOR_TRACE();
            continue;
        }
        ticks_.push_back(Tick{tick->GetPosition(), tick->GetLevel(), tick->GetLabel()});
    }
}

int64_t CZorUiGraphWindowCallback_Axis::YLabelExtent()
{
    // The y axis line sits right of the widest label: a major tick with a 40-pixel label needs
    // 2*10 + 16/2 + 40 = 68. Ticks without a font add nothing.
    int64_t extent = 0;
    for (const Tick& tick : ticks_) {
        IZorUiFont* font = Font(tick.level);
        if (!font)
            continue;
        dc_->SetFont(font);
        int64_t width = 0, height = 0;
        Measure(tick, width, height);
        extent = std::max(extent, 2 * kGap + Length(tick.level) / 2 + width);
    }
    return extent;
}

int64_t CZorUiGraphWindowCallback_Axis::XLabelExtent()
{
    int64_t extent = 0;
    // Besides finding the tallest label, this walks the ticks in order to see whether a medium
    // label comes within kGap of a major label on either side; both edge trackers start at the
    // outer rectangle's left.
    mediumCollide_ = false;
    const int64_t start = outer_ ? outer_->GetLeft() : 0;
    int64_t lastMedium = start, lastMajor = start;
    for (const Tick& tick : ticks_) {
        int64_t sx = 0;
        transformation_->WorldToScreen(tick.position, 0, &sx, nullptr);
        // Every tick counts for at least 2*kGap; a minor tick adds half its mark (22 in all), a
        // labelled tick adds half its mark and its label height, e.g. 20 + 8 + 14 = 42 for a
        // 14-pixel major label.
        int64_t c = 2 * kGap;
        int64_t half = 0;
        if (tick.level >= 1 && tick.level <= 3) {
            c += Length(tick.level) / 2;
            if (IZorUiFont* font = Font(tick.level)) {
                dc_->SetFont(font);
                int64_t width = 0, height = 0;
                Measure(tick, width, height);
                c += height;
                half = width / 2;
            }
        }
        extent = std::max(extent, c);
        if (tick.level == 2) {
            if (lastMajor + kGap >= sx - half)
                mediumCollide_ = true;
            lastMedium = sx + half;
        } else if (tick.level == 3) {
            // Any major tick sets majorLabels_, which DrawX needs before it drops medium labels.
            majorLabels_ = true;
            if (lastMedium + kGap >= sx - half)
                mediumCollide_ = true;
            lastMajor = sx + half;
        }
    }
    return extent;
}

void CZorUiGraphWindowCallback_Axis::DrawX()
{
    RequestTicks();
    const int64_t l = XLabelExtent();
    // The extent doubles as the y of the axis line, which Paint hands on to the y axis.
    position_ = l;
    const int64_t left = outer_->GetLeft(), right = outer_->GetRight();
    // Medium labels are all left out once one of them would touch a major
    // label: a row of medium labels with gaps looks worse than none.
    const bool noMediumLabels = majorLabels_ && mediumCollide_;
    int64_t lastEdge = left;
    for (const Tick& tick : ticks_) {
        int64_t sx = 0;
        transformation_->WorldToScreen(tick.position, 0, &sx, nullptr);
        // Ticks within kGap of the outer left or right edge are dropped, mark and label alike.
        if (sx < left + kGap || sx > right - kGap)
            continue;
        if (tick.level < 1 || tick.level > 3)
            continue;
        const int64_t len = Length(tick.level);
        // Medium labels are dropped only when major labels exist and XLabelExtent found a
        // collision.
        IZorUiFont* font = tick.level == 2 && noMediumLabels ? nullptr : Font(tick.level);
        if (font) {
            dc_->SetFont(font);
            int64_t width = 0, height = 0;
            Measure(tick, width, height);
            const int64_t half = width / 2;
            // A label is drawn only when it starts more than kGap right of the last drawn label;
            // otherwise only its mark is drawn.
            if (lastEdge + kGap < sx - half) {
                // Centred on the mark, with its top kGap below the mark's lower end.
                dc_->DrawText(CZorUiPoint::New(sx, l - len / 2 - kGap).Get(), kZorUiAlignCenter, kZorUiAlignTop,
                              Text(tick.label));
                lastEdge = sx + half;
            }
        }
        UsePen();
        Line(dc_, {sx, l - len / 2, sx, l + len / 2 + 1});
    }
    const int64_t c = right - kGap;
    // The line starts kGap left of the y axis line when that position is known, else kGap inside
    // the left edge.
    const int64_t s = otherPosition_ != 0 ? otherPosition_ - kGap : left + kGap;
    UsePen();
    // Runs to kGap inside the right edge, then traces the arrow head: back kArrow and 3 down, in
    // to 5 behind the tip, back kArrow and 3 up, and to the tip again.
    Line(dc_, {s, l, c, l, c - kArrow, l - 3, c - 5, l, c - kArrow, l + 3, c, l});
}

void CZorUiGraphWindowCallback_Axis::DrawY()
{
    RequestTicks();
    const int64_t a = YLabelExtent();
    position_ = a;
    // With y counting upward, GetTop gives the lower edge and GetBottom the upper one, as LayOut's
    // margins show.
    const int64_t bottom = outer_->GetTop(), top = outer_->GetBottom();
    for (const Tick& tick : ticks_) {
        int64_t sy = 0;
        transformation_->WorldToScreen(0, tick.position, nullptr, &sy);
        if (sy < bottom + kGap || sy > top - kGap)
            continue;
        if (tick.level < 1 || tick.level > 3)
            continue;
        const int64_t len = Length(tick.level);
        if (IZorUiFont* font = Font(tick.level)) {
            dc_->SetFont(font);
            // Labels end kGap left of the mark's left end, right-aligned and centred on it
            // vertically; unlike DrawX, overlap is not checked.
            dc_->DrawText(CZorUiPoint::New(a - len / 2 - kGap, sy).Get(), kZorUiAlignRight, kZorUiAlignMiddle,
                          Text(tick.label));
        }
        UsePen();
        Line(dc_, {a - len / 2, sy, a + len / 2 + 1, sy});
    }
    const int64_t t = top - kGap;
    // The line starts kGap below the x axis line when that is known.
    const int64_t s = otherPosition_ != 0 ? otherPosition_ - kGap : bottom + kGap;
    UsePen();
    // The same arrow head as the x axis, pointing up.
    Line(dc_, {a, s, a, t, a - 3, t - kArrow, a, t - 5, a + 3, t - kArrow, a, t});
}

CZorPtr<IZorUiRectangle> CZorUiGraphWindowCallback_Axis::LayOut(IZorUiDc* dc, IZorUiRectangle* outer,
                                                                IZorUiXyGraphCallback* callback,
                                                                IZorUiGraphTransformation* transformation,
                                                                IZorUiFont* baseFont, int64_t* steps)
{
    // Set to 0 first so that an early return reports no steps.
    if (steps)
        *steps = 0;
    if (!dc || !outer) {
        ZOR_TRACE();
        return CZorPtr<IZorUiRectangle>(outer);
    }
    const int64_t ol = outer->GetLeft(), ot = outer->GetTop(), orr = outer->GetRight(), ob = outer->GetBottom();
    // Room for the arrow heads at the right and at the top.
    constexpr int64_t kFarMargin = kGap + 2 * kArrow;
    // Half a major mark plus kGap between each axis line and the plot: 8 + 10 = 18; kFarMargin is
    // 10 + 32 = 42.
    constexpr int64_t kAxisToPlot = kTickLength[3] / 2 + kGap;
    CZorPtr<IZorUiRectangle> plot(outer);
    int64_t previousLeft = 0, previousBottom = 0;
    bool growthOnly = false;
    // Each step measures both axes against the previous step's plot: the y labels fix the left
    // margin, the x labels the bottom one. The tick count depends on the plot's size, so a new
    // plot can change the labels and with them the margins.
    for (int64_t i = 0;; ++i) {
        // After 20 steps a shrinking margin ends the search, which stops two layouts from
        // alternating; after 25 the last plot is returned as it is.
        if (i > kGrowthOnlyAfter && !growthOnly) {
            ZOR_TRACE();
            growthOnly = true;
        }
        if (i > kLastLayoutStep) {
            ZOR_TRACE();
            return plot;
        }
        if (steps)
            *steps = i + 1;
        Axis x(true, dc, plot.Get(), outer, callback, transformation, baseFont);
        Axis y(false, dc, plot.Get(), outer, callback, transformation, baseFont);
        x.RequestTicks();
        y.RequestTicks();
        const int64_t left = y.YLabelExtent() + kAxisToPlot;
        const int64_t bottom = x.XLabelExtent() + kAxisToPlot;
        // Two equal steps in a row mean the layout has settled; the first step never matches,
        // since each margin is at least 18. E.g. outer (1, 1, 599, 399) with margins 86 and 60
        // settles at (87, 61, 557, 357).
        if (left == previousLeft && bottom == previousBottom)
            return plot;
        if (growthOnly && (left < previousLeft || bottom < previousBottom))
            return plot;
        // When the margins leave no positive width or height, the plot collapses to an empty
        // rectangle at the margins' corner, and DrawCurve then draws nothing.
        if (orr - kFarMargin - (ol + left) <= 0 || ob - kFarMargin - (ot + bottom) <= 0)
            return CZorUiRectangle::New(ol + left, ot + bottom, ol + left, ot + bottom);
        plot = CZorUiRectangle::New(ol + left, ot + bottom, orr - kFarMargin, ob - kFarMargin);
        previousLeft = left;
        previousBottom = bottom;
    }
}
