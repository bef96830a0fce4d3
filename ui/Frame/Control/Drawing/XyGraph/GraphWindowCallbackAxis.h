// CZorUiGraphWindowCallback_Axis: one axis of an XY graph for one layout step
// or one paint: its tick marks, label fonts and label extents, the iterative
// margin layout of the plot area, and the drawing of the axis with its marks,
// labels and arrow head. All coordinates count y upward (drawing coordinates).
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"
#include "ui/Font/FontInterfaces.h"
#include "ui/Frame/Control/Drawing/Paint/DC/Dc.h"
#include "ui/Frame/Control/Drawing/XyGraph/Axis/AxisShtrih.h"
#include "ui/Frame/Control/Drawing/XyGraph/GraphTransformation.h"
#include "ui/Frame/Control/Drawing/XyGraph/XyGraphCallback.h"
#include "ui/Geometry/Rectangle.h"

#include <array>
#include <cstdint>
#include <vector>

class CZorUiGraphWindowCallback_Axis {
public:
    // Pixels.
    static constexpr int64_t kPixelsPerTick = 5;
    static constexpr int64_t kLineWidth = 1;
    static constexpr int64_t kArrow = 16;
    // Between labels, tick marks and the edges.
    static constexpr int64_t kGap = 10;
    // Tick mark lengths of levels 1 (minor), 2 (medium) and 3 (major).
    static constexpr std::array<int64_t, 4> kTickLength{0, 4, 8, 16};
    // A layout that has not settled after this many steps only lets margins
    // grow, and gives up after kLastLayoutStep.
    static constexpr int64_t kGrowthOnlyAfter = 20;
    static constexpr int64_t kLastLayoutStep = 25;

    // baseFont is the graph window's font (null: the display's default).
    CZorUiGraphWindowCallback_Axis(bool xAxis, IZorUiDc* dc, IZorUiRectangle* plot, IZorUiRectangle* outer,
                                   IZorUiXyGraphCallback* callback, IZorUiGraphTransformation* transformation,
                                   IZorUiFont* baseFont);

    // Asks the graph callback for the ticks over the plot's side, one tick
    // per 5 pixels, against the transformation as it stands.
    void RequestTicks();
    // y axis: the x of the axis line, from the widest labelled tick.
    int64_t YLabelExtent();
    // x axis: the y of the axis line, from the tallest labelled tick; also
    // sets the two collision flags.
    int64_t XLabelExtent();
    // Draws the axis; the x axis stores the y of its line as Position().
    void DrawX();
    void DrawY();

    void SetOtherPosition(int64_t position) noexcept { otherPosition_ = position; }
    int64_t Position() const noexcept { return position_; }
    bool MajorLabels() const noexcept { return majorLabels_; }
    bool MediumLabelsCollide() const noexcept { return mediumCollide_; }

    // The plot rectangle that leaves room for both axes inside outer, found
    // by repeated tick requests and measurements; an empty rectangle when
    // outer is too small. steps (when not null) receives the steps taken.
    static CZorPtr<IZorUiRectangle> LayOut(IZorUiDc* dc, IZorUiRectangle* outer, IZorUiXyGraphCallback* callback,
                                           IZorUiGraphTransformation* transformation, IZorUiFont* baseFont,
                                           int64_t* steps = nullptr);

private:
    struct Tick {
        double position;
        uint64_t level;
        CZorPtr<IZorString> label;
    };

    // Level 1 and levels outside 1..3 have none.
    IZorUiFont* Font(uint64_t level) const;
    static int64_t Length(uint64_t level);
    void UsePen();
    // (|width|, |height|) of the label in the font selected now; an empty
    // label measures (0, 0).
    void Measure(const Tick& tick, int64_t& width, int64_t& height);

    const bool xAxis_;
    IZorUiDc* const dc_;
    const CZorPtr<IZorUiRectangle> plot_;
    const CZorPtr<IZorUiRectangle> outer_;
    IZorUiXyGraphCallback* const callback_;
    IZorUiGraphTransformation* const transformation_;
    CZorPtr<IZorUiFont> fonts_[2]; // levels 2 and 3
    CZorPtr<IZorUiPen> pen_;
    int64_t otherPosition_ = 0;
    bool majorLabels_ = false;
    bool mediumCollide_ = false;
    int64_t position_ = 0;
    std::vector<Tick> ticks_;
};
