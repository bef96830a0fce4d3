/*
 * Checks the model performance chart: one column per curve shaded by a normal density around its
 * mean, a percent axis with ticks, and a guide line following the mouse. ChartData builds the data
 * from up to two curves. ChartTest creates the control in the fixture's window, finds its window
 * procedure, and Painted runs the drawing class on the window's device context to read back the
 * range, columns and ticks, which are then compared with snapshot pixels. Create must come before
 * ChartWindow, Procedure or Painted, since all three read chart_. The axis arithmetic is tested on
 * its own, and the last test shows the chart inside a stock's Rates tab.
 */
#include "desktop/Controls/ModelPerformance/AxisMath.h"
#include "desktop/Controls/ModelPerformance/ModelPerformanceControl.h"
#include "desktop/Controls/ModelPerformance/ModelPerformanceDraw.h"
#include "desktop/Controls/ModelPerformance/ModelPerformanceProcedure.h"
#include "desktop/Controls/ModelPerformance/TotalPerformanceInfo.h"
#include "desktop/Nodes/Trading/RealtimeUtility/RealtimeTabs.h"
#include "desktop/Nodes/Trading/RealtimeUtility/StockRatesTab.h"
#include "desktop/tests/ChartProbe.h"
#include "desktop/tests/NodeTree.h"
#include "desktop/tests/RealtimeDoubles.h"
#include "desktop/tests/TabFixture.h"

#include "client/runtime/Input/PerformanceInfo.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "ui/Frame/Window/WindowProc.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using namespace qmde_test;
namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

// The control id the chart is created under and looked up by in the parent window's registry.
constexpr uint64_t kChartId = 1039;

// One curve of test data. Its fields go in order to CQmrtPerformanceInfo; dimmed and tint change
// the shading colours checked in the shading test.
struct Curve {
    double mean;
    double deviation;
    bool dimmed = false;
    bool tint = false;
    const char16_t* name = u"Curve";
};

// Only the first two curves are used and missing slots stay null, so an empty list yields a total
// with two null curves, which the background test uses as data without curves.
CZorPtr<IQmdlTotalPerformanceInfo> ChartData(std::vector<Curve> curves)
{
    CZorPtr<IQmrtPerformanceInfo> made[2];
    for (size_t i = 0; i < curves.size() && i < 2; ++i)
        made[i] = ZorNew<CQmrtPerformanceInfo>(curves[i].name, curves[i].mean, curves[i].deviation,
                                               curves[i].dimmed, curves[i].tint);
    return ZorNew<CQmdlTotalPerformanceInfo>(1, made[0].Get(), made[1].Get());
}

// Channels of a colour packed with red in the low byte, green in the next and blue in the third,
// as GDI colours are.
uint8_t Red(uint32_t c) { return static_cast<uint8_t>(c & 0xFF); }
uint8_t Green(uint32_t c) { return static_cast<uint8_t>((c >> 8) & 0xFF); }
uint8_t Blue(uint32_t c) { return static_cast<uint8_t>((c >> 16) & 0xFF); }

// Charts made in the fixture's window, which stands for a tab panel.
class ChartTest : public TabTest {
protected:
    // The chart is released and the queue drained while the fixture's window still exists, so
    // messages caused by its destruction are handled here.
    ~ChartTest() override
    {
        chart_.Reset();
        uitest::RunUntilIdle();
    }

    // Each call replaces chart_ with a new control at (2, 20) of the given size, 300 by 320 by
    // default. Data is set only when both exist. Running until idle lets the first paint happen,
    // which is what fills the procedure's plot rectangle.
    CZorPtr<IQmdlModelPerformanceControl> Create(IQmdlTotalPerformanceInfo* data, int width = 300, int height = 320)
    {
        QmdlModelPerformanceRecord record;
        record.parent = window_;
        record.rectangle = CZorUiRectangle::New(2, 20, 2 + width, 20 + height);
        record.controlId = kChartId;
        record.border = true;
        chart_ = QmdlCreateModelPerformanceControl(record);
        if (chart_ && data)
            chart_->SetData(data);
        uitest::RunUntilIdle();
        return chart_;
    }
    // Null when there is no chart or the chart is not a window frame.
    pui::HWND ChartWindow() const
    {
        const auto frame = CZorPtr<IZorUiWinFrame>::Query(chart_);
        return frame ? frame->GetHwnd() : nullptr;
    }
    // Null when the window's procedure is not the chart's procedure class.
    CQmdlModelPerformanceProcedure* Procedure() const
    {
        CZorPtr<IZorUiWinProcedure> procedure;
        ZorUiFindWindowProcedure(ChartWindow(), procedure);
        return dynamic_cast<CQmdlModelPerformanceProcedure*>(procedure.Get());
    }
    // Lays the data out as a paint of the chart's window would.
    template <class Check>
    void Painted(IQmdlTotalPerformanceInfo* data, Check check)
    {
        // A separate painter draws onto a device context of the chart's window with the chart's
        // font, so its layout matches the real paint. The painter is scoped so it is gone before
        // the context is released.
        const pui::HWND window = ChartWindow();
        pui::RECT client{};
        pui::GetClientRect(window, &client);
        const pui::HDC dc = pui::GetDC(window);
        {
            const auto font = QmdlChartFont();
            XQmdlModelPerformanceDraw painter(data, window, dc, client, font.Get());
            painter.Draw();
            check(painter);
        }
        pui::ReleaseDC(window, dc);
    }
    // The colour an empty chart area is expected to show.
    static uint32_t Background() { return pui::GetSysColor(pui::COLOR_WINDOW); }

    CZorPtr<IQmdlModelPerformanceControl> chart_;
};

TEST_F(ChartTest, OneCurveSpansItsRangeWidenedByAFifthAndTakesOneColumnAfterItsGap)
{
    const auto data = ChartData({{0.1, 0.2}});
    ASSERT_TRUE(Create(data.Get()));
    Painted(data.Get(), [&](const XQmdlModelPerformanceDraw& painter) {
        ASSERT_TRUE(painter.PlotRectangle());
        // mean +- 3.8 deviations: -0.66 .. 0.86, widened 1.2 times around 0.1.
        EXPECT_NEAR(painter.Low(), -0.812, 1e-12);
        EXPECT_NEAR(painter.High(), 1.012, 1e-12);
        const int room = static_cast<int>(painter.PlotRectangle()->GetRight()) - painter.AxisX();
        // With mean 0.1 and deviation 0.2, the column spans 0.1 ± 0.76, giving -0.66 .. 0.86 over
        // a span of 1.52; a tenth of the span on each side gives -0.812 and 1.012. The room right
        // of the axis holds one column and two gaps of 0.84 column each, so it is divided by 2.68,
        // and the column starts one gap right of the axis.
        const double width = room / (1 + 1.68);
        ASSERT_EQ(painter.Columns().size(), 1u);
        const QmdlChartColumn& column = painter.Columns()[0];
        EXPECT_EQ(column.width, static_cast<int>(width));
        EXPECT_EQ(column.x, static_cast<int>(painter.AxisX() + 0.84 * width));
        EXPECT_TRUE(column.drawn);
        // Pixel rows grow downward, so the higher value, mean plus 3.8 deviations, is the column's
        // top.
        EXPECT_EQ(column.top, painter.PixelOf(0.1 + 0.76, painter.Low(), painter.High()));
        EXPECT_EQ(column.bottom, painter.PixelOf(0.1 - 0.76, painter.Low(), painter.High()));
        // The axis counts in percent: its ticks lie inside -81.2 .. 101.2.
        ASSERT_FALSE(painter.Ticks().empty());
        for (const QmdlChartTick& tick : painter.Ticks()) {
            // In percent the range is -81.2 .. 101.2, and every tick must fall strictly inside it.
            EXPECT_GT(tick.value, -81.2);
            EXPECT_LT(tick.value, 101.2);
        }
    });
    // The caption "% / year" stands left of the axis at the plot's top.
    const uitest::Snapshot shot(ChartWindow());
    // The caption area runs from the window's left edge to 8 pixels short of the plot and 12 rows
    // down from its top; it must hold more than 10 dark pixels.
    const auto* procedure = Procedure();
    ASSERT_TRUE(procedure && procedure->PlotRectangle());
    const int top = static_cast<int>(procedure->PlotRectangle()->GetTop());
    EXPECT_GT(shot.CountDark({0, top, static_cast<int>(procedure->PlotRectangle()->GetLeft()) - 8, top + 12}), 10);
}

// Every row lays out a different pair of curves in one chart window. Slots counts the columns
// sharing the width, drawn says which columns are painted, and wide says which receive that width.
TEST_F(ChartTest, ColumnsWithoutAPositiveDeviation)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A chart without data, and the infinite deviation's range, are traced.
    const ZorTraceCapture traces;
    ASSERT_TRUE(Create(nullptr));
    struct Row {
        const char* what;
        std::vector<Curve> curves;
        double low;
        double high;
        int slots; // columns that share the width
        std::vector<bool> drawn;
        std::vector<bool> wide;
    };
    // For deviation 0, the first curve's -0.66 .. 0.86 stretches to the flat mean 2.0, a span of
    // 2.66; adding a tenth of it on each side gives -0.926 .. 2.266. That row has one slot, so the
    // first column gets room / 2.68.
    const Row rows[] = {
        // The flat curve widens the range to its mean, 2, and takes no width.
        {"deviation 0", {{0.1, 0.2}, {2.0, 0.0}}, -0.66 - 0.1 * 2.66, 2.0 + 0.1 * 2.66, 1, {true, false}, {true, false}},
        // A negative deviation keeps its slot but draws nothing.
        {"negative", {{0.1, 0.2}, {0.05, -0.1}}, -0.812, 1.012, 2, {true, false}, {true, true}},
        // A deviation that is no number keeps its slot and draws nothing.
        {"nan deviation", {{0.1, 0.2}, {0.05, nan}}, -0.812, 1.012, 2, {true, false}, {true, true}},
        // Only flat curves at 0: no range, nothing laid out.
        {"flat at 0", {{0.0, 0.0}}, 0.0, 0.0, 0, {}, {}},
        // No finite range to lay pixels or ticks out on.
        {"infinite deviation", {{0.1, inf}}, 0.0, 0.0, 0, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto data = ChartData(row.curves);
        Painted(data.Get(), [&](const XQmdlModelPerformanceDraw& painter) {
            // Zero slots means the painter found no usable range, so only the missing plot and
            // columns are checked.
            if (row.slots == 0) {
                EXPECT_FALSE(painter.PlotRectangle());
                EXPECT_TRUE(painter.Columns().empty());
                return;
            }
            ASSERT_TRUE(painter.PlotRectangle());
            EXPECT_NEAR(painter.Low(), row.low, 1e-12);
            EXPECT_NEAR(painter.High(), row.high, 1e-12);
            const int room = static_cast<int>(painter.PlotRectangle()->GetRight()) - painter.AxisX();
            // n columns share the room with n + 1 gaps of 0.84 column; for 2 slots the room is
            // divided by 2 + 2.52 = 4.52.
            const double width = room / (row.slots + 0.84 * (row.slots + 1));
            ASSERT_EQ(painter.Columns().size(), row.curves.size());
            for (size_t i = 0; i < row.curves.size(); ++i) {
                EXPECT_EQ(painter.Columns()[i].drawn, row.drawn[i]) << i;
                EXPECT_EQ(painter.Columns()[i].width, row.wide[i] ? static_cast<int>(width) : 0) << i;
            }
        });
    }
    // Traces are expected from the chart made without data and from the infinite deviation.
    EXPECT_NE(traces.Count(), 0u);
}

TEST_F(ChartTest, AColumnUnderFourPixelsGetsThreeMoreAtTheBottom)
{
    // The second curve's deviation of 0.0001 spans only ±0.00038, under 4 pixels on this range.
    // Its top stays at the computed row and its bottom is moved 3 rows lower.
    const auto data = ChartData({{0.0, 0.3}, {0.1, 0.0001}});
    ASSERT_TRUE(Create(data.Get()));
    Painted(data.Get(), [&](const XQmdlModelPerformanceDraw& painter) {
        ASSERT_EQ(painter.Columns().size(), 2u);
        const QmdlChartColumn& narrow = painter.Columns()[1];
        const int top = painter.PixelOf(0.1 + 0.00038, painter.Low(), painter.High());
        const int bottom = painter.PixelOf(0.1 - 0.00038, painter.Low(), painter.High());
        ASSERT_LT(bottom - top, 4);
        EXPECT_EQ(narrow.top, top);
        EXPECT_EQ(narrow.bottom, bottom + 3);
    });
}

TEST_F(ChartTest, DataWithoutCurvesOrNoChartDataDrawsOnlyTheBackground)
{
    const CZorPtr<IQmrtPerformanceInfo> notChartData = ZorNew<CQmrtPerformanceInfo>(u"x", 0.1, 0.2, false, false);
    const ZorTraceCapture traces; // the chart left without data is traced when it lays out
    // Each pass makes a new chart under the same id: one gets a total without curves, the other a
    // single performance info that is not chart data. Neither may draw anything but the background
    // or produce a plot rectangle.
    for (const bool empty : {true, false}) {
        SCOPED_TRACE(empty ? "no curves" : "no chart data");
        QmdlModelPerformanceRecord record;
        record.parent = window_;
        record.rectangle = CZorUiRectangle::New(2, 20, 302, 340);
        record.controlId = kChartId;
        chart_ = QmdlCreateModelPerformanceControl(record);
        ASSERT_TRUE(chart_);
        const auto curveless = ChartData({});
        if (empty)
            chart_->SetData(curveless.Get());
        else
            chart_->SetData(notChartData.Get());
        uitest::RunUntilIdle();
        // Only the curveless total is kept as data; the plain performance info leaves the chart
        // without data.
        EXPECT_EQ(Procedure()->Data() != nullptr, empty);
        const uitest::Snapshot shot(ChartWindow());
        int other = 0;
        // Counts every pixel of the window that differs from the system window colour.
        for (int y = 0; y < shot.Height(); ++y)
            for (int x = 0; x < shot.Width(); ++x)
                other += shot.Pixel(x, y) != Background();
        EXPECT_EQ(other, 0);
        EXPECT_FALSE(Procedure()->PlotRectangle());
    }
    EXPECT_NE(traces.Count(), 0u);
}

// The shading down the middle of a wide column and of one so narrow that
// every row but the one past its peak would be nearly white.
TEST_F(ChartTest, ShadingFollowsTheDensityWithTheRowPastThePeakAtFullStrength)
{
    struct Row {
        const char* what;
        bool dimmed;
        bool tint;
        int fullGrey; // 255 x (1 - f)
        int fullBlue; // 255 x (1 - 0.65 f) with the tint
    };
    // Worked strengths: dimmed uses f = 0.4, so 255 × 0.6 = 153. With the tint, blue uses 0.65 f:
    // plain gives 255 × 0.35 = 89.25, which truncates to 89, and dimmed gives 255 × 0.74 = 188.7,
    // which truncates to 188.
    const Row rows[] = {
        {"plain", false, false, 0, 0},
        {"dimmed", true, false, 153, 153},
        {"tinted", false, true, 0, 89},
        {"dimmed tinted", true, true, 153, 188},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto data = ChartData({{0.1, 0.2, row.dimmed, row.tint}, {0.3, 0.0001, row.dimmed, row.tint}});
        ASSERT_TRUE(Create(data.Get()));
        QmdlChartColumn wide;
        QmdlChartColumn narrow;
        double low = 0.0;
        double high = 0.0;
        int plotTop = 0;
        int plotBottom = 0;
        int narrowMeanRow = 0;
        int zeroRow = 0;
        Painted(data.Get(), [&](const XQmdlModelPerformanceDraw& painter) {
            // The layout is copied out because the painter exists only during the Painted call.
            wide = painter.Columns().at(0);
            narrow = painter.Columns().at(1);
            low = painter.Low();
            high = painter.High();
            plotTop = painter.PlotTop();
            plotBottom = painter.PlotBottom();
            narrowMeanRow = painter.PixelOf(0.3, low, high);
            zeroRow = painter.PixelOf(0.0, low, high);
        });
        const uitest::Snapshot shot(ChartWindow());
        if (row.tint && !row.dimmed)
            shot.Save("ModelPerformanceChartTinted");

        // The darkest grey of the wide column is the full strength.
        EXPECT_EQ(qmde_test::DarkestInColumn(shot, wide, zeroRow), row.fullGrey);

        // A row a quarter of the way down: grey and blue from the density.
        const int x = wide.x + wide.width / 2;
        const int y = wide.top + (wide.bottom - wide.top) / 4;
        // Turns the row back into a value, running linearly from low at the plot's bottom row to
        // high at its top row.
        const double value = (plotBottom - y) * (high - low) / (plotBottom - plotTop) + low;
        // z is the distance in the wide curve's deviations (mean 0.1, deviation 0.2), and the
        // density exp(-z²/2) is scaled by 0.4 when dimmed. Red and green are 255 × (1 − strength),
        // blue uses 0.65 of the strength when tinted, and the int casts truncate.
        const double z = (value - 0.1) / 0.2;
        const double strength = (row.dimmed ? 0.4 : 1.0) * std::exp(-z * z / 2.0);
        const uint32_t pixel = shot.Pixel(x, y);
        EXPECT_EQ(Red(pixel), static_cast<int>(255 * (1 - strength)));
        EXPECT_EQ(Green(pixel), Red(pixel));
        EXPECT_EQ(Blue(pixel), static_cast<int>(255 * (1 - (row.tint ? 0.65 : 1.0) * strength)));

        // The narrow column: rows far apart in deviations, all nearly white
        // by the density, yet the one just past the mean at full strength.
        const int nx = narrow.x + narrow.width / 2;
        // Collects the narrow column's rows painted in exactly the full colour; exactly one may
        // be, at most 2 rows below the mean's row.
        std::vector<int> full;
        for (int ny = narrow.top; ny < narrow.bottom; ++ny) {
            const uint32_t p = shot.Pixel(nx, ny);
            if (Red(p) == row.fullGrey && Green(p) == row.fullGrey && Blue(p) == row.fullBlue)
                full.push_back(ny);
        }
        ASSERT_EQ(full.size(), 1u);
        EXPECT_GE(full[0], narrowMeanRow);
        EXPECT_LE(full[0], narrowMeanRow + 2);
    }
}

TEST_F(ChartTest, ATickLabelThatWouldReachIntoTheCaptionIsLeftOut)
{
    bool found = false;
    // Means step until a whole step's tick falls just under the caption.
    for (int i = 0; i < 200 && !found; ++i) {
        const double mean = 0.005 * i;
        const auto data = ChartData({{mean, 0.2}});
        ASSERT_TRUE(Create(data.Get()));
        std::vector<QmdlChartTick> ticks;
        int th = 0;
        int dw = 0;
        int plotTop = 0;
        int axisX = 0;
        Painted(data.Get(), [&](const XQmdlModelPerformanceDraw& painter) {
            ticks = painter.Ticks();
            th = painter.TextHeight();
            dw = painter.DigitWidth();
            plotTop = painter.PlotTop();
            axisX = painter.AxisX();
        });
        const auto hidden = std::find_if(ticks.begin(), ticks.end(),
                                         [](const QmdlChartTick& t) { return !t.minor && !t.labelled; });
        const auto shown = std::find_if(ticks.begin(), ticks.end(),
                                        [](const QmdlChartTick& t) { return !t.minor && t.labelled; });
        if (hidden == ticks.end() || shown == ticks.end())
            continue;
        found = true;
        // Left of the tick marks, between the caption and where the label's
        // lower half would be, nothing is drawn; the labelled tick shows text.
        const uitest::Snapshot shot(ChartWindow());
        // The checked band ends two digit widths left of the axis and starts one digit width in.
        // Vertically it runs from just under the caption to half a text height below the hidden
        // tick.
        const int right = axisX - 2 * dw;
        EXPECT_EQ(shot.CountDark({dw, plotTop + th + 1, right, hidden->y + th / 2}), 0) << mean;
        EXPECT_GT(shot.CountDark({dw, shown->y - th / 2, right, shown->y + th / 2}), 3) << mean;
    }
    EXPECT_TRUE(found);
}

TEST(ModelPerformanceAxisMath, StepsSubdivisionsAndTickFlags)
{
    struct TickRow {
        double after;
        double value;
        bool minor;
        bool half;
        const char16_t* label;
    };
    struct Row {
        const char* what;
        double low;
        double high;
        int pixels;
        double step;
        int subdivisions;
        int64_t steps;
        std::vector<TickRow> ticks;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Text lines of 15 pixels; a step wants 4.5 of them.
    const Row rows[] = {
        // 30 lines: 6 steps of 30.4; 50 (off by 117.6) beats 10 (off by 122.4).
        {"-81.2..101.2",
         -81.2,
         101.2,
         450,
         50.0,
         5,
         6,
         {{-81.2, -80, true, false, u"-80"}, {-50.5, -50, false, false, u"-50"}, {-0.1, 0, false, false, u"0"},
          {99.9, 100, false, false, u"100"}}},
        // 14 lines: 3 steps of 10, where 10 fits exactly; halves at 5s.
        {"0..30",
         0.0,
         30.0,
         210,
         10.0,
         10,
         3,
         {{4.2, 5, true, true, u"5"}, {5, 6, true, false, u"6"}, {9.5, 10, false, true, u"10"},
          {-5.5, -5, true, true, u"-5"}}},
        // 2 lines count as 2 steps; 10 leaves no room for two, so 3 steps of 5.
        {"0..19", 0.0, 19.0, 30, 5.0, 5, 3, {{0.0, 1, true, false, u"1"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The axis runs from low to high over pixels 0 .. pixels. With 15-pixel lines, 450 pixels
        // make 30 lines, 210 make 14 and 30 make 2, as the row comments use.
        XQmdlAxisMath axis(row.low, row.high, 0, row.pixels, 4.5);
        axis.MeasureWith(8, 15);
        axis.ChooseStep();
        EXPECT_DOUBLE_EQ(axis.Step(), row.step);
        EXPECT_EQ(axis.Subdivisions(), row.subdivisions);
        EXPECT_EQ(axis.StepCount(), row.steps);
        for (const TickRow& expected : row.ticks) {
            SCOPED_TRACE(expected.after);
            QmdlAxisTick tick;
            // In each row, NextTick answers the first tick strictly above the given value: after
            // 0.0 it gives 1, after 5 it gives 6, and with step 50 split in 5, -80 is a minor
            // tick.
            ASSERT_TRUE(axis.NextTick(expected.after, tick));
            EXPECT_NEAR(tick.value, expected.value, 1e-9);
            EXPECT_EQ(tick.minor, expected.minor);
            EXPECT_EQ(tick.half, expected.half);
            EXPECT_EQ(tick.label, expected.label);
        }
    }
    // No tick: a range that is no number, or a start far below the axis;
    // both are traced.
    const ZorTraceCapture traces;
    // A range starting at no number still lets ChooseStep run, but no tick comes out and the label
    // stays empty.
    XQmdlAxisMath noNumber(nan, 10.0, 0, 450, 4.5);
    noNumber.MeasureWith(8, 15);
    noNumber.ChooseStep();
    QmdlAxisTick tick;
    EXPECT_FALSE(noNumber.NextTick(0.0, tick));
    EXPECT_EQ(tick.label, u"");
    XQmdlAxisMath axis(0.0, 30.0, 0, 210, 4.5);
    axis.MeasureWith(8, 15);
    axis.ChooseStep();
    // A start of -20000 is too far below the 0 .. 30 axis to give a tick, while -9000 still gets
    // one, so the limit lies between them.
    EXPECT_FALSE(axis.NextTick(-20000.0, tick));
    EXPECT_TRUE(axis.NextTick(-9000.0, tick));
    EXPECT_NE(traces.Count(), 0u);
}

// The line shows, and the mouse is captured, only while the pointer is strictly inside the plot. A
// point on its left border does nothing, leaving the plot hides the line and releases capture, and
// a repaint ends both states.
TEST_F(ChartTest, TheGuideLineFollowsTheMouseOnlyStrictlyInsideThePlot)
{
    const auto data = ChartData({{0.1, 0.2}});
    ASSERT_TRUE(Create(data.Get()));
    const pui::HWND window = ChartWindow();
    const auto* procedure = Procedure();
    ASSERT_TRUE(procedure && procedure->PlotRectangle());
    const auto plot = CZorPtr<IZorUiRectangle>(procedure->PlotRectangle());
    const int left = static_cast<int>(plot->GetLeft());
    const int right = static_cast<int>(plot->GetRight());
    const int top = static_cast<int>(plot->GetTop());
    const int bottom = static_cast<int>(plot->GetBottom());
    // The baseline taken before any hover; every later snapshot is compared with it.
    const uitest::Snapshot before(window);
    // Returns the x positions in [from, to) of row y that differ from the baseline.
    const auto changedInRow = [&](const uitest::Snapshot& shot, int y, int from, int to) {
        std::vector<int> xs;
        for (int x = from; x < to; ++x)
            if (shot.Pixel(x, y) != before.Pixel(x, y))
                xs.push_back(x);
        return xs;
    };
    const auto sameAsBefore = [&](const uitest::Snapshot& shot) {
        for (int y = 0; y < shot.Height(); ++y)
            if (!changedInRow(shot, y, 0, shot.Width()).empty())
                return false;
        return true;
    };

    // On the border: nothing.
    uitest::MoveMouse(window, {left, (top + bottom) / 2});
    uitest::RunUntilIdle();
    EXPECT_FALSE(procedure->IsLineShown());
    EXPECT_NE(pui::GetCapture(), window);

    const int y1 = top + 10;
    uitest::MoveMouse(window, {left + 20, y1});
    uitest::RunUntilIdle();
    EXPECT_TRUE(procedure->IsLineShown());
    EXPECT_EQ(procedure->GuideLineY(), y1);
    EXPECT_EQ(pui::GetCapture(), window);
    {
        const uitest::Snapshot shot(window);
        shot.Save("ModelPerformanceChartGuideLine");
        // Dashes over the plot's whole width, none over the label column.
        const std::vector<int> xs = changedInRow(shot, y1, 0, shot.Width());
        ASSERT_FALSE(xs.empty());
        // The dashes start exactly at the plot's left and reach within 6 pixels of its right, and
        // the row above is untouched, so the line is one pixel high.
        EXPECT_EQ(xs.front(), left);
        EXPECT_GE(xs.back(), right - 6);
        EXPECT_TRUE(changedInRow(shot, y1 - 1, 0, shot.Width()).empty());
    }

    // A second height: the first line is drawn again, which removes it.
    const int y2 = bottom - 10;
    uitest::MoveMouse(window, {right - 20, y2});
    uitest::RunUntilIdle();
    {
        const uitest::Snapshot shot(window);
        EXPECT_TRUE(changedInRow(shot, y1, 0, shot.Width()).empty());
        EXPECT_FALSE(changedInRow(shot, y2, 0, shot.Width()).empty());
    }

    // Out across the border: the line goes and the mouse is let go.
    uitest::MoveMouse(window, {right + 2, y2});
    uitest::RunUntilIdle();
    EXPECT_FALSE(procedure->IsLineShown());
    EXPECT_NE(pui::GetCapture(), window);
    // After the line is removed, the window must match the baseline pixel for pixel.
    EXPECT_TRUE(sameAsBefore(uitest::Snapshot(window)));

    // A repaint wipes the line; it also lets the mouse go, so that no
    // capture outlives the state that would release it.
    uitest::MoveMouse(window, {left + 20, y1});
    uitest::RunUntilIdle();
    ASSERT_EQ(pui::GetCapture(), window);
    // Invalidating the window and then updating it forces an immediate paint.
    pui::InvalidateRect(window, nullptr, pui::TRUE);
    pui::UpdateWindow(window);
    EXPECT_FALSE(procedure->IsCaptured());
    EXPECT_FALSE(procedure->IsLineShown());
    EXPECT_NE(pui::GetCapture(), window);
    EXPECT_TRUE(sameAsBefore(uitest::Snapshot(window)));
}

TEST_F(ChartTest, CreationNeedsAFrameworkParentAndARectangleAndReplacesAnEarlierChart)
{
    QmdlModelPerformanceRecord record;
    record.controlId = kChartId;
    record.rectangle = CZorUiRectangle::New(2, 20, 302, 340);
    const ZorTraceCapture traces; // each refusal is traced
    // Three refusals: no parent, a parent that is a rectangle rather than a window, and no
    // rectangle. All return no control, and a trace is expected.
    EXPECT_FALSE(QmdlCreateModelPerformanceControl(record)) << "no parent";
    record.parent = CZorUiRectangle::New(0, 0, 1, 1);
    EXPECT_FALSE(QmdlCreateModelPerformanceControl(record)) << "a parent that is no window";
    record.parent = window_;
    record.rectangle.Reset();
    EXPECT_FALSE(QmdlCreateModelPerformanceControl(record)) << "no rectangle";
    EXPECT_NE(traces.Count(), 0u);

    const auto first = Create(ChartData({{0.1, 0.2}}).Get());
    ASSERT_TRUE(first);
    const pui::HWND firstWindow = ChartWindow();
    CZorPtr<IZorUiFrame> registered;
    window_->GetControl(kChartId, registered);
    EXPECT_EQ(CZorPtr<IQmdlModelPerformanceControl>::Query(registered).Get(), first.Get());

    // A second chart under the same id destroys the first chart's window and takes its place in
    // the parent's registry.
    const auto second = Create(ChartData({{0.1, 0.2}}).Get());
    EXPECT_FALSE(pui::IsWindow(firstWindow));
    EXPECT_TRUE(pui::IsWindow(ChartWindow()));
    window_->GetControl(kChartId, registered);
    EXPECT_EQ(CZorPtr<IQmdlModelPerformanceControl>::Query(registered).Get(), second.Get());
    record.rectangle = CZorUiRectangle::New(2, 20, 302, 340);
    EXPECT_TRUE(QmdlDestroyModelPerformanceControl(record));
    // Once the chart under this id is destroyed, a second destroy returns false.
    EXPECT_FALSE(QmdlDestroyModelPerformanceControl(record));
}

// A stock's "Rates" tab over the runtime's stand-ins, drawing with the real
// chart.
TEST_F(ChartTest, AStocksRatesTabShowsThePerformanceChart)
{
    RealtimeStandIns stand;
    QmdeSetRateChartEntry(nullptr);
    QmdeAddRealtimeTabResources(Instance());
    NodeTree tree;
    // Builds the tree a stock needs: a project root, a trading node, a port under it, and the
    // stock under the port's last child.
    const auto root = tree.Kind(u"Project", 0x51c3f0a1d2e4b607);
    const auto trading = tree.Kind(u"Realtime Trading", kQmdeNodeTradingClassId, root.Get());
    auto port = ZorNew<CPortDouble>();
    tree.Add(port, trading.Get());
    auto stock = ZorNew<CStockDouble>(u"ABC", 100.0, false);
    CZorPtr<IZorStnKey> portKey;
    port->GetParentKey(portKey);
    tree.Add(stock, XZorUiExpTreeControl::GetLastChild(portKey.Get()).Get());
    stand.SetInput(true, 0.2);
    stand.Answer(kQmdeRealtimePositionValue, RealtimeStandIns::Value(10000.0, 0.08, 0.3));
    stand.Answer(kQmdeRealtimeTotalValue, RealtimeStandIns::Total(100000.0));
    CZorPtr<IZorUiPanelCallback> tab;
    QmdeNewStockRatesTab(stock.Get(), tab);
    OpenPanel(tab.Get());
    // Three steps of the test clock, each followed by idle processing, give the tab's timed work
    // time to run.
    for (int i = 0; i < 3; ++i) {
        uitest::AdvanceClock(20);
        uitest::RunUntilIdle();
    }
    const auto chart = Control<IQmdlModelPerformanceControl>(kChartId);
    ASSERT_TRUE(chart);
    CZorPtr<IZorUiWinProcedure> procedure;
    ZorUiFindWindowProcedure(CZorPtr<IZorUiWinFrame>::Query(chart)->GetHwnd(), procedure);
    const auto* drawn = dynamic_cast<CQmdlModelPerformanceProcedure*>(procedure.Get());
    ASSERT_TRUE(drawn && drawn->Data());
    // The tab hands the chart exactly one curve, and a plot rectangle shows that it has been
    // painted.
    EXPECT_EQ(drawn->Data()->GetCurveCount(), 1u);
    EXPECT_TRUE(drawn->PlotRectangle()) << "painted";
    ClosePanel();
    tab.Reset();
}

} // namespace
