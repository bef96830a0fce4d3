/*
 * Exercises the progress strip, first through its pure geometry helpers. It then shows a strip in
 * a host window and reads it back through snapshots: its colours, the marker a click leaves, and
 * polling of the callback on the test clock. A last test checks the height chosen from a height
 * factor. CTask is the progress source whose fraction and caption the strip polls.
 */
#include "numerics/Geometry/GraphicalFunction/Color.h"
#include "testing/ui/UiTesting.h"
#include "ui/Frame/Control/Drawing/ProgressBar/ProgressBarControl.h"
#include "ui/Frame/Control/Drawing/ProgressBar/ProgressWindow/ProgressBarWindowCallback.h"
#include "ui/Geometry/Rectangle.h"
#include "ui/Image/Color.h"
#include "ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

// Progress source that returns fraction and counts each poll. It supplies caption unless that is
// null, in which case out is left as it came.
class CTask final : public CZorBaseImpl<CZorObject, IZorUiProgressBarCallback> {
public:
    double fraction = 0.5;
    const char16_t* caption = u"Run";
    int polls = 0;

    double GetProgress() override
    {
        ++polls;
        return fraction;
    }
    void GetProgressCaption(CZorPtr<IZorString>& out) override
    {
        if (!caption)
            return;
        out = XZorString::Of(caption);
    }
};

// Colour given as fractions from 0 to 1 per channel, turned into the platform's COLORREF form for
// comparing snapshot pixels.
pui::COLORREF Win(double red, double green, double blue)
{
    return ZorUiWinColor(ZorNew<CZorUiColor>(red, green, blue).Get());
}

class ProgressBarTest : public UiSessionTest {
protected:
    ProgressBarTest() { host_ = NewWindow(hostCallback_.Get(), 400, 200); }
    // Drops the bar before destroying the host, then pumps messages so the messages raised by the
    // teardown are handled.
    ~ProgressBarTest() override
    {
        bar_.Reset();
        if (host_)
            host_->Destroy();
        uitest::RunUntilIdle();
    }

    // Creates a 300-wide bar with control id 9 under the host and pumps messages. It then finds
    // the bar again by id in the host, and returns null if no platform window stands behind it.
    pui::HWND Open(int64_t height, double heightFactor = 0.0)
    {
        ZorUiProgressBarParameters parameters;
        parameters.parent = host_;
        parameters.callback.Assign(static_cast<IZorUiProgressBarCallback*>(task_.Get()));
        parameters.rectangle = CZorUiRectangle::New(0, 0, 300, height);
        parameters.controlId = 9;
        parameters.heightFactor = heightFactor;
        bar_ = CZorUiProgressBarControl::Create(parameters);
        uitest::RunUntilIdle();
        CZorPtr<IZorUiFrame> control;
        host_->GetControl(9, control);
        auto frame = CZorPtr<IZorUiWinFrame>::Query(control);
        return frame ? frame->GetHwnd() : nullptr;
    }

    CZorPtr<CRecordingCallback> hostCallback_ = ZorNew<CRecordingCallback>();
    CZorPtr<CTask> task_ = ZorNew<CTask>();
    CZorPtr<IZorUiWindow> host_;
    CZorPtr<IZorUiProgressBarControl> bar_;
};

TEST(ProgressBarGeometryTest, BarRectangleFontAndFill)
{
    using Strip = CZorUiProgressBarWindowCallback;
    struct Row {
        int64_t h;
        int64_t top, bottom;
        int32_t font;
    };
    // Each row holds the requested height, the expected bar top and bottom, and the caption
    // height. For example, height 20 gives a bar from 5 to 16 and a caption of 12, while heights 3
    // and 1 both give a caption of 5.
    for (const Row& row : {Row{20, 5, 16, 12}, Row{3, 1, 3, 5}, Row{1, 0, 1, 5}}) {
        SCOPED_TRACE(row.h);
        // Width 300 with 40 on the left: the bar spans x 40 to 290.
        const auto bar = Strip::BarRectangle(300, row.h, 40);
        EXPECT_EQ(bar->GetLeft(), 40);
        EXPECT_EQ(bar->GetTop(), row.top);
        EXPECT_EQ(bar->GetRight(), 290);
        EXPECT_EQ(bar->GetBottom(), row.bottom);
        EXPECT_EQ(Strip::CaptionHeight(row.h), row.font);
    }
    EXPECT_EQ(Strip::BarRectangle(300, 3, 0)->GetHeight(), 2);
    // 100 + 0.5 × (301 − 100) = 200.5, which comes out as 201.
    EXPECT_EQ(Strip::FractionX(100, 301, 0.5), 201);
}

TEST_F(ProgressBarTest, StripShowsItsColours)
{
    const pui::HWND strip = Open(20);
    ASSERT_NE(strip, nullptr);
    const uitest::Snapshot shot(strip);
    EXPECT_EQ(shot.Height(), 20);
    EXPECT_EQ(shot.Pixel(1, 4), Win(0.78, 0.78, 0.70));
    EXPECT_EQ(shot.Pixel(150, 19), Win(0.9, 0.9, 0.9));
    // The bar spans from the caption's end to 290; half of it is filled.
    EXPECT_EQ(shot.Pixel(120, 10), Win(0, 0, 0.2));
    // x 280 lies past the bar's midpoint however far the caption reaches, since x 120 already
    // shows the fill. With fraction 0.5 it must therefore show the unfilled colour.
    EXPECT_EQ(shot.Pixel(280, 10), Win(0.81, 0.81, 0.75));
    // 0.2 of 255 is 51, and a COLORREF keeps blue in bits 16 to 23.
    EXPECT_EQ(Win(0, 0, 0.2), (pui::COLORREF{51u << 16}));
}

TEST_F(ProgressBarTest, ClickLeavesAMarkerOnlyForAFractionOnTheBar)
{
    const pui::HWND strip = Open(20);
    ASSERT_NE(strip, nullptr);
    const pui::COLORREF marker = Win(0.7, 0, 0);
    const auto markerPixels = [&] {
        const uitest::Snapshot shot(strip);
        int n = 0;
        for (int x = 0; x < shot.Width(); ++x)
            for (int y = 0; y < shot.Height(); ++y)
                n += shot.Pixel(x, y) == marker;
        return n;
    };
    EXPECT_EQ(markerPixels(), 0);
    uitest::Click(strip, {150, 10});
    uitest::RunUntilIdle();
    EXPECT_GT(markerPixels(), 10);
    // With a fraction past 1, the same click leaves no marker pixel, and the bar is drawn full.
    task_->fraction = 1.7;
    uitest::Click(strip, {150, 10});
    uitest::RunUntilIdle();
    EXPECT_EQ(markerPixels(), 0);
    // The bar itself is full.
    EXPECT_EQ(uitest::Snapshot(strip).Pixel(280, 10), Win(0, 0, 0.2));
}

TEST_F(ProgressBarTest, PollsEveryHundredMillisecondsAndKeepsTheBarWithoutCaption)
{
    const pui::HWND strip = Open(20);
    ASSERT_NE(strip, nullptr);
    // With the caption the bar starts well right of the inset.
    EXPECT_EQ(uitest::Snapshot(strip).Pixel(8, 10), Win(0.78, 0.78, 0.70));
    task_->caption = nullptr;
    const int polls = task_->polls;
    // 99 ms of test clock is one short of the poll interval; the next millisecond brings exactly
    // one poll.
    uitest::AdvanceClock(99);
    uitest::RunUntilIdle();
    EXPECT_EQ(task_->polls, polls);
    uitest::AdvanceClock(1);
    uitest::RunUntilIdle();
    EXPECT_EQ(task_->polls, polls + 1);
    // Without a caption, x 8 still shows the strip background, so the bar does not grow leftward.
    EXPECT_EQ(uitest::Snapshot(strip).Pixel(8, 10), Win(0.78, 0.78, 0.70));
}

TEST_F(ProgressBarTest, HeightFollowsTheIconSize)
{
    ASSERT_NE(Open(50, 1.1), nullptr);
    CZorPtr<IZorUiRectangle> rectangle;
    bar_->GetRectangle(rectangle);
    ASSERT_TRUE(rectangle);
    // A requested height of 50 with factor 1.1 yields a bar of height 17.
    EXPECT_EQ(rectangle->GetHeight(), 17);
}

} // namespace
