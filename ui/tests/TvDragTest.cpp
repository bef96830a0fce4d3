// Tree drags driven by mouse and keyboard through the window layer: the drop
// command each ending gives, and what the tree shows meanwhile.
#include "platform/ui/Cursor.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/WindowPlacement.h"
#include "testing/TraceCapture.h"
#include "ui/Frame/Window/TrackPopupMenu.h"
#include "ui/tests/TreeFixture.h"

#include <QApplication>
#include <QPalette>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

// XOR with white inverts every colour channel, which is how the insertion line is drawn.
constexpr std::uint32_t kDragWhite = pui::RGB(255, 255, 255);

class TvDragTest : public TreeFixture {
protected:
    TvDragTest()
    {
        // Each drop menu shown is appended to shown_, and answer_ is reported as the user's pick,
        // 0 meaning dismissed.
        pui::SetMenuHook([this](pui::HMENU, const std::vector<pui::MenuItemView>& items) {
            shown_.push_back(items);
            return answer_;
        });
        // Four root rows a to d, with a selected and the tree focused, so every drag starts from
        // a.
        rows_ = Rows({u"a", u"b", u"c", u"d"});
        drag_ = ZorNew<CTestDrag>();
        callback_->drag = drag_;
        tree_->SelectItem(rows_[0].Get());
        pui::SetFocus(TreeWindow());
        uitest::RunUntilIdle();
    }
    ~TvDragTest() override
    {
        pui::ClearTestHooks();
        callback_->drag.Reset();
    }

    uitest::Button ButtonOf(bool right) const { return right ? uitest::Button::Right : uitest::Button::Left; }

    // Presses on row a and moves far enough for the tree to start a drag.
    void StartDrag(bool right = false)
    {
        const pui::POINT from = RowCentre(rows_[0].Get());
        uitest::PressMouse(TreeWindow(), from, ButtonOf(right));
        uitest::MoveMouse(TreeWindow(), {from.x + 12, from.y});
        uitest::RunUntilIdle();
    }
    void MoveTo(pui::POINT at)
    {
        uitest::MoveMouse(TreeWindow(), at);
        uitest::RunUntilIdle();
    }
    void Release(pui::POINT at, bool right = false)
    {
        uitest::ReleaseMouse(TreeWindow(), at, ButtonOf(right));
        uitest::RunUntilIdle();
    }
    // Escape goes to the window, which holds the mouse during a drag; the release that follows
    // must not drop anything.
    void Escape(pui::POINT at)
    {
        uitest::PressKey(Handle(window_), pui::VK_ESCAPE);
        uitest::RunUntilIdle();
        Release(at);
    }

    // Points of row i's text part, in the tree's client coordinates.
    pui::POINT LowerEdge(size_t i)
    {
        // Two pixels inside the bottom of the text part, so the pointer is in the row's lower half
        // and near its edge.
        const pui::RECT text = RowRect(rows_[i].Get());
        return {text.left + 2, text.bottom - 2};
    }
    pui::POINT UpperEdge(size_t i)
    {
        const pui::RECT text = RowRect(rows_[i].Get());
        // Three pixels below the top of the text part: the upper half, near the edge.
        return {text.left + 2, text.top + 3};
    }

    // The tree's client point in the window's client coordinates, where
    // snapshots count.
    static pui::POINT InWindow(int x, int y) { return {x + kTreeLeft, y + kTreeTop}; }

    // Hidden cursor counter: 0 shows the cursor.
    static int CursorCounter()
    {
        // ShowCursor(FALSE) returns the counter after lowering it by one, so adding 1 gives the
        // value before the call, and the TRUE call puts the counter back.
        const int hidden = pui::ShowCursor(pui::FALSE);
        pui::ShowCursor(pui::TRUE);
        return hidden + 1;
    }

    std::vector<CZorPtr<CTestItem>> rows_;
    CZorPtr<CTestDrag> drag_;
    std::vector<std::vector<pui::MenuItemView>> shown_;
    pui::UINT answer_ = 0;
};

TEST_F(TvDragTest, DropCommandFollowsTheButtonTheFlagsAndTheDropMenu)
{
    // One drag per case: the button, the flags Evaluate answers, whether Escape ends it, the
    // command the drop menu returns, and the drops expected.
    struct Case {
        const char* name;
        bool right;
        uint64_t flags;
        bool escape;
        pui::UINT menuAnswer;
        std::vector<std::string> drops;
    };
    const Case cases[] = {
        {"left drag, move allowed", false, 1, false, 0, {"a 1 c 7603"}},
        {"left drag, copy only", false, 2, false, 0, {}},
        {"escape", false, 7, true, 0, {}},
        {"right drag, menu dismissed", true, 5, false, 0, {}},
        {"right drag, link chosen", true, 5, false, ZorUiDropLink, {"a 1 c 7605"}},
        {"right drag, copy grayed", true, 5, false, ZorUiDropCopy, {}},
    };
    // Read once, so each case can check that its drag hid the cursor exactly once and showed it
    // again at the end.
    const int cursorAtStart = CursorCounter();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Mode 1 at the lower edge of c targets c, the row above the gap, which gives the "a 1 c"
        // prefix in the expected drops.
        drag_->mode = 1;
        drag_->flags = c.flags;
        drag_->drops.clear();
        drag_->asked.clear();
        shown_.clear();
        answer_ = c.menuAnswer;
        callback_->events.clear();

        StartDrag(c.right);
        EXPECT_EQ(callback_->events, std::vector<std::string>{c.right ? "right drag a" : "drag a"});
        EXPECT_EQ(pui::GetCapture(), Handle(window_)) << "the window holds the mouse during the drag";
        EXPECT_EQ(CursorCounter(), cursorAtStart - 1);
        MoveTo(LowerEdge(2));
        ASSERT_FALSE(drag_->asked.empty());
        const CTestDrag::Asked& asked = drag_->asked.back();
        // The lower edge of c puts the gap between c and d.
        EXPECT_EQ(asked.dragged + " " + asked.above + " " + asked.below, "a c d");
        EXPECT_TRUE(asked.lowerHalf);
        EXPECT_TRUE(asked.nearEdge);
        if (c.escape)
            Escape(LowerEdge(2));
        else
            Release(LowerEdge(2), c.right);

        EXPECT_EQ(drag_->drops, c.drops);
        if (c.right) {
            // Every right drag shows the drop menu, even when it is dismissed or a grayed command
            // is chosen. With flags 5, Copy is shown disabled, and choosing it drops nothing.
            ASSERT_EQ(shown_.size(), 1u) << "the drop menu";
            const std::vector<pui::MenuItemView>& items = shown_[0];
            ASSERT_EQ(items.size(), 3u);
            EXPECT_EQ(items[0].id, ZorUiDropMove);
            EXPECT_TRUE(items[0].enabled);
            EXPECT_FALSE(items[1].enabled);
            EXPECT_TRUE(items[2].enabled);
        } else {
            EXPECT_TRUE(shown_.empty());
        }
        // Every ending releases the mouse, restores the cursor counter and returns focus to the
        // tree.
        EXPECT_EQ(pui::GetCapture(), nullptr);
        EXPECT_EQ(CursorCounter(), cursorAtStart);
        EXPECT_EQ(pui::GetFocus(), TreeWindow());
        // The window's own mouse calls are back.
        windowCallback_->downPoints.clear();
        // A click at (3, 3) is outside the tree at (20, 30), so it reaches the window's own
        // callback, which shows the drag no longer takes the window's mouse input.
        uitest::Click(Handle(window_), {3, 3});
        uitest::RunUntilIdle();
        EXPECT_EQ(windowCallback_->downPoints.size(), 1u);
    }
}

TEST_F(TvDragTest, WindowClosedDuringADragGivesTheMouseAndCursorBack)
{
    drag_->mode = 1;
    drag_->flags = 1;
    const int cursorAtStart = CursorCounter();
    StartDrag();
    MoveTo(LowerEdge(2));
    ASSERT_EQ(pui::GetCapture(), Handle(window_));
    // Destroying the window in mid-drag must still release the capture and show the cursor, and
    // must not drop.
    window_->Destroy();
    uitest::RunUntilIdle();
    EXPECT_EQ(pui::GetCapture(), nullptr);
    EXPECT_EQ(CursorCounter(), cursorAtStart);
    EXPECT_TRUE(drag_->drops.empty());
}

TEST_F(TvDragTest, TargetsAreOnlyRowsBesideTheGap)
{
    // The upper half of a row: the gap above it, near the edge in its
    // upper quarter.
    drag_->mode = 2;
    drag_->flags = 1;
    const pui::RECT text = RowRect(rows_[2].Get());
    StartDrag();
    // text.top + 1 is in c's upper quarter, so the gap is between b and c, and the pointer counts
    // as near the edge.
    MoveTo({text.left + 2, text.top + 1});
    ASSERT_FALSE(drag_->asked.empty());
    EXPECT_EQ(drag_->asked.back().above + " " + drag_->asked.back().below, "b c");
    EXPECT_FALSE(drag_->asked.back().lowerHalf);
    EXPECT_TRUE(drag_->asked.back().nearEdge);
    // Still in the upper half, so the gap does not change, but the pointer is too far from the
    // edge to count as near it.
    MoveTo({text.left + 2, (text.top + text.bottom) / 2 - 1});
    EXPECT_FALSE(drag_->asked.back().nearEdge);

    // Over no row, and before the first row (no row above to go after),
    // nothing can be dropped.
    const pui::RECT last = RowRect(rows_[3].Get());
    const size_t askedBefore = drag_->asked.size();
    // 40 pixels below the last row hits no row, so Evaluate is not asked at all.
    MoveTo({last.left + 2, last.bottom + 40});
    EXPECT_EQ(drag_->asked.size(), askedBefore);
    const ZorTraceCapture traces;  // the refused drop is traced
    drag_->mode = 1;
    // Above row a the gap has no row above it, so mode 1 gets a null target and the release is
    // refused.
    MoveTo(UpperEdge(0));
    EXPECT_EQ(drag_->asked.back().above, "-");
    Release(UpperEdge(0));
    EXPECT_TRUE(drag_->drops.empty());
}

TEST_F(TvDragTest, InsertionLineIsXoredTwoPixelsThickAndLeavesNoTrace)
{
    drag_->mode = 2;
    drag_->flags = 1;
    const pui::RECT text = RowRect(rows_[2].Get());
    const uitest::Snapshot before(Handle(window_));
    StartDrag();
    // Mode 2 at c's upper edge marks the gap above c, where the line is drawn along the top of c's
    // text.
    MoveTo(UpperEdge(2));
    const auto lineIsInverted = [&](const uitest::Snapshot& shot) {
        int inverted = 0, total = 0;
        // Only the line's two rows are checked, and x starts 6 pixels in from the left and stops 2
        // pixels short of the right, so the line's ends are not checked.
        for (int y = text.top; y < text.top + 2; ++y)
            for (int x = text.left + 6; x < text.right - 2; ++x) {
                const pui::POINT at = InWindow(x, y);
                ++total;
                inverted += shot.Pixel(at.x, at.y) == (before.Pixel(at.x, at.y) ^ kDragWhite) ? 1 : 0;
            }
        return inverted == total;
    };
    const uitest::Snapshot drawn(Handle(window_));
    EXPECT_TRUE(lineIsInverted(drawn));
    // One pixel above and below the line the row is untouched.
    for (const int y : {text.top - 1, text.top + 2}) {
        const pui::POINT at = InWindow((text.left + text.right) / 2, y);
        EXPECT_EQ(drawn.Pixel(at.x, at.y), before.Pixel(at.x, at.y)) << y;
    }

    // A step to the same gap draws nothing again (XOR would erase it).
    MoveTo({UpperEdge(2).x + 1, UpperEdge(2).y});
    EXPECT_TRUE(lineIsInverted(uitest::Snapshot(Handle(window_))));

    Release(UpperEdge(2));
    // Mode 2 targets the row below the gap, which is c.
    EXPECT_EQ(drag_->drops, std::vector<std::string>{"a 2 c 7603"});
    const uitest::Snapshot after(Handle(window_));
    const pui::RECT row = RowRect(rows_[2].Get(), true);
    // Three pixels above and below c's full row must match the first snapshot, so no part of the
    // line and no highlight is left after the drop.
    for (int y = row.top - 3; y < row.bottom + 3; ++y)
        for (int x = row.left; x < row.right; ++x) {
            const pui::POINT at = InWindow(x, y);
            ASSERT_EQ(after.Pixel(at.x, at.y), before.Pixel(at.x, at.y)) << x << "," << y;
        }
}

TEST_F(TvDragTest, DropHighlightMarksTheTargetAndComesBackOnTheNextDrag)
{
    // Mode 4 targets the row under the pointer, which the tree marks with the palette's highlight
    // colour.
    drag_->mode = 4;
    drag_->flags = 1;
    const pui::RECT text = RowRect(rows_[2].Get());
    const QColor highlight = QApplication::palette().color(QPalette::Highlight);
    const std::uint32_t colour = pui::RGB(highlight.red(), highlight.green(), highlight.blue());
    const auto highlighted = [&] {
        const uitest::Snapshot shot(Handle(window_));
        int count = 0;
        for (int y = text.top; y < text.bottom; ++y)
            for (int x = text.left; x < text.right; ++x) {
                const pui::POINT at = InWindow(x, y);
                count += shot.Pixel(at.x, at.y) == colour ? 1 : 0;
            }
        // Counts as highlighted when more than half of c's text pixels have the highlight colour,
        // so anti-aliased text does not decide the result.
        return 2 * count > (text.bottom - text.top) * (text.right - text.left);
    };
    ASSERT_FALSE(highlighted());
    // Two drags check that Escape clears the highlight and that the next drag can set it again.
    for (int drag = 0; drag < 2; ++drag) {
        SCOPED_TRACE(drag);
        StartDrag();
        MoveTo(LowerEdge(2));
        EXPECT_TRUE(highlighted());
        Escape(LowerEdge(2));
        EXPECT_FALSE(highlighted());
    }
    EXPECT_TRUE(drag_->drops.empty());
}

} // namespace
