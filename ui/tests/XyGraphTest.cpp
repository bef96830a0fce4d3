/*
 * Tests the graph's world-to-screen transformation and its zoom stack, then the graph window
 * callback without a window, using CCountingDc to count drawing calls. It ends with a real control
 * hosted by XyGraphFixture, checked through pixels and callback traffic. Drawing y counts up from
 * the bottom of the client area, so each screen probe uses Height() minus y, and Plot's GetTop is
 * its lower edge. Visible maps two screen corners back to world coordinates to describe the
 * current view.
 */
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"
#include "ui/Frame/Control/Drawing/Paint/DC/Dc.h"
#include "ui/Frame/Control/Drawing/XyGraph/GraphTransformation.h"
#include "ui/tests/XyGraphFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

using GraphTransformationTest = ZorLeakCheckTest;

CZorPtr<IZorUiGraphTransformation> Transformation(double x0, double y0, double x1, double y1)
{
    return CZorPtr<IZorUiGraphTransformation>(ZorNew<CZorUiGraphTransformation>(x0, y0, x1, y1).Get());
}

struct View {
    double x0, y0, x1, y1;
};

// The first corner's world point fills x0 and y0, and the second's fills x1 and y1. Reversed or
// zoomed views come out in the same order.
View Visible(IZorUiGraphTransformation* t, int64_t l, int64_t b, int64_t r, int64_t top)
{
    View v{};
    t->ScreenToWorld(l, b, &v.x0, &v.y0);
    t->ScreenToWorld(r, top, &v.x1, &v.y1);
    return v;
}

// Going from screen to world and back may land one pixel low because of truncation, never higher.
// The rows include a 1e-9 world range and a screen only one column wide.
TEST_F(GraphTransformationTest, ScreenToWorldAndBackGivesThePixelUpToTruncation)
{
    struct Row {
        double x0, y0, x1, y1;
        int64_t l, t, r, b;
    };
    for (const Row& row : {Row{0, 0, 1, 1, 77, 60, 258, 158}, Row{-3.7, 1e6, 12.1, 3e6, 1, 1, 299, 199},
                           Row{1e-9, -5e-9, 3e-9, 5e-9, 10, 20, 11, 400}}) {
        SCOPED_TRACE(row.l);
        const auto t = Transformation(row.x0, row.y0, row.x1, row.y1);
        t->SetScreenRectangle(CZorUiRectangle::New(row.l, row.t, row.r, row.b).Get());
        // After a zoom the mapping must still invert.
        for (int zoom = 0; zoom < 2; ++zoom) {
            for (int64_t x = row.l; x <= row.r; ++x)
                for (int64_t y = row.t; y <= row.b; y += 7) {
                    double wx = 0, wy = 0;
                    t->ScreenToWorld(x, y, &wx, &wy);
                    int64_t sx = 0, sy = 0;
                    t->WorldToScreen(wx, wy, &sx, &sy);
                    ASSERT_GE(sx, x - 1) << x << "," << y;
                    ASSERT_LE(sx, x);
                    ASSERT_GE(sy, y - 1);
                    ASSERT_LE(sy, y);
                }
            // Zooming to the rectangle minus one row makes the second pass run on a different,
            // zoomed mapping.
            t->Zoom(CZorUiRectangle::New(row.l, row.t + 1, row.r, row.b).Get());
        }
        // Null outs are allowed.
        t->ScreenToWorld(row.l, row.t, nullptr, nullptr);
        t->WorldToScreen(0, 0, nullptr, nullptr);
    }
}

TEST_F(GraphTransformationTest, ZoomShowsTheSelectionAndZoomOutRestoresExactly)
{
    const auto t = Transformation(-2, 10, 6, 30);
    t->SetScreenRectangle(CZorUiRectangle::New(20, 10, 220, 110).Get());
    // At depth zero, the screen corners give back the world bounds exactly.
    const View first = Visible(t.Get(), 20, 10, 220, 110);
    EXPECT_EQ(first.x0, -2);
    EXPECT_EQ(first.y1, 30);

    // The left half at full height, then a quarter of that.
    const View half = Visible(t.Get(), 20, 10, 120, 110);
    // A selection is in screen pixels of the current view, so the second zoom narrows the first.
    t->Zoom(CZorUiRectangle::New(20, 10, 120, 110).Get());
    View now = Visible(t.Get(), 20, 10, 220, 110);
    EXPECT_DOUBLE_EQ(now.x0, half.x0);
    EXPECT_DOUBLE_EQ(now.x1, half.x1);
    EXPECT_DOUBLE_EQ(now.y0, half.y0);
    EXPECT_DOUBLE_EQ(now.y1, half.y1);
    const View quarter = Visible(t.Get(), 70, 35, 120, 60);
    t->Zoom(CZorUiRectangle::New(70, 35, 120, 60).Get());
    now = Visible(t.Get(), 20, 10, 220, 110);
    EXPECT_DOUBLE_EQ(now.x0, quarter.x0);
    EXPECT_DOUBLE_EQ(now.x1, quarter.x1);
    EXPECT_DOUBLE_EQ(now.y0, quarter.y0);
    EXPECT_DOUBLE_EQ(now.y1, quarter.y1);
    EXPECT_EQ(t->GetZoomDepth(), 2u);

    // Empty selections change nothing.
    t->Zoom(CZorUiRectangle::New(50, 35, 50, 60).Get());
    t->Zoom(CZorUiRectangle::New(50, 35, 90, 35).Get());
    t->Zoom(nullptr);
    EXPECT_EQ(t->GetZoomDepth(), 2u);

    // Exact equality after two undos means the bounds come back bit for bit. A third ZoomOut on an
    // empty stack returns false.
    EXPECT_TRUE(t->ZoomOut());
    EXPECT_TRUE(t->ZoomOut());
    EXPECT_FALSE(t->ZoomOut());
    now = Visible(t.Get(), 20, 10, 220, 110);
    EXPECT_EQ(now.x0, first.x0);
    EXPECT_EQ(now.x1, first.x1);
    EXPECT_EQ(now.y0, first.y0);
    EXPECT_EQ(now.y1, first.y1);

    // An empty screen rectangle has nothing to select from.
    t->SetScreenRectangle(CZorUiRectangle::New(20, 10, 20, 110).Get());
    t->Zoom(CZorUiRectangle::New(20, 10, 30, 20).Get());
    EXPECT_EQ(t->GetZoomDepth(), 0u);
}

// The depth stops at 100. The 101st zoom is ignored with one trace.
TEST_F(GraphTransformationTest, ZoomStackStopsAtAHundredSteps)
{
    const auto t = Transformation(0, 0, 1, 1);
    t->SetScreenRectangle(CZorUiRectangle::New(0, 0, 100, 100).Get());
    for (int i = 0; i < 100; ++i)
        t->Zoom(CZorUiRectangle::New(0, 0, 90, 90).Get());
    EXPECT_EQ(t->GetZoomDepth(), 100u);
    const ZorTraceCapture trace;
    t->Zoom(CZorUiRectangle::New(0, 0, 90, 90).Get());
    EXPECT_EQ(t->GetZoomDepth(), 100u);
    EXPECT_EQ(trace.Count(), 1u);
}

TEST_F(GraphTransformationTest, DegenerateRangesAndHugeValuesStayFinite)
{
    // A zero range counts as 1 toward the screen; far-away and infinite
    // world values still come back as integers.
    const auto t = Transformation(5, 5, 5, 5);
    t->SetScreenRectangle(CZorUiRectangle::New(10, 10, 110, 60).Get());
    int64_t x = 0, y = 0;
    // The zero world range counts as 1. So x = 10 + (6 − 5) × 100 = 110, and y = 10 + 0.5 × 50 =
    // 35.
    t->WorldToScreen(6, 5.5, &x, &y);
    EXPECT_EQ(x, 110);
    EXPECT_EQ(y, 35);
    t->WorldToScreen(1e300, -std::numeric_limits<double>::infinity(), &x, &y);
    EXPECT_GT(x, 1000000000);
    EXPECT_LT(y, -1000000000);
    t->WorldToScreen(std::numeric_limits<double>::quiet_NaN(), 5, &x, &y);
    // A NaN world x falls on the screen's left edge.
    EXPECT_EQ(x, 10);
}

// Counts every drawing call.
class CCountingDc final : public CZorBaseImpl<CZorObject, IZorUiDc> {
public:
    // Every override adds one. MeasureText answers a fixed 10 by 10, so layout can proceed without
    // a real font.
    int calls = 0;

    void SetPen(IZorUiPen*) override { ++calls; }
    void SetBrush(IZorUiBrush*) override { ++calls; }
    void SetFont(IZorUiFont*) override { ++calls; }
    void Polyline(IZorUiPolyline*) override { ++calls; }
    void Polygon(IZorUiPolyline*) override { ++calls; }
    void Rectangle(IZorUiRectangle*) override { ++calls; }
    CZorPtr<IZorUiPoint> MeasureText(const char16_t*) override
    {
        ++calls;
        return CZorUiPoint::New(10, 10);
    }
    void DrawText(IZorUiPoint*, int32_t, int32_t, const char16_t*) override { ++calls; }
};

using GraphWindowTest = UiLeakCheckTest;

TEST_F(GraphWindowTest, FirstSeriesGivesTheWorldRangeAndEmptyRangesAreWidened)
{
    struct Row {
        std::vector<double> xy;
        double x0, x1, y0, y1;
    };
    // Empty ranges widen by half the value on each side: x 5 becomes 2.5..7.5, and y −4 becomes
    // −6..−2. For −5 the result −2.5..−7.5 is kept reversed.
    const Row rows[] = {
        {{5, 1, 5, 3}, 2.5, 7.5, 1, 3},
        {{0, -4, 2, -4}, 0, 2, -6, -2},
        // Kept reversed: such a graph runs right to left.
        {{-5, 1, -5, 2}, -2.5, -7.5, 1, 2},
        {{0, 0, 0, 0}, -1, 1, -1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.x0);
        const auto table = ZorNew<CZorLabTableFunctionV>();
        for (size_t i = 0; i + 1 < row.xy.size(); i += 2)
            table->Append(row.xy[i], row.xy[i + 1]);
        const auto function = ZorNew<CZorLabGraphicalTable>(table->AsBase());
        const auto series = ZorNew<CZorUiSourceFunction>(function.Get(), nullptr);
        const auto graph = ZorNew<CZorUiGraphWindowCallback>(
            SeriesArray({CZorPtr<IZorUiSourceFunction>(series.Get())}).Get(), nullptr);
        IZorUiGraphTransformation* t = graph->Transformation();
        ASSERT_NE(t, nullptr);
        // A 0..1 screen makes the two corners equal to the world bounds.
        t->SetScreenRectangle(CZorUiRectangle::New(0, 0, 1, 1).Get());
        const View v = Visible(t, 0, 0, 1, 1);
        EXPECT_DOUBLE_EQ(v.x0, row.x0);
        EXPECT_DOUBLE_EQ(v.x1, row.x1);
        EXPECT_DOUBLE_EQ(v.y0, row.y0);
        EXPECT_DOUBLE_EQ(v.y1, row.y1);
    }
}

// Without series, construction traces once and there is no transformation. Paint, mouse, selection
// and zoom-out calls must then neither draw nor reach the callback.
TEST_F(GraphWindowTest, WithoutSeriesNothingIsDrawnAndNothingHeard)
{
    const auto callback = ZorNew<CTestGraphCallback>();
    for (const bool emptyArray : {false, true}) {
        SCOPED_TRACE(emptyArray);
        const ZorTraceCapture trace;
        const auto graph = ZorNew<CZorUiGraphWindowCallback>(
            emptyArray ? SeriesArray({}).Get() : nullptr, static_cast<IZorUiXyGraphCallback*>(callback.Get()));
        EXPECT_EQ(trace.Count(), 1u);
        EXPECT_EQ(graph->Transformation(), nullptr);
        const auto dc = ZorNew<CCountingDc>();
        graph->Paint(dc.Get());
        EXPECT_EQ(dc->calls, 0);
        graph->OnMouseMove(CZorUiPoint::New(5, 5).Get());
        graph->OnSelection(CZorUiRectangle::New(1, 1, 20, 20).Get());
        graph->ZoomOut();
        EXPECT_TRUE(callback->mouse.empty());
        EXPECT_EQ(callback->xRequests + callback->yRequests, 0);
    }
    // With a series the same surface is drawn on.
    const auto graph = ZorNew<CZorUiGraphWindowCallback>(SeriesArray({Series({0, 0, 1, 1}, 1, 0, 0)}).Get(),
                                                         static_cast<IZorUiXyGraphCallback*>(callback.Get()));
    const auto dc = ZorNew<CCountingDc>();
    graph->Paint(dc.Get());
    EXPECT_GT(dc->calls, 0);
}

class XyGraphTest : public XyGraphFixture {
protected:
    // The world point at a drawing point of the control.
    void World(int64_t x, int64_t y, double& wx, double& wy) const
    {
        Window()->Transformation()->ScreenToWorld(x, y, &wx, &wy);
    }
    // The unused coordinate gets a null pointer, which the transformation accepts.
    void ScreenX(double wx, int64_t& x) const { Window()->Transformation()->WorldToScreen(wx, 0, &x, nullptr); }
    void ScreenY(double wy, int64_t& y) const { Window()->Transformation()->WorldToScreen(0, wy, nullptr, &y); }
    View PlotView() const
    {
        return Visible(Window()->Transformation(), Plot()->GetLeft(), Plot()->GetTop(), Plot()->GetRight(),
                       Plot()->GetBottom());
    }
    // Drags over the plot from one drawing point to another.
    void DragZoom(int64_t x0, int64_t y0, int64_t x1, int64_t y1)
    {
        // StartZoom is called first so that the drag is taken as a selection. The drag passes
        // through the midpoint, and every y is flipped into a screen row.
        graph_->StartZoom();
        const int h = Height();
        uitest::Drag(hwnd_, {{static_cast<int>(x0), h - static_cast<int>(y0)},
                             {static_cast<int>((x0 + x1) / 2), h - static_cast<int>((y0 + y1) / 2)},
                             {static_cast<int>(x1), h - static_cast<int>(y1)}});
        uitest::RunUntilIdle();
    }
};

TEST_F(XyGraphTest, MouseMovesAreReportedInAxisUnits)
{
    ASSERT_NE(Open(SeriesArray({Series({0, 0, 10, 100}, 0, 0, 1)})), nullptr);
    ASSERT_NE(Plot(), nullptr);
    const int64_t cx = (Plot()->GetLeft() + Plot()->GetRight()) / 2;
    const int64_t cy = (Plot()->GetTop() + Plot()->GetBottom()) / 2;
    uitest::MoveMouse(hwnd_, {static_cast<int>(cx), Height() - static_cast<int>(cy)});
    uitest::RunUntilIdle();
    ASSERT_FALSE(callback_->mouse.empty());
    // Within a pixel of the middle of the range.
    EXPECT_NEAR(callback_->mouse.back().first, 5, 10.0 / static_cast<double>(Plot()->GetWidth()));
    EXPECT_NEAR(callback_->mouse.back().second, 50, 100.0 / static_cast<double>(Plot()->GetHeight()));
}

TEST_F(XyGraphTest, DragZoomsInAndZoomOutTakesTheStepsBack)
{
    ASSERT_NE(Open(SeriesArray({Series({0, 0, 10, 100}, 0, 0, 1)})), nullptr);
    IZorUiGraphTransformation* t = Window()->Transformation();
    const View first = PlotView();
    const int64_t l = Plot()->GetLeft(), b = Plot()->GetTop(), w = Plot()->GetWidth(), h = Plot()->GetHeight();

    // A zero-width drag, and a key during the drag, change nothing.
    DragZoom(l + 20, b + 10, l + 20, b + 80);
    EXPECT_EQ(t->GetZoomDepth(), 0u);
    graph_->StartZoom();
    // The button is pressed and the mouse moved without a release, so the key arrives during the
    // drag.
    pui::SendMessageW(hwnd_, pui::WM_LBUTTONDOWN, 0, pui::MAKELPARAM(static_cast<int>(l + 20), Height() - static_cast<int>(b + 10)));
    pui::SendMessageW(hwnd_, pui::WM_MOUSEMOVE, 0, pui::MAKELPARAM(static_cast<int>(l + 90), Height() - static_cast<int>(b + 80)));
    uitest::PressKey(hwnd_, 'Z');
    uitest::RunUntilIdle();
    EXPECT_EQ(t->GetZoomDepth(), 0u);
    View now = PlotView();
    EXPECT_EQ(now.x0, first.x0);
    EXPECT_EQ(now.y1, first.y1);

    // The middle half of the plot in both directions.
    double wx0 = 0, wy0 = 0, wx1 = 0, wy1 = 0;
    World(l + w / 4, b + h / 4, wx0, wy0);
    World(l + 3 * w / 4, b + 3 * h / 4, wx1, wy1);
    const int paintsBefore = callback_->xRequests;
    DragZoom(l + w / 4, b + h / 4, l + 3 * w / 4, b + 3 * h / 4);
    EXPECT_EQ(t->GetZoomDepth(), 1u);
    // More x tick requests after the zoom show that the control repainted.
    EXPECT_GT(callback_->xRequests, paintsBefore);
    // The new plot shows what was selected, to within a pixel of the old plot.
    now = PlotView();
    EXPECT_NEAR(now.x0, wx0, 10.0 / static_cast<double>(w));
    EXPECT_NEAR(now.x1, wx1, 10.0 / static_cast<double>(w));
    EXPECT_NEAR(now.y0, wy0, 100.0 / static_cast<double>(h));
    EXPECT_NEAR(now.y1, wy1, 100.0 / static_cast<double>(h));

    DragZoom(Plot()->GetLeft() + 5, Plot()->GetTop() + 5, Plot()->GetLeft() + 60, Plot()->GetTop() + 40);
    EXPECT_EQ(t->GetZoomDepth(), 2u);
    graph_->ZoomOut();
    graph_->ZoomOut();
    uitest::RunUntilIdle();
    now = PlotView();
    EXPECT_EQ(now.x0, first.x0);
    EXPECT_EQ(now.x1, first.x1);
    EXPECT_EQ(now.y0, first.y0);
    EXPECT_EQ(now.y1, first.y1);

    // A ZoomOut at depth zero must not repaint, so no new tick requests may appear.
    const int requests = callback_->xRequests + callback_->yRequests;
    graph_->ZoomOut();
    uitest::RunUntilIdle();
    EXPECT_EQ(t->GetZoomDepth(), 0u);
    EXPECT_EQ(callback_->xRequests + callback_->yRequests, requests);
}

TEST_F(XyGraphTest, SnapshotShowsBackgroundOutlineAndXAxis)
{
    ASSERT_NE(Open(SeriesArray({Series({0, 0, 10, 100}, 0, 0, 1)})), nullptr);
    const uitest::Snapshot shot(hwnd_);
    shot.Save("xygraph-axes");
    const pui::COLORREF background = WinColor(1, 1, 0.985);
    const pui::COLORREF outline = WinColor(1, 1, 0.92);
    // These expectations fit a scaling by 255 that drops the fraction: 0.92 × 255 = 234.6 gives
    // 234.
    EXPECT_EQ(background, pui::RGB(255, 255, 251));
    EXPECT_EQ(outline, pui::RGB(255, 255, 234));
    const int h = shot.Height();
    // Column 1 lies in the outline, outside the plot.
    EXPECT_EQ(shot.Pixel(1, h / 2), outline);
    EXPECT_EQ(shot.Pixel(Plot()->GetLeft() + 3, h - static_cast<int>(Plot()->GetBottom()) + 3), background);

    const int row = h - static_cast<int>(Window()->XAxisPosition());
    for (int64_t x = Plot()->GetLeft(); x <= Plot()->GetRight(); ++x)
        ASSERT_EQ(shot.Pixel(static_cast<int>(x), row), pui::RGB(0, 0, 0)) << x;
    // The arrow ends one gap inside the outer rectangle, whose right edge is
    // the client's last column.
    const int tip = shot.Width() - 1 - 10;
    EXPECT_EQ(shot.Pixel(tip, row), pui::RGB(0, 0, 0));
    EXPECT_EQ(shot.Pixel(tip + 1, row), background);
    // The y-axis line is black too, left of the plot.
    EXPECT_EQ(shot.Pixel(static_cast<int>(Window()->YAxisPosition()), h / 2), pui::RGB(0, 0, 0));
}

TEST_F(XyGraphTest, DiagonalSeriesCrossesTheCentreUntilZoomedToTheLeftHalf)
{
    ASSERT_NE(Open(SeriesArray({Series({0, 0, 10, 10}, 1, 0, 0)})), nullptr);
    const pui::COLORREF red = WinColor(1, 0, 0);
    const auto centre = [&](int& x, int& row) {
        x = static_cast<int>((Plot()->GetLeft() + Plot()->GetRight()) / 2);
        row = Height() - static_cast<int>((Plot()->GetTop() + Plot()->GetBottom()) / 2);
    };
    int x = 0, row = 0;
    centre(x, row);
    {
        const uitest::Snapshot shot(hwnd_);
        shot.Save("xygraph-diagonal");
        int near = 0;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                near += shot.Pixel(x + dx, row + dy) == red;
        EXPECT_GT(near, 0);
    }

    // The drag selects the left half at full height, so the view becomes x 0..5 and y 0..10.
    DragZoom(Plot()->GetLeft(), Plot()->GetTop(), x, Plot()->GetBottom());
    ASSERT_EQ(Window()->Transformation()->GetZoomDepth(), 1u);
    centre(x, row);
    const uitest::Snapshot shot(hwnd_);
    shot.Save("xygraph-diagonal-zoomed");
    // At the new centre, world x is 2.5 while the line is at y 2.5, below the centre at 5. So the
    // centre pixel is background, with red only beneath it.
    EXPECT_EQ(shot.Pixel(x, row), WinColor(1, 1, 0.985));
    const int plotLowerRow = Height() - static_cast<int>(Plot()->GetTop());
    int lower = 0, upper = 0;
    for (int r = row + 1; r <= plotLowerRow; ++r)
        lower += shot.Pixel(x, r) == red;
    for (int r = Height() - static_cast<int>(Plot()->GetBottom()); r < row; ++r)
        upper += shot.Pixel(x, r) == red;
    EXPECT_GT(lower, 0);
    EXPECT_EQ(upper, 0);
}

TEST_F(XyGraphTest, SeriesInsideTheViewStartAndEndAtTheirOwnPoints)
{
    // The first series spans the view; the others start or end inside it.
    ASSERT_NE(Open(SeriesArray({Series({0, 0, 10, 10}, 0, 0, 1), Series({0, 5, 4, 5}, 0, 0.5, 0),
                                Series({6, 2, 10, 2}, 0.5, 0, 0.5)})),
              nullptr);
    const uitest::Snapshot shot(hwnd_);
    struct Row {
        double y, inside, outside;
        pui::COLORREF color;
    };
    // The green series ends at x 4 and the purple one starts at x 6. Each is probed just inside
    // its end and at a point beyond it.
    for (const Row& r : {Row{5, 4, 4.3, WinColor(0, 0.5, 0)}, Row{2, 6, 5.7, WinColor(0.5, 0, 0.5)}}) {
        SCOPED_TRACE(r.y);
        int64_t sy = 0, inside = 0, outside = 0;
        ScreenY(r.y, sy);
        ScreenX(r.inside, inside);
        ScreenX(r.outside, outside);
        const int row = Height() - static_cast<int>(sy);
        // The end point itself is left out, as line drawing does.
        const int step = inside < outside ? -1 : 1;
        EXPECT_EQ(shot.Pixel(static_cast<int>(inside) + step, row), r.color);
        EXPECT_NE(shot.Pixel(static_cast<int>(outside), row), r.color);
    }
}

} // namespace
