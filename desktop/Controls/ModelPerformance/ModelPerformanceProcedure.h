// CQmdlModelPerformanceProcedure: the performance chart's window procedure.
// It paints the chart afresh on every WM_PAINT, fills the background with
// the window colour, and shows a dotted XOR guide line across the plot at
// the mouse's height while the mouse is inside the plot.
#pragma once

#include "core/common/Object/Ptr.h"
#include "desktop/Controls/ModelPerformance/TotalPerformanceInfo.h"
#include "ui/Frame/Window/WinProcedure.h"
#include "ui/Geometry/Rectangle.h"

#include <cstdint>

class CQmdlModelPerformanceProcedure final : public CZorUiWinProcedure {
public:
    static constexpr uint64_t kClassId = 0xb5df3257b5dc19df;

    CQmdlModelPerformanceProcedure(IZorUiWindow* window, IZorUiWindowCallback* callback);

    int Dispatch(zor::platform::ui::HWND window, zor::platform::ui::UINT message, zor::platform::ui::WPARAM wParam,
                 zor::platform::ui::LPARAM lParam, int64_t& result) override;
    uint64_t GetClassId() override { return kClassId; }

    // Kept as IQmdlTotalPerformanceInfo; anything else leaves the chart
    // without data. Does not repaint.
    void SetData(IZorBase* data);

    IQmdlTotalPerformanceInfo* Data() const noexcept { return data_.Get(); }
    // Of the last paint; null before it or when nothing was laid out.
    IZorUiRectangle* PlotRectangle() const noexcept { return plot_.Get(); }
    // -1 when no line shows.
    int GuideLineY() const noexcept { return lineY_; }
    bool IsLineShown() const noexcept { return lineShown_; }
    bool IsCaptured() const noexcept { return captured_; }

private:
    ~CQmdlModelPerformanceProcedure() override = default;

    void Paint(zor::platform::ui::HWND window);
    void PaintInto(zor::platform::ui::HWND window, zor::platform::ui::HDC dc);
    bool EraseBackground(zor::platform::ui::HWND window, zor::platform::ui::HDC dc);
    void TrackMouse(int x, int y);
    void DrawGuideLine(int y);

    CZorPtr<IQmdlTotalPerformanceInfo> data_;
    CZorPtr<IZorUiRectangle> plot_;
    zor::platform::ui::HWND hwnd_ = nullptr;
    int lineY_ = -1;
    bool captured_ = false;
    bool lineShown_ = false;
};
