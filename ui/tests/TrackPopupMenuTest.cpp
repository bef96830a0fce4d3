/*
 * Drives the popup menu tracker through the platform's test hooks instead of a real menu. The
 * fixture installs a point hook that logs where each menu would open and a menu hook that records
 * the items shown and returns answer_ as the user's pick, so a test sets answer_ before calling
 * Track. The first test checks how a client point on the owner is converted to screen coordinates
 * and that a screen point passes through unchanged. The second test checks that a null menu id, an
 * unknown id or a missing owner opens nothing and returns 0.
 */
#include "platform/ui/TestHooks.h"
#include "platform/ui/WindowPlacement.h"
#include "testing/TraceCapture.h"
#include "ui/Frame/Window/TrackPopupMenu.h"
#include "ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace pui = zor::platform::ui;

namespace {

// The drop commands are grayed outside a drag unless the window enables them.
class CEnablingCallback final : public CRecordingCallback {
public:
    // Enabling every command lets the three drop items show as enabled outside a drag.
    void GetCommandState(uint64_t, ZorUiCommandState& state) override { state.enabled = true; }
};

class TrackPopupMenuTest : public UiSessionTest {
protected:
    TrackPopupMenuTest()
    {
        callback_ = ZorNew<CEnablingCallback>();
        window_ = NewWindow(callback_.Get(), 300, 200);
        window_->Hide(false);
        // Each menu that would open appends its screen point here, so points_.size() counts menus
        // actually shown.
        pui::SetMenuPointHook([this](pui::POINT at) { points_.emplace_back(at.x, at.y); });
        pui::SetMenuHook([this](pui::HMENU, const std::vector<pui::MenuItemView>& items) {
            seen_ = items;
            return answer_;
        });
    }
    // The hooks capture this, so they are cleared before the window and callback go away and no
    // later menu call reaches a fixture being torn down.
    ~TrackPopupMenuTest() override
    {
        pui::ClearTestHooks();
        if (window_)
            window_->Destroy();
        window_.Reset();
        callback_.Reset();
    }

    // Builds a popup request owned by the fixture window; screen says whether (x, y) is already in
    // screen coordinates or in the owner's client area.
    ZorUiPopupRecord Record(uint64_t menuId, int64_t x, int64_t y, bool screen)
    {
        ZorUiPopupRecord record;
        record.owner = window_;
        record.point = CZorUiPoint::New(x, y);
        record.menuId = menuId;
        record.screenPoint = screen;
        return record;
    }

    CZorPtr<CEnablingCallback> callback_;
    CZorPtr<IZorUiWindow> window_;
    std::vector<std::pair<int, int>> points_;
    std::vector<pui::MenuItemView> seen_;
    // The command the menu hook reports as chosen; 0 stands for a dismissed menu.
    pui::UINT answer_ = 0;
};

TEST_F(TrackPopupMenuTest, DropMenuOpensAtTheOwnersClientPointOrAtTheScreenPoint)
{
    answer_ = ZorUiDropLink;
    EXPECT_EQ(XZorUiTrackPopupMenu::Track(Record(ZorUiDropMenuId, 10, 20, false)), ZorUiDropLink);
    // The client origin in screen coordinates: a client point (10, 20) must open at origin + (10,
    // 20).
    pui::POINT origin{0, 0};
    ASSERT_TRUE(pui::ClientToScreen(Handle(window_), &origin));
    ASSERT_EQ(points_.size(), 1u);
    EXPECT_EQ(points_[0], std::make_pair(origin.x + 10, origin.y + 20));
    ASSERT_EQ(seen_.size(), 3u);
    EXPECT_EQ(seen_[0].text, u"&Move");
    EXPECT_EQ(seen_[1].id, ZorUiDropCopy);
    EXPECT_EQ(seen_[2].id, ZorUiDropLink);

    // A dismissed menu makes Track return 0, and a screen point is used as given, with no offset
    // added.
    answer_ = 0;
    EXPECT_EQ(XZorUiTrackPopupMenu::Track(Record(ZorUiDropMenuId, 10, 20, true)), 0u);
    ASSERT_EQ(points_.size(), 2u);
    EXPECT_EQ(points_[1], std::make_pair(10, 20));
}

TEST_F(TrackPopupMenuTest, MissingMenuOrOwnerShowsNothing)
{
    answer_ = ZorUiDropMove;
    ZorTraceCapture traces;
    // A zero menu id, a reset owner and an unknown id 9999 each fail before any menu opens, so no
    // point is logged and each failure leaves at least one trace.
    EXPECT_EQ(XZorUiTrackPopupMenu::Track(Record(0, 10, 20, false)), 0u);
    ZorUiPopupRecord ownerless = Record(ZorUiDropMenuId, 0, 0, false);
    ownerless.owner.Reset();
    EXPECT_EQ(XZorUiTrackPopupMenu::Track(ownerless), 0u);
    EXPECT_EQ(XZorUiTrackPopupMenu::Track(Record(9999, 0, 0, false)), 0u);
    EXPECT_TRUE(points_.empty());
    EXPECT_GE(traces.Count(), 3u);
}

} // namespace
