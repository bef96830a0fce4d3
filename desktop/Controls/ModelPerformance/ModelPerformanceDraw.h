// XQmdlModelPerformanceDraw: one paint of the performance chart, built on the
// stack for that paint. It lays the chart out from the data and the client
// size, draws the percent axis with its ticks, the zero line and one column
// per curve shaded row by row with the normal density, and gives back every
// pen and font it made when it ends.
#pragma once

#include "core/common/Object/Ptr.h"
#include "desktop/Controls/ModelPerformance/TotalPerformanceInfo.h"
#include "platform/ui/Gdi.h"
#include "ui/Font/FontInterfaces.h"
#include "ui/Geometry/Rectangle.h"

#include <cstdint>
#include <vector>

// Where a curve's column went, in client pixels.
struct QmdlChartColumn {
    int x = 0;
    int width = 0;
    // Shaded rows top..bottom-1; both 0 when nothing was drawn.
    int top = 0;
    int bottom = 0;
    bool drawn = false;
};

struct QmdlChartTick {
    double value = 0.0;
    int y = 0;
    bool minor = false;
    bool half = false;
    bool labelled = false;
};

// The chart's font: the framework's fixed-pitch style font at normal size.
CZorPtr<IZorUiFont> QmdlChartFont();

class XQmdlModelPerformanceDraw {
public:
    // A curve spans mean +- kSpread deviations, and so does the value range.
    static constexpr double kSpread = 3.8;
    // The gap before each column and after the last, in column widths.
    static constexpr double kGap = 0.84;
    static constexpr int kAxisPenWidth = 2;
    static constexpr int kZeroPenWidth = 5;
    // A dimmed column is drawn at this fraction of its strength.
    static constexpr double kDimmedStrength = 0.4;
    // The share of the strength that the blue of a tinted column keeps.
    static constexpr double kTintBlue = 0.65;

    // data may be null (nothing but a trace is drawn); font may be null (the
    // DC's own font serves).
    XQmdlModelPerformanceDraw(IQmdlTotalPerformanceInfo* data, zor::platform::ui::HWND window,
                              zor::platform::ui::HDC dc, const zor::platform::ui::RECT& client, IZorUiFont* font);
    // Selects the previous pen and font back and deletes the ones made here.
    ~XQmdlModelPerformanceDraw();
    XQmdlModelPerformanceDraw(const XQmdlModelPerformanceDraw&) = delete;
    XQmdlModelPerformanceDraw& operator=(const XQmdlModelPerformanceDraw&) = delete;

    void Draw();

    // What the last Draw computed. Null plot rectangle: nothing was laid out.
    const CZorPtr<IZorUiRectangle>& PlotRectangle() const noexcept { return plot_; }
    double Low() const noexcept { return low_; }
    double High() const noexcept { return high_; }
    int AxisX() const noexcept { return axisX_; }
    int PlotTop() const noexcept { return plotTop_; }
    int PlotBottom() const noexcept { return plotBottom_; }
    int DigitWidth() const noexcept { return digitWidth_; }
    int TextHeight() const noexcept { return textHeight_; }
    double Step() const noexcept { return step_; }
    const std::vector<QmdlChartColumn>& Columns() const noexcept { return columns_; }
    const std::vector<QmdlChartTick>& Ticks() const noexcept { return ticks_; }

    // y of v on a range drawn from low at the plot bottom to high at its top.
    int PixelOf(double v, double low, double high) const;

private:
    bool Layout();
    void DrawAxis();
    void DrawColumns();
    QmdlChartColumn DrawColumn(IQmrtPerformanceInfo* curve, int x, int width);
    void DrawZeroMark(const QmdlChartColumn& column);
    void Line(zor::platform::ui::HPEN pen, int x0, int y0, int x1, int y1);

    CZorPtr<IQmdlTotalPerformanceInfo> data_;
    zor::platform::ui::HWND window_;
    zor::platform::ui::HDC dc_;
    zor::platform::ui::RECT client_;
    CZorPtr<IZorUiFont> font_;
    zor::platform::ui::HFONT fontHandle_ = nullptr;
    zor::platform::ui::HPEN zeroPen_ = nullptr;
    zor::platform::ui::HPEN zeroMarkPen_ = nullptr;
    zor::platform::ui::HPEN axisPen_ = nullptr;
    zor::platform::ui::HPEN thinPen_ = nullptr;
    zor::platform::ui::HGDIOBJ previousPen_ = nullptr;
    zor::platform::ui::HGDIOBJ previousFont_ = nullptr;
    double low_ = 0.0;
    double high_ = 0.0;
    int axisX_ = 0;
    int plotTop_ = 0;
    int plotBottom_ = 0;
    int digitWidth_ = 0;
    int textHeight_ = 0;
    double step_ = 0.0;
    CZorPtr<IZorUiRectangle> plot_;
    std::vector<QmdlChartColumn> columns_;
    std::vector<QmdlChartTick> ticks_;
};
