// The XY graph control: a bordered paint control whose window and paint
// callback is the graph window, and XZorUiXyGraphControl::Create with the
// graph parameters record.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "ui/Frame/Control/Drawing/Paint/PaintControl.h"
#include "ui/Frame/Control/Drawing/Paint/PaintControlFrame.h"
#include "ui/Frame/Control/Drawing/XyGraph/GraphWindowCallback.h"
#include "ui/Frame/Control/Drawing/XyGraph/XyGraphCallback.h"

#include <cstdint>

struct IZorUiXyGraphControl : IZorUiFrame {
    ZOR_INTERFACE(IZorUiXyGraphControl, IZorUiFrame, 0x450ec4e02c3417d6)

    // Does nothing and answers 0.
    virtual uint64_t Reserved() = 0;
    // The user drags the rectangle to zoom into; any key cancels.
    virtual void StartZoom() = 0;
    // Takes back the last zoom step; repaints only when there was one.
    virtual void ZoomOut() = 0;
};

struct ZorUiXyGraphParameters {
    CZorPtr<IZorUiWindow> parent;
    CZorPtr<IZorUiXyGraphCallback> callback;
    // In the parent's client coordinates.
    CZorPtr<IZorUiRectangle> rectangle;
    // IZorUiSourceFunction elements, drawn in order; the first sets the
    // axis ranges.
    CZorPtr<IZorArray> series;
    uint64_t controlId = 0;
};

class CZorUiXyGraphControl final : public CZorUiPaintControlFrame<IZorUiXyGraphControl> {
public:
    static constexpr uint64_t kClassId = 0x9a037a405869f9f1;

    CZorUiXyGraphControl(IZorUiPaintControl* control, CZorUiGraphWindowCallback* graph);

    uint64_t Reserved() override { return 0; }
    void StartZoom() override { graph_->StartZoom(); }
    void ZoomOut() override { graph_->ZoomOut(); }
    uint64_t GetClassId() override { return kClassId; }

    // The graph window, for those who look at what it laid out and drew.
    CZorUiGraphWindowCallback* GraphWindow() const noexcept { return graph_.Get(); }

private:
    ~CZorUiXyGraphControl() override = default;

    const CZorPtr<CZorUiGraphWindowCallback> graph_;
};

struct XZorUiXyGraphControl {
    // Null when the parent has no window.
    static CZorPtr<IZorUiXyGraphControl> Create(const ZorUiXyGraphParameters& parameters);
};
