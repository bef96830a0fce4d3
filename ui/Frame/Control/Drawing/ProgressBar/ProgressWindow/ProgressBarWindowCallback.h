// Paints the progress strip: background, caption, the bar filled to the
// polled fraction, and the marker a click left.
#pragma once

#include "numerics/Geometry/GraphicalFunction/Color.h"
#include "ui/Frame/Control/Drawing/Paint/PaintControl.h"
#include "ui/Frame/Control/Drawing/ProgressBar/ProgressBarCallback.h"
#include "ui/Frame/Window/WindowCallback.h"

class CZorUiProgressBarWindowCallback final
    : public CZorBaseImpl<CZorObject, IZorUiWindowCallback, IZorUiPaintCallback> {
public:
    static constexpr uint64_t kClassId = 0xb074659c96f1b07a;

    explicit CZorUiProgressBarWindowCallback(IZorUiProgressBarCallback* callback);

    void OnAttach(IZorUiWindow* window) override;
    void OnTimer() override;
    void OnDetach() override;
    void OnCreate() override;
    void OnSize() override;
    void OnLButtonDown(IZorUiPoint* point) override;
    void Paint(IZorUiDc* dc) override;
    uint64_t GetClassId() override { return kClassId; }

    // Bar rectangle (drawing coordinates) of a client area w by h whose bar
    // begins at captionEnd.
    static CZorPtr<IZorUiRectangle> BarRectangle(int64_t w, int64_t h, int64_t captionEnd);
    // Caption font height of a strip h high.
    static int32_t CaptionHeight(int64_t h);
    // Where the fill (or the marker) of fraction f stands on the bar.
    static int64_t FractionX(int64_t left, int64_t right, double f);

    IZorUiRectangle* Bar() const noexcept { return bar_.Get(); }
    double Marker() const noexcept { return marker_; }
    int64_t Inset() const noexcept { return inset_; }

private:
    ~CZorUiProgressBarWindowCallback() override = default;

    void ClientSize(int64_t& w, int64_t& h) const;

    CZorPtr<IZorUiWindow> window_;
    CZorPtr<IZorUiPaintControl> control_;
    CZorPtr<IZorUiProgressBarCallback> callback_;
    CZorPtr<IZorUiRectangle> bar_;
    double marker_ = -1.0;
    int64_t inset_ = 8;
    int64_t captionEnd_ = 0;
    CZorPtr<IZorUiColor> background_, fill_, barBackground_, bottomLine_, markerColor_, shadow_, light_;
};
