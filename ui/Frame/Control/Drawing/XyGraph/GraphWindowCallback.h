// CZorUiGraphWindowCallback: the window and paint callback of an XY graph.
// It keeps the mapping from axis units to pixels, lays out the plot area,
// paints background, curves and axes, reports the mouse in axis units and
// zooms in by a dragged selection and out by one step.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "ui/Frame/Control/Drawing/Paint/PaintControl.h"
#include "ui/Frame/Control/Drawing/XyGraph/GraphTransformation.h"
#include "ui/Frame/Control/Drawing/XyGraph/XyGraphCallback.h"
#include "ui/Frame/Window/WindowCallback.h"

#include <cstdint>

class CZorUiGraphWindowCallback final
    : public CZorBaseImpl<CZorObject, IZorUiWindowCallback, IZorUiPaintCallback> {
public:
    static constexpr uint64_t kClassId = 0xd862b1477c267182;

    // series: IZorUiSourceFunction elements; the first one's ranges make the
    // world range. Without series (traced) the graph stays blank and inert.
    CZorUiGraphWindowCallback(IZorArray* series, IZorUiXyGraphCallback* callback);

    uint64_t GetClassId() override { return kClassId; }
    void OnAttach(IZorUiWindow* window) override;
    void OnDetach() override;
    void OnSize() override;
    void OnMouseMove(IZorUiPoint* point) override;
    void Paint(IZorUiDc* dc) override;
    // A null rectangle is a cancelled selection.
    void OnSelection(IZorUiRectangle* rectangle) override;

    // Lets the user drag the rectangle to zoom into.
    void StartZoom();
    // Takes back one zoom step and repaints; nothing when there is none.
    void ZoomOut();

    // Null without series.
    IZorUiGraphTransformation* Transformation() const noexcept { return transformation_.Get(); }
    // The area inside the axes from the last layout (null before one).
    IZorUiRectangle* PlotRectangle() const noexcept { return plot_.Get(); }
    // Where the last paint drew the x-axis line (a y) and the y-axis line (an x).
    int64_t XAxisPosition() const noexcept { return xAxisPosition_; }
    int64_t YAxisPosition() const noexcept { return yAxisPosition_; }
    // The client area inset by one pixel, in drawing coordinates.
    CZorPtr<IZorUiRectangle> OuterRectangle();

private:
    ~CZorUiGraphWindowCallback() override = default;

    // resetScreen maps the transformation onto the whole outer rectangle
    // before the ticks are asked for; after a zoom it still maps onto the
    // previous plot area.
    void LayOut(bool resetScreen);
    void DrawCurve(IZorUiDc* dc, IZorBase* series);
    void CurrentFont(CZorPtr<IZorUiFont>& out);

    CZorPtr<IZorUiWindow> window_;
    CZorPtr<IZorUiPaintControl> control_;
    const CZorPtr<IZorArray> series_;
    CZorPtr<IZorUiXyGraphCallback> callback_;
    CZorPtr<IZorUiGraphTransformation> transformation_;
    CZorPtr<IZorUiRectangle> plot_;
    int64_t xAxisPosition_ = 0;
    int64_t yAxisPosition_ = 0;
};
