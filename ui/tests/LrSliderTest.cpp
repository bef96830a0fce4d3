/*
 * Tests a left-right splitter bar through a small host object that forwards a window's mouse
 * events and paint to it. The fixture opens a 600 by 580 window and gives the bar the vertical
 * extent 20 to h_ - 20 at x 300. It then runs the queue until idle so the first paint is done
 * before any test looks. The tests check the bar's rectangle, the band where a press starts a
 * drag, the hover cursor and the five shaded columns it paints. They also check that a drag draws
 * one inverted band and removes it before the release is reported.
 */
#include "platform/ui/Cursor.h"
#include "platform/ui/Focus.h"
#include "platform/ui/WindowPlacement.h"
#include "testing/ui/UiTesting.h"
#include "ui/Frame/Control/Drawing/LrSlider/LrSlider.h"
#include "ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

// Feeds the splitter as a host window does: its mouse events and its paint.
class CSliderHost final : public CZorBaseImpl<CZorObject, IZorUiWindowCallback, IZorUiPaintCallback> {
public:
    CZorPtr<IZorUiLrSlider> slider = CZorUiLrSlider::Create();
    // One entry per button release: whether it ended a drag and the x reported; x starts at -1 so
    // an unwritten value shows.
    std::vector<std::pair<bool, int64_t>> releases;

    void OnMouseMove(IZorUiPoint* point) override { slider->OnMouseMove(point); }
    void OnLButtonDown(IZorUiPoint* point) override { slider->OnLButtonDown(point); }
    void OnLButtonUp(IZorUiPoint* point) override
    {
        int64_t x = -1;
        const bool ended = slider->OnLButtonUp(point, &x);
        releases.emplace_back(ended, x);
    }
    void OnDetach() override { window_.Reset(); }
    void OnAttach(IZorUiWindow* window) override { window_.Assign(window); }
    void GetPaintCallback(CZorPtr<IZorUiPaintCallback>& out) override
    {
        // Hands out this object itself, so the window's paint reaches the slider's Paint.
        out.Assign(static_cast<IZorUiPaintCallback*>(this));
    }
    void Paint(IZorUiDc* dc) override { slider->Paint(dc); }

private:
    CZorPtr<IZorUiWindow> window_;
};

class LrSliderTest : public UiSessionTest {
protected:
    LrSliderTest()
    {
        ZorUiWindowRecord record;
        record.callback.Assign(static_cast<IZorUiWindowCallback*>(host_.Get()));
        record.x = 20;
        record.y = 20;
        record.width = 600;
        record.height = 580;
        ZorUiCreateWindow(record, window_);
        hwnd_ = Handle(window_);
        pui::RECT client{};
        pui::GetClientRect(hwnd_, &client);
        // The client height; with the extent below, the bar spans from row 20 to 20 rows above the
        // bottom.
        h_ = client.bottom;
        slider()->Attach(window_.Get());
        slider()->SetVerticalExtent(20, h_ - 20);
        slider()->SetPosition(300);
        slider()->Show(true);
        // Lets the window paint the bar before any test takes a snapshot.
        uitest::RunUntilIdle();
    }
    ~LrSliderTest() override
    {
        if (window_)
            window_->Destroy();
        uitest::RunUntilIdle();
    }
    IZorUiLrSlider* slider() { return host_->slider.Get(); }
    // Drawing coordinates of the given window row.
    static CZorPtr<IZorUiPoint> At(int64_t x, int64_t y) { return CZorUiPoint::New(x, y); }

    CZorPtr<CSliderHost> host_ = ZorNew<CSliderHost>();
    CZorPtr<IZorUiWindow> window_;
    pui::HWND hwnd_ = nullptr;
    int64_t h_ = 0;
};

TEST_F(LrSliderTest, RectangleAndTheAreasThatStartADrag)
{
    ASSERT_NE(hwnd_, nullptr);
    const auto bar = slider()->GetRectangle();
    // At position 300 the bar is 4 pixels wide, 298 to 302.
    EXPECT_EQ(bar->GetLeft(), 298);
    EXPECT_EQ(bar->GetTop(), 20);
    EXPECT_EQ(bar->GetRight(), 302);
    EXPECT_EQ(bar->GetBottom(), h_ - 20);

    struct Row {
        int64_t x, y;
        bool drags;
    };
    const int64_t mid = h_ / 2;
    // A press starts a drag from x 294 to 307 but not at 292. It must also be strictly inside the
    // extent: rows 20 and h_ - 20 are refused, row 21 is accepted.
    for (const Row& row : {Row{294, mid, true}, Row{303, mid, true}, Row{307, mid, true}, Row{292, mid, false},
                           Row{300, 20, false}, Row{300, h_ - 20, false}, Row{300, 21, true}}) {
        SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
        slider()->OnLButtonDown(At(row.x, row.y).Get());
        EXPECT_EQ(pui::GetCapture() == hwnd_, row.drags);
        EXPECT_EQ(session_->AcceleratorsSuspended(), row.drags);
        int64_t x = -1;
        EXPECT_EQ(slider()->OnLButtonUp(At(400, row.y).Get(), &x), row.drags);
        if (row.drags) {
            // The release reports its own x, not the press position.
            EXPECT_EQ(x, 400);
        }
        EXPECT_EQ(pui::GetCapture(), nullptr);
        EXPECT_FALSE(session_->AcceleratorsSuspended());
    }

    // Hovering next to the bar leaves the cursor; on it, the size cursor shows.
    const pui::HCURSOR arrow = pui::LoadCursorW(nullptr, pui::IDC_ARROW);
    pui::SetCursor(arrow);
    // 294 starts a drag yet lies outside the narrower hover area.
    slider()->OnMouseMove(At(294, mid).Get());
    EXPECT_EQ(pui::GetCursor(), arrow);
    slider()->OnMouseMove(At(300, mid).Get());
    EXPECT_EQ(pui::GetCursor(), pui::LoadCursorW(nullptr, pui::IDC_SIZEWE));
    slider()->OnMouseMove(At(200, mid).Get());
    EXPECT_EQ(pui::GetCursor(), arrow);

    // Hidden, the splitter ignores the mouse.
    slider()->Show(false);
    slider()->OnLButtonDown(At(300, mid).Get());
    EXPECT_EQ(pui::GetCapture(), nullptr);
    int64_t x = -1;
    EXPECT_FALSE(slider()->OnLButtonUp(At(300, mid).Get(), &x));
    // While refusing the release, the hidden bar still writes 0 to x.
    EXPECT_EQ(x, 0);
}

TEST_F(LrSliderTest, BarShowsItsGreys)
{
    ASSERT_NE(hwnd_, nullptr);
    const uitest::Snapshot shot(hwnd_);
    const int row = static_cast<int>(h_ / 2);
    const int greys[] = {254, 210, 204, 197, 153};
    // Columns 298 to 302 left to right; the middle grey equals the background checked next, beside
    // the bar and above its extent.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(shot.Pixel(298 + i, row), pui::RGB(greys[i], greys[i], greys[i])) << i;
    EXPECT_EQ(shot.Pixel(100, row), pui::RGB(204, 204, 204));
    EXPECT_EQ(shot.Pixel(300, 5), pui::RGB(204, 204, 204));
}

TEST_F(LrSliderTest, DragShowsOneBandAndReportsTheRelease)
{
    ASSERT_NE(hwnd_, nullptr);
    const int row = static_cast<int>(h_ / 2);
    const uitest::Snapshot before(hwnd_);
    // Counts columns where either of two adjacent rows differs from the first snapshot, so a
    // pattern inverting every other pixel is caught whatever the row's parity.
    const auto changedColumns = [&](int from, int to) {
        const uitest::Snapshot now(hwnd_);
        int n = 0;
        for (int x = from; x <= to; ++x)
            n += now.Pixel(x, row) != before.Pixel(x, row) || now.Pixel(x, row + 1) != before.Pixel(x, row + 1);
        return n;
    };
    slider()->OnLButtonDown(At(300, row).Get());
    slider()->OnMouseMove(At(350, row).Get());
    slider()->OnMouseMove(At(360, row).Get());
    // Moving on from 350 must have restored the band drawn there.
    EXPECT_EQ(changedColumns(340, 355), 0) << "the first band is gone";
    // Four inner columns, every other pixel inverted in each.
    EXPECT_EQ(changedColumns(356, 364), 4);
    // Across the whole width only the band changed; the bar at 300 is not redrawn.
    EXPECT_EQ(changedColumns(0, 599), 4);
    int64_t x = -1;
    EXPECT_TRUE(slider()->OnLButtonUp(At(360, row).Get(), &x));
    EXPECT_EQ(x, 360);
    EXPECT_EQ(changedColumns(0, 599), 0);

    // A real drag through the host's window.
    host_->releases.clear();
    // Goes through real window messages, so the host's OnLButtonUp records the release.
    uitest::Drag(hwnd_, {{300, row}, {350, row}, {400, row}});
    uitest::RunUntilIdle();
    ASSERT_FALSE(host_->releases.empty());
    EXPECT_EQ(host_->releases.back(), (std::pair<bool, int64_t>{true, 400}));
    EXPECT_EQ(changedColumns(0, 599), 0);
}

} // namespace
