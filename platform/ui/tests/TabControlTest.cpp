/*
 * Checks a tab control backed by a Qt tab bar from the side of its parent window. The fixture
 * makes a 400 by 300 top-level window holding a tab control with id 7. It hooks the parent's
 * WM_NOTIFY so that each notification code is logged in codes_ and TCN_SELCHANGING is answered
 * with refuse_. Tests insert tabs, click at tab centres taken from the Qt tab bar, and compare
 * selection, focus, item rectangles and TCM_ADJUSTRECT results with what the notifications
 * allowed.
 */
#include "platform/ui/Focus.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Text.h"
#include "platform/ui/Internal/UiState.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <QTabBar>
#include <QWidget>

namespace zor::platform::ui::tests {
namespace {

class TabControlTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        parent_ = TopLevel(0, 0, 400, 300);
        tabs_ = CreateWindowExW(0, WC_TABCONTROLW, u"", WS_CHILD | WS_VISIBLE, 10, 10, 300, 200, parent_,
                                reinterpret_cast<HMENU>(std::uintptr_t{7}), nullptr, nullptr);
        ASSERT_NE(tabs_, nullptr);
        Hook() = [this](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
            if (message != WM_NOTIFY)
                return std::nullopt;
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            EXPECT_EQ(header->hwndFrom, tabs_);
            EXPECT_EQ(header->idFrom, 7u);
            codes_.push_back(header->code);
            // A nonzero answer to TCN_SELCHANGING refuses the change, so setting refuse_ to 1
            // keeps the current tab; every other notification is answered 0.
            return header->code == TCN_SELCHANGING ? refuse_ : 0;
        };
    }

    // TCM_INSERTITEMW answers the index the tab got, which must equal the one asked for when tabs
    // are appended in order.
    void Insert(int index, const char16_t* text)
    {
        TCITEMW item;
        item.mask = TCIF_TEXT;
        item.pszText = text;
        EXPECT_EQ(SendMessageW(tabs_, TCM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)), index);
    }

    // Takes the rectangle from the Qt tab bar inside the control's widget, so a click lands where
    // Qt actually laid out the tab.
    POINT TabCenter(int index) const
    {
        const auto* record = internal::Find(*internal::State(), tabs_);
        const QRect rect = record->widget->findChild<QTabBar*>()->tabRect(index);
        return POINT{rect.center().x(), rect.center().y()};
    }

    HWND parent_ = nullptr;
    HWND tabs_ = nullptr;
    std::vector<std::int32_t> codes_;
    // Answer given to TCN_SELCHANGING; tests set it to 1 to refuse a change.
    LRESULT refuse_ = 0;
};

TEST_F(TabControlTest, ClickAsksTheParentWhichMayKeepTheOldTab)
{
    // An empty control has no selection, so TCM_GETCURSEL answers -1; the first insert then
    // selects tab 0.
    EXPECT_EQ(SendMessageW(tabs_, TCM_GETCURSEL, 0, 0), -1) << "no tabs";
    Insert(0, u"&Alpha");
    Insert(1, u"Beta");
    Insert(2, u"Gamma");
    EXPECT_EQ(SendMessageW(tabs_, TCM_GETCURSEL, 0, 0), 0);

    // A refused click sends TCN_SELCHANGING alone, with no TCN_SELCHANGE after it.
    refuse_ = 1;
    testing::Click(tabs_, TabCenter(1));
    testing::RunUntilIdle();
    EXPECT_EQ(codes_, std::vector<std::int32_t>{TCN_SELCHANGING});
    EXPECT_EQ(SendMessageW(tabs_, TCM_GETCURSEL, 0, 0), 0) << "the refusal kept the old tab";

    refuse_ = 0;
    codes_.clear();
    testing::Click(tabs_, TabCenter(2));
    testing::RunUntilIdle();
    EXPECT_EQ(codes_, (std::vector<std::int32_t>{TCN_SELCHANGING, TCN_SELCHANGE}));
    EXPECT_EQ(SendMessageW(tabs_, TCM_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(GetFocus(), tabs_);

    codes_.clear();
    // The Left key, pressed through the parent, reaches the tab control, which has had the focus
    // since the click. It moves from tab 2 to tab 1 with the same two notifications as a click.
    testing::PressKey(parent_, VK_LEFT);
    testing::RunUntilIdle();
    EXPECT_EQ(codes_, (std::vector<std::int32_t>{TCN_SELCHANGING, TCN_SELCHANGE}));
    EXPECT_EQ(SendMessageW(tabs_, TCM_GETCURSEL, 0, 0), 1);

    codes_.clear();
    // TCM_SETCURSEL answers the previous index, here 1.
    EXPECT_EQ(SendMessageW(tabs_, TCM_SETCURSEL, 0, 0), 1) << "answers the old index";
    EXPECT_EQ(SendMessageW(tabs_, TCM_GETCURSEL, 0, 0), 0);
    testing::RunUntilIdle();
    EXPECT_TRUE(codes_.empty()) << "a program's selection notifies nothing";
}

TEST_F(TabControlTest, ItemRectangleIsWhereAClickSelectsTheTab)
{
    Insert(0, u"One");
    Insert(1, u"Two");
    RECT rect;
    // Index 2 is past the two tabs, so TCM_GETITEMRECT fails.
    EXPECT_EQ(SendMessageW(tabs_, TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&rect)), FALSE);
    ASSERT_EQ(SendMessageW(tabs_, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&rect)), TRUE);
    const POINT expected = TabCenter(1);
    // The RECT's right edge is exclusive while QRect's centre uses inclusive edges, hence the -1:
    // a tab from 60 to 120 gives (60+120-1)/2 = 89, as does QRect's 60..119.
    EXPECT_EQ((rect.left + rect.right - 1) / 2, expected.x);
    EXPECT_EQ((rect.top + rect.bottom - 1) / 2, expected.y);
    // A click two pixels in from the rectangle's corner must still select tab 1.
    testing::Click(tabs_, POINT{rect.left + 2, rect.top + 2});
    testing::RunUntilIdle();
    EXPECT_EQ(SendMessageW(tabs_, TCM_GETCURSEL, 0, 0), 1);
}

TEST_F(TabControlTest, AdjustRectIsItsOwnInverseAndFollowsTheFont)
{
    Insert(0, u"Alpha");
    RECT rect{10, 10, 310, 210};
    // FALSE turns the window rectangle into the display area below the tab strip; TRUE turns it
    // back, so the round trip restores 10,10,310,210.
    SendMessageW(tabs_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&rect));
    const RECT display = rect;
    EXPECT_GT(display.top, 10 + 10) << "the strip sits above the display area";
    EXPECT_LT(display.bottom, 210);
    SendMessageW(tabs_, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&rect));
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 10);
    EXPECT_EQ(rect.right, 310);
    EXPECT_EQ(rect.bottom, 210);

    LOGFONTW log;
    // A negative height asks for a character height of 40 pixels, taller than the control's first
    // font.
    log.lfHeight = -40;
    const HFONT big = CreateFontIndirectW(&log);
    SendMessageW(tabs_, WM_SETFONT, reinterpret_cast<WPARAM>(big), TRUE);
    RECT larger{10, 10, 310, 210};
    SendMessageW(tabs_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&larger));
    EXPECT_GT(larger.top, display.top) << "a larger font makes a taller strip";
    SendMessageW(tabs_, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&larger));
    EXPECT_EQ(larger.top, 10);
    // The control that uses the font is destroyed before the font is deleted.
    DestroyWindow(tabs_);
    DeleteObject(big);
}

} // namespace
} // namespace zor::platform::ui::tests
