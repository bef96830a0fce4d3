#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"
#include "ui/Frame/Control/Drawing/XyGraph/GraphTransformation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using GraphTransformationTest = ZorLeakCheckTest;

CZorPtr<IZorUiGraphTransformation> Transformation(double x0, double y0, double x1, double y1)
{
    return CZorPtr<IZorUiGraphTransformation>(ZorNew<CZorUiGraphTransformation>(x0, y0, x1, y1).Get());
}

struct View {
    double x0, y0, x1, y1;
};

View Visible(IZorUiGraphTransformation* t, int64_t l, int64_t b, int64_t r, int64_t top)
{
    View v{};
    t->ScreenToWorld(l, b, &v.x0, &v.y0);
    t->ScreenToWorld(r, top, &v.x1, &v.y1);
    return v;
}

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
    const View first = Visible(t.Get(), 20, 10, 220, 110);
    EXPECT_EQ(first.x0, -2);
    EXPECT_EQ(first.y1, 30);

    // The left half at full height, then a quarter of that.
    const View half = Visible(t.Get(), 20, 10, 120, 110);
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
    t->WorldToScreen(6, 5.5, &x, &y);
    EXPECT_EQ(x, 110);
    EXPECT_EQ(y, 35);
    t->WorldToScreen(1e300, -std::numeric_limits<double>::infinity(), &x, &y);
    EXPECT_GT(x, 1000000000);
    EXPECT_LT(y, -1000000000);
    t->WorldToScreen(std::numeric_limits<double>::quiet_NaN(), 5, &x, &y);
    EXPECT_EQ(x, 10);
}

} // namespace
