// The progress bar: a borderless paint control whose strip polls the
// application for the fraction done and the caption.
#pragma once

#include "ui/Frame/Control/Drawing/Paint/PaintControl.h"
#include "ui/Frame/Control/Drawing/Paint/PaintControlFrame.h"
#include "ui/Frame/Control/Drawing/ProgressBar/ProgressBarCallback.h"

struct IZorUiProgressBarControl : IZorUiFrame {
    ZOR_INTERFACE(IZorUiProgressBarControl, IZorUiFrame, 0x46c09bd8a05171b5)
};

struct ZorUiProgressBarParameters {
    CZorPtr<IZorUiWindow> parent;
    CZorPtr<IZorUiProgressBarCallback> callback;
    // In the parent's client coordinates.
    CZorPtr<IZorUiRectangle> rectangle;
    uint64_t controlId = 0;
    // When positive, the strip is this many small icons high.
    double heightFactor = 0.0;
};

class CZorUiProgressBarControl final : public CZorUiPaintControlFrame<IZorUiProgressBarControl> {
public:
    static constexpr uint64_t kClassId = 0x160003764d8665c3;

    CZorUiProgressBarControl(IZorUiPaintControl* control, IZorUiPaintCallback* paint);

    uint64_t GetClassId() override { return kClassId; }

    // Null when the parent has no window.
    static CZorPtr<IZorUiProgressBarControl> Create(const ZorUiProgressBarParameters& parameters);

private:
    ~CZorUiProgressBarControl() override = default;

    CZorPtr<IZorUiPaintCallback> paint_;
};
