// Context menus of a window and of the rows of its tree, with the item
// states that the window's or the tree's callback sets as the menu opens.
#include "platform/ui/Keyboard.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Resource.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/WindowPlacement.h"
#include "ui/tests/TreeFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

// The resource id of the test menu and the command ids of its items.
constexpr uint16_t kMenuId = 7710;
constexpr pui::UINT kOpen = 801;
constexpr pui::UINT kRename = 802;
constexpr pui::UINT kDelete = 803;

// Adds the menu to the module only when it is missing, since each test's fixture calls this. The
// popup holds Open, a separator, Rename and Delete.
void AddTestMenu()
{
    const pui::HINSTANCE instance = pui::GetModuleHandleW(nullptr);
    if (pui::FindResourceData(instance, pui::ResourceKind::Menu, kMenuId))
        return;
    auto menu = std::make_shared<pui::MenuResource>();
    pui::MenuTemplateItem popup;
    popup.text = u"T";
    popup.items = {{u"&Open", kOpen, 0, {}},
                   {u"", 0, pui::MF_SEPARATOR, {}},
                   {u"&Rename", kRename, 0, {}},
                   {u"&Delete", kDelete, 0, {}}};
    menu->items.push_back(std::move(popup));
    ASSERT_TRUE(pui::AddResource(instance, pui::ResourceKind::Menu, kMenuId, std::move(menu)));
}

// A window with a context menu of its own, whose states it sets.
class CMenuWindowCallback final : public CRecordingCallback {
public:
    // The resource id that GetContextMenu answers; 0 means the window shows no menu.
    uint64_t menu = 0;
    std::vector<std::pair<int64_t, int64_t>> menuPoints;
    int inits = 0;

    uint64_t GetContextMenu(IZorUiPoint* point) override
    {
        menuPoints.emplace_back(point->GetX(), point->GetY());
        return menu;
    }
    void OnInitMenu() override { ++inits; }
    // Delete is the only item this window checks. Its own menu is told apart from the tree's by
    // that check.
    void GetCommandState(uint64_t command, ZorUiCommandState& state) override { state.checked = command == kDelete; }
};

class ContextMenuTest : public TreeFixtureWith<CMenuWindowCallback> {
protected:
    // The hooks record the screen point and the item states of each menu shown, and choose answer_
    // as the command (0 chooses none). Row a starts selected, and the tree callback answers the
    // test menu.
    ContextMenuTest()
    {
        AddTestMenu();
        pui::SetMenuPointHook([this](pui::POINT at) { points_.push_back(at); });
        pui::SetMenuHook([this](pui::HMENU, const std::vector<pui::MenuItemView>& items) {
            shown_.push_back(items);
            return answer_;
        });
        rows_ = Rows({u"a", u"b", u"c"});
        tree_->SelectItem(rows_[0].Get());
        callback_->contextMenu = kMenuId;
    }
    // Clears the hooks, whose lambdas capture this, so they cannot run after the fixture is gone.
    ~ContextMenuTest() override { pui::ClearTestHooks(); }

    CMenuWindowCallback& WindowCallback() { return *windowCallback_.Get(); }

    // Converts a point in the tree's client area to screen coordinates, where the menu hook
    // reports its points.
    pui::POINT TreeToScreen(pui::POINT at)
    {
        pui::ClientToScreen(TreeWindow(), &at);
        return at;
    }

    std::string Selected()
    {
        CZorPtr<IZorUiTreeViewItem> selected;
        tree_->GetSelectedItem(selected);
        return TreeItemName(selected.Get());
    }

    std::vector<CZorPtr<CTestItem>> rows_;
    std::vector<pui::POINT> points_;
    std::vector<std::vector<pui::MenuItemView>> shown_;
    pui::UINT answer_ = 0;
};

// Right-clicking row b selects it before the menu is asked for. The tree callback then sees menu,
// init and command 801 in that order. Its states give an Open item that is checked and enabled,
// and a Rename item that is disabled.
TEST_F(ContextMenuTest, RightClickSelectsTheRowAndItsCommandGoesToTheTreeCallback)
{
    std::string selectedWhenAsked;
    callback_->onGetContextMenu = [&] { selectedWhenAsked = Selected(); };
    callback_->commandState = [](uint64_t command, ZorUiCommandState& state) {
        state.checked = command == kOpen;
        state.enabled = command != kRename;
    };
    answer_ = kOpen;
    const pui::POINT click = RowCentre(rows_[1].Get());
    uitest::Click(TreeWindow(), click, uitest::Button::Right);
    uitest::RunUntilIdle();

    EXPECT_EQ(selectedWhenAsked, "b");
    EXPECT_EQ(callback_->menuEvents, (std::vector<std::string>{"menu b", "init b", "command b 801"}));
    // The tree sits away from the window's client origin: the menu still
    // opens where the row was clicked.
    ASSERT_EQ(points_.size(), 1u);
    const pui::POINT expected = TreeToScreen(click);
    EXPECT_EQ(points_[0].x, expected.x);
    EXPECT_EQ(points_[0].y, expected.y);
    ASSERT_EQ(shown_.size(), 1u);
    const std::vector<pui::MenuItemView>& items = shown_[0];
    ASSERT_EQ(items.size(), 4u);
    EXPECT_TRUE(items[0].checked && items[0].enabled);
    EXPECT_TRUE(items[1].separator);
    EXPECT_FALSE(items[2].enabled);
    EXPECT_TRUE(items[3].enabled && !items[3].checked);
    EXPECT_TRUE(WindowCallback().commands.empty());
    EXPECT_EQ(WindowCallback().inits, 0) << "the tree's menu is the tree callback's";

    // A row without a menu shows nothing, but is selected all the same.
    callback_->contextMenu = 0;
    callback_->menuEvents.clear();
    uitest::Click(TreeWindow(), RowCentre(rows_[2].Get()), uitest::Button::Right);
    uitest::RunUntilIdle();
    EXPECT_EQ(callback_->menuEvents, (std::vector<std::string>{"menu c"}));
    EXPECT_EQ(Selected(), "c");
    EXPECT_EQ(shown_.size(), 1u);
}

// Shift+F10 is the menu key. The menu opens at the selected row's lower-left corner, from its
// rectangle, converted to screen coordinates.
TEST_F(ContextMenuTest, MenuKeyOpensTheSelectedRowsMenuAtItsLowerLeftCorner)
{
    tree_->SelectItem(rows_[2].Get());
    pui::SetFocus(TreeWindow());
    uitest::PressKey(TreeWindow(), pui::VK_F10, uitest::kShiftKey);
    uitest::RunUntilIdle();
    EXPECT_EQ(callback_->menuEvents, (std::vector<std::string>{"menu c", "init c"}));
    const pui::RECT row = RowRect(rows_[2].Get(), true);
    const pui::POINT expected = TreeToScreen({row.left, row.bottom});
    ASSERT_EQ(points_.size(), 1u);
    EXPECT_EQ(points_[0].x, expected.x);
    EXPECT_EQ(points_[0].y, expected.y);
}

// The window's own menu gets the point in client coordinates, (5, 7) as clicked. Its item states
// come from the window callback, so Delete is checked, and the chosen Delete goes to its commands,
// not to the tree callback.
TEST_F(ContextMenuTest, WindowsOwnMenuTakesItsClientPointAndSendsTheCommandToOnCommand)
{
    WindowCallback().menu = kMenuId;
    answer_ = kDelete;
    uitest::Click(Handle(window_), pui::POINT{5, 7}, uitest::Button::Right);
    uitest::RunUntilIdle();
    EXPECT_EQ(WindowCallback().menuPoints, (std::vector<std::pair<int64_t, int64_t>>{{5, 7}}));
    EXPECT_EQ(WindowCallback().inits, 1);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_TRUE(shown_[0][3].checked);
    EXPECT_FALSE(shown_[0][0].checked);
    EXPECT_EQ(WindowCallback().commands, std::vector<uint64_t>{kDelete});
    EXPECT_TRUE(callback_->menuEvents.empty());

    // No menu: nothing shown, no command.
    WindowCallback().menu = 0;
    uitest::Click(Handle(window_), pui::POINT{5, 7}, uitest::Button::Right);
    uitest::RunUntilIdle();
    EXPECT_EQ(shown_.size(), 1u);
    EXPECT_EQ(WindowCallback().commands.size(), 1u);
}

} // namespace
