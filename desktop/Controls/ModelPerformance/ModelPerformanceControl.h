// The performance chart as its callers hold it: CQmdlModelPerformanceControl
// over the chart's child window, and the functions that create and destroy
// it in a tab panel.
#pragma once

#include "core/common/Object/Ptr.h"
#include "ui/Frame/Control/WinControl.h"
#include "ui/Frame/Window/Frame.h"
#include "ui/Geometry/Rectangle.h"

#include <cstdint>

struct IQmdlModelPerformanceControl : IZorUiFrame {
    ZOR_INTERFACE(IQmdlModelPerformanceControl, IZorUiFrame, 0x60cfb233d00e5034)

    // Hands the chart its data (queried as IQmdlTotalPerformanceInfo; any
    // other object leaves it empty). Callers set it right after creation,
    // before the first paint; it does not repaint.
    virtual void SetData(IZorBase* data) = 0;
    virtual void Reserved() = 0;
};

class CQmdlModelPerformanceControl final : public CZorUiWinControl<IQmdlModelPerformanceControl> {
public:
    static constexpr uint64_t kClassId = 0x5e8449a17c03908a;

    explicit CQmdlModelPerformanceControl(zor::platform::ui::HWND window) noexcept : CZorUiWinControl(window) {}

    void SetData(IZorBase* data) override;
    void Reserved() override {}
    uint64_t GetClassId() override { return kClassId; }

private:
    ~CQmdlModelPerformanceControl() override = default;
};

struct QmdlModelPerformanceRecord {
    // The tab panel: a framework window (IZorUiWinFrame, IZorUiWinContainer).
    CZorPtr<IZorBase> parent;
    // Position and size in the parent's client pixels.
    CZorPtr<IZorUiRectangle> rectangle;
    // The child-window id, and the id the control is registered under.
    uint64_t controlId = 0;
    bool border = false;
};

// Destroys an earlier chart of the same id first. Null, traced, without a
// framework window as parent or without a rectangle; a window the system
// refused still gives a control (without a window).
CZorPtr<IQmdlModelPerformanceControl> QmdlCreateModelPerformanceControl(const QmdlModelPerformanceRecord& record);
// Destroys the parent's child of the record's id; true when there was one.
bool QmdlDestroyModelPerformanceControl(const QmdlModelPerformanceRecord& record);

struct IZorUiWindow;
struct IQmdlTotalPerformanceInfo;

// How every tab shows the chart: with a border, from the bottom of the
// caption control to 2 pixels from the panel's other edges, anchored so that
// it grows with the panel, holding data. Null, traced, when the panel has no
// caption or no size.
CZorPtr<IQmdlModelPerformanceControl> QmdlShowChartBelow(IZorUiWindow* panel, uint64_t captionId, uint64_t chartId,
                                                         IQmdlTotalPerformanceInfo* data);
