#include "platform/ui/Accelerator.h"
#include "platform/ui/Internal/UiState.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Resource.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace zor::platform::ui::tests {
namespace {

// The resource id that AddTestMenu registers the template under and that SetUp loads it by.
constexpr std::uint32_t kMenuId = 4711;
// Command ids of the items. Move and Copy sit only in the nested popup, so lookups by command must
// descend two levels to reach them.
constexpr UINT kUndo = 201;
constexpr UINT kCut = 202;
constexpr UINT kMove = 7603;
constexpr UINT kCopy = 7604;

// A menu bar "&Edit" (Undo, separator, Cut, "D" nested: Move, Copy) and "&View".
void AddTestMenu()
{
    // Each item is text, command id, a flags value left at 0, and child items. An item with
    // children is a popup, and the item with empty text and id 0 is read back as a separator.
    auto menu = std::make_shared<MenuResource>();
    MenuTemplateItem edit{u"&Edit", 0, 0, {}};
    edit.items.push_back({u"&Undo\tCtrl+Z", kUndo, 0, {}});
    edit.items.push_back({u"", 0, 0, {}});
    // Spaces, not a tab, come before the shortcut; the popup hook is expected to see this text
    // unchanged.
    edit.items.push_back({u"Cu&t      Ctrl+X", kCut, 0, {}});
    MenuTemplateItem nested{u"D", 0, 0, {}};
    nested.items.push_back({u"&Move", kMove, 0, {}});
    nested.items.push_back({u"&Copy", kCopy, 0, {}});
    edit.items.push_back(nested);
    menu->items.push_back(edit);
    menu->items.push_back({u"&View", 0, 0, {{u"&Tree", 301, 0, {}}}});
    // Registered under the executable's module handle, the same handle SetUp passes to LoadMenuW.
    AddResource(GetModuleHandleW(nullptr), ResourceKind::Menu, kMenuId, menu);
}

// Each test gets its own loaded copy of the menu and a visible top-level window with a caption;
// TearDown destroys the copy.
class MenuTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The static initialiser runs AddTestMenu on the first SetUp only, so the resource is
        // registered once per process while every test loads a new menu from it.
        static const bool added = (AddTestMenu(), true);
        (void)added;
        bar_ = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kMenuId));
        ASSERT_NE(bar_, nullptr);
        edit_ = GetSubMenu(bar_, 0);
        // Position 3 of Edit, after Undo, the separator and Cut.
        nested_ = GetSubMenu(edit_, 3);
        // WS_CAPTION gives the window a non-client frame, so its window and client rectangles
        // differ and a menu bar can take height from the client area.
        window_ = TopLevel(10, 10, 400, 300, WS_VISIBLE | WS_CAPTION);
        // Creating the window logged messages; clearing the log here leaves each test only the
        // messages it causes itself.
        MessageLog().clear();
    }

    void TearDown() override
    {
        UiTest::TearDown();
        // The menu is destroyed after the base teardown; tests that attach it with SetMenu detach
        // it before they end.
        DestroyMenu(bar_);
    }

    HMENU bar_ = nullptr;
    HMENU edit_ = nullptr;
    HMENU nested_ = nullptr;
    HWND window_ = nullptr;
};

TEST_F(MenuTest, LoadedMenuAnswersItsStructureAndItemStates)
{
    EXPECT_EQ(GetMenuItemCount(bar_), 2);
    EXPECT_EQ(GetMenuItemCount(edit_), 4);
    // A popup item reports 0xFFFFFFFF as its id, the same value as a position past the end, while
    // a separator reports 0.
    EXPECT_EQ(GetMenuItemID(bar_, 0), 0xFFFFFFFFu) << "a popup item";
    EXPECT_EQ(GetMenuItemID(edit_, 0), kUndo);
    EXPECT_EQ(GetMenuItemID(edit_, 1), 0u) << "a separator";
    EXPECT_EQ(GetMenuItemID(edit_, 9), 0xFFFFFFFFu) << "no item";
    EXPECT_EQ(GetMenuItemID(nested_, 1), kCopy);
    EXPECT_EQ(GetSubMenu(edit_, 0), nullptr);

    // EnableMenuItem and CheckMenuItem return the state the item had before the call: 0 for
    // enabled or unchecked. So the second call of each pair returns the flag the first call set.
    EXPECT_EQ(EnableMenuItem(edit_, 2, MF_BYPOSITION | MF_GRAYED), 0u);
    EXPECT_EQ(EnableMenuItem(edit_, 2, MF_BYPOSITION | MF_ENABLED), static_cast<DWORD>(MF_GRAYED));
    EXPECT_EQ(CheckMenuItem(nested_, 0, MF_BYPOSITION | MF_CHECKED), 0u);
    EXPECT_EQ(CheckMenuItem(nested_, 0, MF_BYPOSITION | MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
    // Looked up by command on the bar, kCopy is found two popups down.
    EXPECT_EQ(EnableMenuItem(bar_, kCopy, MF_BYCOMMAND | MF_DISABLED), 0u) << "by command through nested popups";
    EXPECT_EQ(EnableMenuItem(edit_, 7, MF_BYPOSITION | MF_GRAYED), 0xFFFFFFFFu);

    // A second load from the same resource gives a separate menu tree, with its own nested popup
    // of two items.
    const HMENU second = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kMenuId));
    EXPECT_NE(second, bar_) << "each load is a menu of its own";
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(GetSubMenu(second, 0), 3)), 2);
    ASSERT_TRUE(DestroyMenu(second));
    // After DestroyMenu the handle is dead: the count query answers -1 and a second destroy fails.
    EXPECT_EQ(GetMenuItemCount(second), -1);
    EXPECT_FALSE(DestroyMenu(second));
}

TEST_F(MenuTest, PopupAsksItsOwnerFirstAndAnswersTheHooksChoice)
{
    std::vector<MenuItemView> seen;
    std::size_t logged = 0;
    UINT answer = kCut;
    // The menu hook stands in for the user. It gets the popup and a view of its items and returns
    // the chosen command id, or 0 as if Escape were pressed. It also records the log size at the
    // moment the popup shows.
    SetMenuHook([&](HMENU menu, const std::vector<MenuItemView>& items) {
        EXPECT_EQ(menu, edit_);
        seen = items;
        logged = MessageLog().size();
        return answer;
    });
    std::vector<std::pair<int, int>> points;
    // The point hook records where each popup is placed; here these are the coordinates given to
    // TrackPopupMenu, 100 and 120.
    SetMenuPointHook([&](POINT at) { points.emplace_back(at.x, at.y); });
    EXPECT_EQ(TrackPopupMenu(edit_, TPM_RETURNCMD, 100, 120, 0, window_, nullptr), static_cast<int>(kCut));
    EXPECT_EQ(points, (std::vector<std::pair<int, int>>{{100, 120}}));
    const auto init = Logs(WM_INITMENUPOPUP, window_);
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ(init[0].wParam, reinterpret_cast<WPARAM>(edit_));
    // No message was logged after the hook ran, so WM_INITMENUPOPUP, already in the log, came
    // before the popup showed.
    EXPECT_EQ(logged, MessageLog().size()) << "WM_INITMENUPOPUP came before the popup showed";
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[2].text, u"Cu&t      Ctrl+X");
    EXPECT_TRUE(seen[1].separator);
    ASSERT_EQ(seen[3].items.size(), 2u);
    // The nested item comes as a view with its own two items, so the hook can choose inside it.
    EXPECT_EQ(seen[3].items[0].text, u"&Move");

    answer = 0; // Escape
    EXPECT_EQ(TrackPopupMenu(edit_, TPM_RETURNCMD, 0, 0, 0, window_, nullptr), 0);

    // Without TPM_RETURNCMD a choice comes as WM_COMMAND.
    answer = kUndo;
    EXPECT_TRUE(TrackPopupMenu(edit_, 0, 0, 0, 0, window_, nullptr));
    // The choice is posted, not sent. Only after the queue runs does WM_COMMAND reach the window,
    // with the id in wParam (high word 0 for a menu) and lParam 0.
    testing::RunUntilIdle();
    const auto command = Logs(WM_COMMAND, window_);
    ASSERT_EQ(command.size(), 1u);
    EXPECT_EQ(command[0].wParam, static_cast<WPARAM>(kUndo));
    EXPECT_EQ(command[0].lParam, 0);
}

TEST_F(MenuTest, GrayedItemsCannotBeChosenAlsoInANestedPopupGrayedAsItOpens)
{
    bool grayMove = false;
    // The window hook grays Cut each time Edit opens, and sets Move's state as the case asks each
    // time the nested popup opens. It returns 0 to answer WM_INITMENUPOPUP; every other message
    // goes on because the hook returns nullopt.
    Hook() = [&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_INITMENUPOPUP)
            return std::nullopt;
        const HMENU menu = reinterpret_cast<HMENU>(wParam);
        if (menu == edit_)
            EnableMenuItem(menu, 2, MF_BYPOSITION | MF_GRAYED);
        if (menu == nested_)
            EnableMenuItem(menu, 0, MF_BYPOSITION | (grayMove ? MF_GRAYED : MF_ENABLED));
        return 0;
    };
    UINT answer = 0;
    SetMenuHook([&](HMENU, const std::vector<MenuItemView>& items) {
        EXPECT_FALSE(items[2].enabled) << "the hook sees the state WM_INITMENUPOPUP left";
        return answer;
    });
    // Each case chooses one item, with Move grayed or not, and expects that item's id or 0. Cut is
    // always grayed, so choosing it gives 0. Move gives its id only while enabled. Copy gives its
    // id even with Move grayed, since only the chosen item's state counts.
    struct Case {
        UINT choice;
        bool grayMove;
        int expected;
    };
    for (const Case& c : {Case{kCut, false, 0}, Case{kMove, false, static_cast<int>(kMove)}, Case{kMove, true, 0},
                          Case{kCopy, true, static_cast<int>(kCopy)}}) {
        answer = c.choice;
        grayMove = c.grayMove;
        MessageLog().clear();
        EXPECT_EQ(TrackPopupMenu(edit_, TPM_RETURNCMD, 0, 0, 0, window_, nullptr), c.expected) << c.choice << " " << c.grayMove;
        // Choosing inside the nested popup opens it first. That logs a second WM_INITMENUPOPUP
        // whose lParam low word is the popup's position in Edit, 3.
        if (c.choice != kCut) {
            const auto init = Logs(WM_INITMENUPOPUP, window_);
            ASSERT_EQ(init.size(), 2u) << "the nested popup opened with its own WM_INITMENUPOPUP";
            EXPECT_EQ(init[1].wParam, reinterpret_cast<WPARAM>(nested_));
            EXPECT_EQ(LOWORD(static_cast<std::uint64_t>(init[1].lParam)), 3);
        }
    }
}

TEST_F(MenuTest, MenuBarTakesClientAreaAndItsPopupsPostCommands)
{
    RECT windowBefore;
    RECT clientBefore;
    // The window keeps its outer size while the bar takes its height from the client area, which
    // shrinks only in height. One WM_SIZE reports the new client height in lParam's high word.
    GetWindowRect(window_, &windowBefore);
    GetClientRect(window_, &clientBefore);
    ASSERT_TRUE(SetMenu(window_, bar_));
    EXPECT_EQ(GetMenu(window_), bar_);
    RECT windowAfter;
    RECT clientAfter;
    GetWindowRect(window_, &windowAfter);
    GetClientRect(window_, &clientAfter);
    EXPECT_EQ(windowAfter.bottom - windowAfter.top, windowBefore.bottom - windowBefore.top);
    EXPECT_EQ(clientAfter.right, clientBefore.right);
    EXPECT_LT(clientAfter.bottom, clientBefore.bottom) << "the bar took its height from the client area";
    const auto size = Logs(WM_SIZE, window_);
    ASSERT_EQ(size.size(), 1u);
    EXPECT_EQ(HIWORD(static_cast<std::uint64_t>(size[0].lParam)), clientAfter.bottom);

    // The hook chooses Tree, 301, from the View popup at bar position 1.
    SetMenuHook([](HMENU, const std::vector<MenuItemView>&) { return UINT{301}; });
    // Opening a bar popup sends WM_INITMENU once, then WM_INITMENUPOPUP with the popup in wParam
    // and its bar position, 1, in lParam's low word. The choice is returned and is also posted as
    // WM_COMMAND.
    EXPECT_EQ(testing::OpenMenuBarPopup(window_, 1), 301u);
    ASSERT_EQ(Logs(WM_INITMENU, window_).size(), 1u);
    const auto init = Logs(WM_INITMENUPOPUP, window_);
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ(init[0].wParam, reinterpret_cast<WPARAM>(GetSubMenu(bar_, 1)));
    EXPECT_EQ(LOWORD(static_cast<std::uint64_t>(init[0].lParam)), 1);
    testing::RunUntilIdle();
    const auto command = Logs(WM_COMMAND, window_);
    ASSERT_EQ(command.size(), 1u);
    EXPECT_EQ(command[0].wParam, WPARAM{301}) << "high word 0";
    EXPECT_EQ(command[0].lParam, 0);
    SetMenu(window_, nullptr);
}

TEST_F(MenuTest, AcceleratorForAMenuBarItemGrayedAsItsPopupOpensSendsNoCommand)
{
    ASSERT_TRUE(SetMenu(window_, bar_));
    bool grayUndo = true;
    // Grays or enables Undo each time the Edit popup is prepared; returning nullopt lets every
    // message go on to its normal handling.
    Hook() = [&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_INITMENUPOPUP && reinterpret_cast<HMENU>(wParam) == edit_)
            EnableMenuItem(edit_, kUndo, MF_BYCOMMAND | (grayUndo ? MF_GRAYED : MF_ENABLED));
        return std::nullopt;
    };
    // Ctrl+Z as a virtual key, mapped to the Undo command that also sits in the bar's Edit popup.
    const ACCEL entries[] = {{FVIRTKEY | FCONTROL, 'Z', static_cast<WORD>(kUndo)}};
    const HACCEL table = CreateAcceleratorTableW(entries, 1);
    // Presses Ctrl+Z on a cleared log and drains the queue, dispatching only what
    // TranslateAcceleratorW did not take.
    const auto run = [&] {
        MessageLog().clear();
        testing::PressKey(window_, 'Z', testing::kControlKey);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (TranslateAcceleratorW(window_, table, &message))
                continue;
            DispatchMessageW(&message);
        }
    };
    run();
    // Translating an accelerator that names a bar item prepares that item's popup as opening it
    // would: WM_INITMENU, then WM_INITMENUPOPUP. With Undo grayed by then, no WM_COMMAND follows.
    EXPECT_EQ(Logs(WM_INITMENU, window_).size(), 1u);
    ASSERT_EQ(Logs(WM_INITMENUPOPUP, window_).size(), 1u);
    EXPECT_TRUE(Logs(WM_COMMAND, window_).empty());
    grayUndo = false;
    run();
    ASSERT_EQ(Logs(WM_COMMAND, window_).size(), 1u);
    // With Undo enabled, the command arrives with high word 1, marking it as coming from an
    // accelerator rather than a menu.
    EXPECT_EQ(Logs(WM_COMMAND, window_)[0].wParam, MAKEWPARAM(static_cast<WORD>(kUndo), 1));
    DestroyAcceleratorTable(table);
    SetMenu(window_, nullptr);
}

// The Qt bar that shows the window's menu.
QMenuBar* ShownBar(HWND window)
{
    // Finds the window's record in the layer's state. The result is null when the window has no
    // record, no widget, or no QMenuBar among the widget's children.
    const internal::WindowRecord* record = internal::Find(*internal::State(), window);
    return record && record->widget ? record->widget->findChild<QMenuBar*>() : nullptr;
}

TEST_F(MenuTest, ClickOnAMenuBarTitleOpensItsPopupAsTheKeyboardDoes)
{
    ASSERT_TRUE(SetMenu(window_, bar_));
    QMenuBar* shown = ShownBar(window_);
    ASSERT_NE(shown, nullptr);
    MessageLog().clear();
    // The title lies above the client area, in the bar.
    const internal::WindowRecord* record = internal::Find(*internal::State(), window_);
    // The title's centre is found in the widget's coordinates and moved into client coordinates by
    // subtracting the non-client insets, so its y is negative, above the client origin.
    const RECT insets = internal::NonClientInsets(*record);
    const QPoint title = shown->geometry().topLeft() + shown->actionGeometry(shown->actions()[1]).center();
    testing::Click(window_, POINT{title.x() - insets.left, title.y() - insets.top});
    testing::RunUntilIdle();
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr) << "the click opened no popup";
    // Logs is called without a window here, so no window at all may have logged a WM_LBUTTONDOWN.
    EXPECT_TRUE(Logs(WM_LBUTTONDOWN).empty()) << "the bar is no part of the client area";
    ASSERT_EQ(Logs(WM_INITMENU, window_).size(), 1u);
    const auto init = Logs(WM_INITMENUPOPUP, window_);
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ(init[0].wParam, reinterpret_cast<WPARAM>(GetSubMenu(bar_, 1)));

    // Keys go straight to the Qt popup: Down selects its first item, Tree, and Return chooses it,
    // which posts WM_COMMAND 301.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Return}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(popup, &press);
    }
    testing::RunUntilIdle();
    const auto command = Logs(WM_COMMAND, window_);
    ASSERT_EQ(command.size(), 1u);
    EXPECT_EQ(command[0].wParam, WPARAM{301});
    SetMenu(window_, nullptr);
}

TEST_F(MenuTest, MenuBarSpansItsWindowAtEverySize)
{
    ASSERT_TRUE(SetMenu(window_, bar_));
    // The widths grow and then shrink below the starting width, so the bar must follow the window
    // both ways.
    for (const int width : {400, 1280, 250}) {
        SetWindowPos(window_, nullptr, 0, 0, width, 300, SWP_NOMOVE | SWP_NOZORDER);
        RECT client;
        GetClientRect(window_, &client);
        ASSERT_NE(ShownBar(window_), nullptr);
        EXPECT_EQ(ShownBar(window_)->width(), client.right) << "at a width of " << width;
        POINT clientOrigin{0, 0};
        ClientToScreen(window_, &clientOrigin);
        RECT window;
        GetWindowRect(window_, &window);
        // QRect::bottom is top plus height minus 1, hence the +1. The bar must end where the
        // client area begins, measured from the window's top.
        EXPECT_EQ(ShownBar(window_)->geometry().bottom() + 1, clientOrigin.y - window.top) << "right above the client area";
    }
    SetMenu(window_, nullptr);
}

// The popup that is open, or null.
QMenu* OpenPopup()
{
    // Also null when the active popup widget is not a QMenu.
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// The menu messages the window got, as sent.
std::vector<Logged> MenuMessages(HWND window)
{
    // Keeps the log's order, so a comparison also checks the order in which popups were prepared.
    std::vector<Logged> menus;
    for (const Logged& entry : MessageLog())
        if (entry.window == window && (entry.message == WM_INITMENU || entry.message == WM_INITMENUPOPUP))
            menus.push_back(entry);
    return menus;
}

bool SameMessages(const std::vector<Logged>& a, const std::vector<Logged>& b)
{
    // The four-iterator std::equal returns false on a length mismatch. Only message, wParam and
    // lParam must match; the window and any other fields are ignored.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Logged& x, const Logged& y) {
        return x.message == y.message && x.wParam == y.wParam && x.lParam == y.lParam;
    });
}

// The menu bar shown over a child window that has the focus.
class MenuKeysTest : public MenuTest {
protected:
    // Attaches the bar, then gives the focus to child 7 and lets the focus messages settle before
    // a test clears the log.
    void SetUp() override
    {
        MenuTest::SetUp();
        ASSERT_TRUE(SetMenu(window_, bar_));
        shown_ = ShownBar(window_);
        ASSERT_NE(shown_, nullptr);
        focused_ = Child(window_, 10, 10, 100, 50, 7);
        SetFocus(focused_);
        testing::RunUntilIdle();
    }

    void TearDown() override
    {
        // Detaches the bar before MenuTest::TearDown destroys it.
        SetMenu(window_, nullptr);
        MenuTest::TearDown();
    }

    QMenuBar* shown_ = nullptr;
    HWND focused_ = nullptr;
};

// While a menu is open every key is the menu's: the window with the focus
// sees none, and Left and Right move to the neighbouring title's popup.
TEST_F(MenuKeysTest, AnOpenMenuTakesEveryKeyAndLeftAndRightMoveBetweenTitles)
{
    testing::PressKey(window_, 'E', testing::kAltKey);
    testing::RunUntilIdle();
    ASSERT_EQ(OpenPopup(), shown_->actions()[0]->menu()) << "Alt+E opens the Edit menu";
    MessageLog().clear();
    struct Step {
        int key;
        int title; // whose popup is open afterwards
    };
    // Right from Edit opens View and Left returns to Edit. Down and Up move inside the popup and
    // leave Edit open. Left from the first title wraps to the last, View.
    for (const Step step : {Step{VK_RIGHT, 1}, Step{VK_LEFT, 0}, Step{VK_DOWN, 0}, Step{VK_UP, 0}, Step{VK_LEFT, 1}}) {
        testing::PressKey(window_, step.key);
        testing::RunUntilIdle();
        EXPECT_EQ(OpenPopup(), shown_->actions()[step.title]->menu()) << "after key " << step.key;
    }
    EXPECT_TRUE(Logs(WM_KEYDOWN).empty()) << "no window behind the menu saw a key";
    EXPECT_TRUE(Logs(WM_KEYUP).empty());

    testing::PressKey(window_, VK_ESCAPE);
    testing::RunUntilIdle();
    EXPECT_EQ(OpenPopup(), nullptr) << "Escape closes the popup";
    EXPECT_EQ(shown_->activeAction(), shown_->actions()[1]) << "and leaves its title selected";
    testing::PressKey(window_, VK_ESCAPE);
    testing::RunUntilIdle();
    EXPECT_EQ(shown_->activeAction(), nullptr) << "a second Escape leaves the menu bar";
    EXPECT_TRUE(Logs(WM_KEYDOWN).empty());
    // Once the bar is left, Down is a plain key again and reaches the focused child.
    testing::PressKey(window_, VK_DOWN);
    testing::RunUntilIdle();
    const auto keys = Logs(WM_KEYDOWN, focused_);
    ASSERT_EQ(keys.size(), 1u) << "keys go to the focus again";
    EXPECT_EQ(keys[0].wParam, WPARAM{VK_DOWN});
}

// Alt pressed and released alone selects the first title; the arrows move
// and open, Enter chooses; a popup opened so is prepared as a click's is.
TEST_F(MenuKeysTest, AltAloneThenArrowsAndEnterChooseAsTheDefaultProcedureDoes)
{
    const internal::WindowRecord* record = internal::Find(*internal::State(), window_);
    const RECT insets = internal::NonClientInsets(*record);
    const QPoint title = shown_->geometry().topLeft() + shown_->actionGeometry(shown_->actions()[1]).center();
    MessageLog().clear();
    // A click on View records the messages a mouse-opened popup sends; the keyboard path is
    // compared with them. Two Escapes then leave the bar.
    testing::Click(window_, POINT{title.x() - insets.left, title.y() - insets.top});
    testing::RunUntilIdle();
    ASSERT_NE(OpenPopup(), nullptr);
    const std::vector<Logged> byClick = MenuMessages(window_);
    ASSERT_FALSE(byClick.empty());
    testing::PressKey(window_, VK_ESCAPE);
    testing::PressKey(window_, VK_ESCAPE);
    testing::RunUntilIdle();
    ASSERT_EQ(OpenPopup(), nullptr);
    ASSERT_EQ(shown_->activeAction(), nullptr);

    MessageLog().clear();
    // Alt alone selects a title without opening it, and moving with Right sends no menu message
    // until Down opens View.
    testing::PressKey(window_, VK_MENU);
    testing::RunUntilIdle();
    EXPECT_EQ(shown_->activeAction(), shown_->actions()[0]) << "Alt alone selects the first title";
    EXPECT_EQ(OpenPopup(), nullptr) << "and opens nothing";
    testing::PressKey(window_, VK_RIGHT);
    testing::RunUntilIdle();
    EXPECT_EQ(shown_->activeAction(), shown_->actions()[1]);
    EXPECT_EQ(OpenPopup(), nullptr);
    EXPECT_TRUE(MenuMessages(window_).empty());
    testing::PressKey(window_, VK_DOWN);
    testing::RunUntilIdle();
    EXPECT_EQ(OpenPopup(), shown_->actions()[1]->menu());
    EXPECT_TRUE(SameMessages(MenuMessages(window_), byClick)) << "the keyboard prepares the popup as a click does";
    testing::PressKey(window_, VK_RETURN);
    testing::RunUntilIdle();
    EXPECT_EQ(OpenPopup(), nullptr);
    const auto command = Logs(WM_COMMAND, window_);
    ASSERT_EQ(command.size(), 1u);
    EXPECT_EQ(command[0].wParam, WPARAM{301});
    // The single key-down is Alt's own press, which came before the bar took the keyboard.
    EXPECT_EQ(Logs(WM_KEYDOWN, focused_).size(), 1u) << "only Alt's own press reached the focus";
}

// A click into a window ends the menu bar's keyboard mode, however the bar
// entered it: the letters typed next are that window's, not the titles'
// mnemonics. The window clicked is the one that had the focus already, so
// the click moves no focus of its own.
TEST_F(MenuKeysTest, AClickIntoAWindowLeavesTheMenuBarAndTheKeysAfterItAreTheWindows)
{
    const internal::WindowRecord* record = internal::Find(*internal::State(), window_);
    const RECT insets = internal::NonClientInsets(*record);
    const QPoint title = shown_->geometry().topLeft() + shown_->actionGeometry(shown_->actions()[0]).center();
    // Two ways into the bar's keyboard mode, each leaving a title selected and no popup open: a
    // click followed by one Escape, and Alt alone.
    const struct {
        const char* how;
        std::function<void()> enter;
    } ways[] = {
        {"Escape out of a menu opened by a click",
         [&] {
             testing::Click(window_, POINT{title.x() - insets.left, title.y() - insets.top});
             testing::RunUntilIdle();
             ASSERT_NE(OpenPopup(), nullptr);
             testing::PressKey(window_, VK_ESCAPE);
         }},
        {"Alt alone", [&] { testing::PressKey(window_, VK_MENU); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        way.enter();
        testing::RunUntilIdle();
        ASSERT_EQ(OpenPopup(), nullptr);
        ASSERT_NE(shown_->activeAction(), nullptr) << "the menu bar is in its keyboard mode";

        MessageLog().clear();
        // The click lands at client point 5,5 inside the child that already has the focus.
        testing::Click(focused_, POINT{5, 5});
        testing::RunUntilIdle();
        EXPECT_EQ(shown_->activeAction(), nullptr) << "the click left the menu bar";
        ASSERT_EQ(Logs(WM_LBUTTONDOWN, focused_).size(), 1u) << "the click reached the window";
        // 'v' would be View's mnemonic if the bar were still in keyboard mode.
        testing::TypeText(window_, u"v");
        testing::RunUntilIdle();
        EXPECT_EQ(OpenPopup(), nullptr) << "the letter opened the View menu by its mnemonic";
        const auto chars = Logs(WM_CHAR, focused_);
        ASSERT_EQ(chars.size(), 1u) << "the letter reached the window with the focus";
        EXPECT_EQ(chars[0].wParam, WPARAM{u'v'});
        // Two Escapes close whatever the letter may have opened and leave the bar, so the next way
        // starts from the same state.
        for (int escape = 0; escape < 2; ++escape) {
            testing::PressKey(window_, VK_ESCAPE);
            testing::RunUntilIdle();
        }
    }
}

} // namespace
} // namespace zor::platform::ui::tests
