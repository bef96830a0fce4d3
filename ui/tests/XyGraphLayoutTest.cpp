#include "testing/TraceCapture.h"
#include "ui/Font/StyleFont.h"
#include "ui/Frame/Control/Drawing/Paint/DC/FrameDc.h"
#include "ui/Frame/Control/Drawing/XyGraph/GraphWindowCallbackAxis.h"
#include "ui/tests/XyGraphFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

using Axis = CZorUiGraphWindowCallback_Axis;

class XyGraphLayoutTest : public XyGraphFixture {
protected:
    // Width of the text in the label font of a level-3 y tick.
    int64_t MajorYLabelWidth(const char16_t* text)
    {
        ZorUiStyleFontRecord style;
        style.family = ZorUiFontFamilySwiss;
        style.weightCode = 5;
        graph_->GetFont(style.baseFont);
        style.scale = 1.3;
        style.widthFactor = 1.0;
        CZorPtr<IZorUiFont> font;
        ZorUiCreateStyleFont(style, font);
        const CZorPtr<IZorUiDc> dc = XZorUiFrameDc::CreateForWindow(hwnd_);
        dc->SetFont(font.Get());
        return dc->MeasureText(text)->GetX();
    }
};

TEST_F(XyGraphLayoutTest, WidestYLabelPlacesTheYAxisAndThePlot)
{
    callback_->yTicks = [](double, double, uint64_t) {
        return TickArray({{20, 2, u"7"}, {50, 3, u"-123.45"}, {60, 1, u"a much longer minor label"}});
    };
    callback_->xTicks = [](double, double, uint64_t) { return TickArray({}); };
    ASSERT_NE(Open(SeriesArray({Series({0, 0, 100, 100}, 0, 0, 1)})), nullptr);
    const uitest::Snapshot shot(hwnd_);
    const int64_t w = MajorYLabelWidth(u"-123.45");
    ASSERT_GT(w, 20);
    // Twice the gap, half the major mark and the label.
    const int64_t axis = 2 * 10 + 16 / 2 + w;
    EXPECT_EQ(Window()->YAxisPosition(), axis);
    EXPECT_EQ(Plot()->GetLeft(), 1 + axis + 18);
    EXPECT_EQ(shot.Pixel(static_cast<int>(axis), shot.Height() / 2), pui::RGB(0, 0, 0));
    // Without x ticks the x axis needs no label room.
    EXPECT_EQ(Plot()->GetTop(), 1 + 18);
    // The arrows' room at the right and at the top.
    EXPECT_EQ(Plot()->GetRight(), shot.Width() - 1 - 42);
    EXPECT_EQ(Plot()->GetBottom(), shot.Height() - 1 - 42);
}

TEST_F(XyGraphLayoutTest, LayoutEndsWithinTwentySixSteps)
{
    ASSERT_NE(Open(SeriesArray({Series({0, 0, 100, 100}, 0, 0, 1)})), nullptr);
    const CZorPtr<IZorUiDc> dc = XZorUiFrameDc::CreateForWindow(hwnd_);
    int calls = 0;
    struct Row {
        const char* name;
        int64_t right;
        // The y label of each request.
        std::function<std::u16string()> label;
        int64_t steps;
        size_t traces;
        bool empty;
    };
    const Row rows[] = {
        // Settles at once: the second step finds the same margins.
        {"steady", 800, [] { return std::u16string(u"88"); }, 2, 0, false},
        // Margins that never settle but keep growing run to the last step.
        {"growing", 800, [&] { return std::u16string(static_cast<size_t>(++calls), u'8'); }, 26, 2, false},
        // Alternating margins stop at the first shrink once only growth counts.
        {"alternating", 800, [&] { return std::u16string(++calls % 2 ? 8 : 1, u'8'); }, 22, 1, false},
        {"narrow", 40, [] { return std::u16string(u"88"); }, 1, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        calls = 0;
        callback_->yTicks = [&](double, double, uint64_t) {
            const std::u16string label = row.label();
            return TickArray({{50, 3, label.c_str()}});
        };
        const auto outer = CZorUiRectangle::New(1, 1, row.right, 300);
        const auto t = ZorNew<CZorUiGraphTransformation>(0, 0, 100, 100);
        t->SetScreenRectangle(outer.Get());
        int64_t steps = 0;
        const ZorTraceCapture trace;
        const CZorPtr<IZorUiRectangle> plot =
            Axis::LayOut(dc.Get(), outer.Get(), callback_.Get(), t.Get(), nullptr, &steps);
        EXPECT_EQ(steps, row.steps);
        EXPECT_EQ(trace.Count(), row.traces);
        ASSERT_TRUE(plot);
        EXPECT_EQ(plot->GetWidth() == 0 && plot->GetHeight() == 0, row.empty);
        if (!row.empty) {
            EXPECT_EQ(plot->GetRight(), row.right - 42);
        }
    }
}

TEST_F(XyGraphLayoutTest, XLabelsThatCollideAreLeftOutAndTheirMarksKept)
{
    callback_->yTicks = [](double, double, uint64_t) { return TickArray({}); };
    struct Row {
        const char* name;
        std::vector<TestTick> ticks;
        // The tick whose label and mark are probed.
        double probe;
        bool labelled;
        int64_t markLength;
    };
    const Row rows[] = {
        // The second major label would overlap the first.
        {"close majors", {{30, 3, u"8888"}, {36, 3, u"8888"}}, 36, false, 16},
        {"first of close majors", {{30, 3, u"8888"}, {36, 3, u"8888"}}, 30, true, 16},
        // One medium label touching a major label silences them all.
        {"medium collides", {{30, 3, u"5"}, {33, 2, u"6"}, {70, 2, u"77"}}, 70, false, 8},
        {"medium apart", {{30, 3, u"5"}, {70, 2, u"77"}}, 70, true, 8},
        {"minor", {{70, 1, u"99"}}, 70, false, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        callback_->xTicks = [&](double, double, uint64_t) { return TickArray(row.ticks); };
        ASSERT_NE(Open(SeriesArray({Series({0, 0, 100, 100}, 0, 0, 1)})), nullptr);
        const uitest::Snapshot shot(hwnd_);
        shot.Save(std::string("xygraph-labels-") + row.name);
        int64_t sx = 0;
        Window()->Transformation()->WorldToScreen(row.probe, 0, &sx, nullptr);
        const int64_t l = Window()->XAxisPosition();
        const int h = shot.Height();
        // The label hangs below the mark; probe the columns right of the
        // tick, which only its own label can reach.
        const int x = static_cast<int>(sx);
        const int labelRow = h - static_cast<int>(l - row.markLength / 2 - 10);
        const int dark = shot.CountDark({x + 1, labelRow, x + 12, h - 1});
        EXPECT_EQ(dark > 0, row.labelled) << dark;
        // The mark spans half its length either side of the axis line.
        const int half = static_cast<int>(row.markLength / 2);
        const int axisRow = h - static_cast<int>(l);
        EXPECT_EQ(shot.Pixel(x, axisRow - half), pui::RGB(0, 0, 0));
        EXPECT_NE(shot.Pixel(x, axisRow - half - 1), pui::RGB(0, 0, 0));
        EXPECT_EQ(shot.Pixel(x, axisRow + half), pui::RGB(0, 0, 0));
    }
}

} // namespace
