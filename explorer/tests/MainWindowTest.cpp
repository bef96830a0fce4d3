/*
 * Drives the explorer's main window through ExplorerMainWindowTest and checks its layout and
 * command routing. The checks cover the splitter position taken from the application's settings
 * bag and clamped to the client width, greyed menu items, which pane hears the edit keys, delete
 * and undo, the help fallbacks, the minimum tracking size, tabs built on demand, the splitter's
 * drawn columns and the progress strip. Each test opens the window or a project through the
 * fixture, sends input with the testing helpers and runs the queue until idle. It then reads the
 * fixture's Log() or the controls' rectangles. Table-driven tests call Close() after each row so
 * that the next row opens a new window.
 */
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"
#include "explorer/Commands/CmdDeleteNode/CmdDeleteNode.h"
#include "explorer/MainWindow/CommandIds.h"
#include "explorer/Project/ProjectFile.h"
#include "explorer/Project/ProjectControl/ProjectControl.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/Window.h"
#include "testing/RcCheck.h"
#include "testing/explorer/MainWindowFixture.h"
#include "ui/Frame/Control/TreeView/TreeViewInterfaces.h"
#include "ui/Geometry/Point.h"
#include "ui/Geometry/Rectangle.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

// Builds the settings bag for the fake application. With no split the bag still exists but lacks
// ZorUiExpSplitPositionKey, and the split test expects a different result for that case than for
// having no bag at all.
CZorPtr<IZorCompatibleParams> SplitBag(std::optional<int64_t> split)
{
    XZorCompatibleParams builder;
    builder.SetBool(0x1234, true); // another setting, which a stored split keeps
    if (split)
        builder.SetInteger(ZorUiExpSplitPositionKey, *split);
    CZorPtr<IZorCompatibleParams> bag;
    builder.Build(bag);
    return bag;
}

class MainWindowTest : public ExplorerMainWindowTest {
protected:
    // The tree's rectangle in client coordinates.
    CZorPtr<IZorUiRectangle> TreeArea()
    {
        CZorPtr<IZorUiRectangle> area;
        // Leaves area null when the tree control does not exist, so callers must check the result
        // before reading it.
        if (auto tree = Control(ZorUiExpTreeId))
            tree->GetRectangle(area);
        return area;
    }
    void Resize(int64_t width, int64_t height)
    {
        window_->SetSize(CZorUiPoint::New(width, height).Get());
        // Running until idle lets the resize reach the panes before a caller measures them.
        uitest::RunUntilIdle();
    }
    // The bar takes the mouse once pressed, so the press is dispatched before
    // the mouse moves over the panes.
    void DragBar(int from, int to, int y)
    {
        uitest::PressMouse(Hwnd(), {from, y});
        uitest::RunUntilIdle();
        // The release point decides the stored position: a drag from 300 to 400 stores 400.
        uitest::MoveMouse(Hwnd(), {(from + to) / 2, y});
        uitest::ReleaseMouse(Hwnd(), {to, y});
        uitest::RunUntilIdle();
    }
    int64_t ClientWidth()
    {
        CZorPtr<IZorUiPoint> client;
        window_->GetClientSize(client);
        // Only the client width is returned; the height is dropped.
        return client->GetX();
    }
};

TEST_F(MainWindowTest, SplitPositionIsTheProjectsClampedToTheClientWidth)
{
    struct Row {
        const char* name;
        // giveBag false means the application hands over no bag; stored is the split put into the
        // bag, or none to leave the key out.
        int64_t width; // client width; 0 keeps the window's
        bool giveBag;
        std::optional<int64_t> stored;
        int64_t expected;
    };
    // Together the rows expect a clamp to at least 50 and at most the client width minus 50, so
    // 5000 in a 700 wide client gives 650. The lower bound wins in a client narrower than 100, so
    // 90 gives 50. A bag without the key also gives 50; only a missing bag gives the default 300.
    const Row rows[] = {
        {"client narrower than 100", 90, true, 300, 50},
        {"stored 10", 0, true, 10, 50},
        {"stored 5000 in a 700 wide client", 700, true, 5000, 650},
        {"bag without the key", 0, true, std::nullopt, 50},
        {"no bag", 0, false, std::nullopt, 300},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeApplicationOptions options;
        // A 40 by 40 minimum lets the window shrink to a 90 wide client, which the default minimum
        // of 640 by 480 would block.
        options.minTrackSize = CZorUiPoint::New(40, 40);
        options.giveBag = row.giveBag;
        options.bag = SplitBag(row.stored);
        OpenProject(std::move(options));
        if (row.width) {
            // The new outer width is the wanted client width plus the border, taken here as 800
            // minus the current client width; the assert confirms that the client came out at
            // row.width.
            Resize(row.width + 800 - ClientWidth(), 600);
            ASSERT_EQ(ClientWidth(), row.width);
        }
        EXPECT_EQ(Main().SplitPosition(), row.expected);
        // The bar and the tree's right edge stand there.
        const auto tree = TreeArea();
        ASSERT_TRUE(tree);
        // The tree ends two pixels left of the split position, for example at 298 for a split of
        // 300.
        EXPECT_EQ(tree->GetRight(), Main().SplitPosition() - 2);
        Close();
    }
}

TEST_F(MainWindowTest, WithoutProjectTheSplitIs300AndUndoRedoDoNothing)
{
    Open();
    EXPECT_EQ(Main().SplitPosition(), 300);
    // Without a project, Undo and Redo reach neither the project nor the empty control's command
    // log.
    for (uint64_t command : {ZorUiExpCmdUndo, ZorUiExpCmdRedo})
        Command(command);
    EXPECT_TRUE(Log().emptyCommands.empty());
    // The clipboard and delete commands go to the empty control, which logs them in the order they
    // were sent.
    for (uint64_t command : {ZorUiExpCmdCopy, ZorUiExpCmdPasteKey, ZorUiExpCmdCut, ZorUiExpCmdDelete})
        Command(command);
    EXPECT_EQ(Log().emptyCommands,
              (std::vector<uint64_t>{ZorUiExpCmdCopy, ZorUiExpCmdPasteKey, ZorUiExpCmdCut, ZorUiExpCmdDelete}));
    EXPECT_TRUE(Log().Heard("Initialize"));
    EXPECT_TRUE(Log().Heard("empty.OnActivated"));
}

} // namespace

namespace {

// The items of the menu bar's popup at the position, as they stood when it opened.
std::vector<pui::MenuItemView> PopupItems(pui::HWND window, int position)
{
    std::vector<pui::MenuItemView> seen;
    // The hook copies the items as they stood when the popup opened. Returning 0 hands back no
    // command id, so opening the popup runs nothing.
    pui::SetMenuHook([&](pui::HMENU, const std::vector<pui::MenuItemView>& items) -> pui::UINT {
        seen = items;
        return 0;
    });
    uitest::OpenMenuBarPopup(window, position);
    // Clearing the hook right away lets later menus open normally.
    pui::SetMenuHook(nullptr);
    return seen;
}

bool ItemEnabled(const std::vector<pui::MenuItemView>& items, pui::UINT id)
{
    // The first item with the id decides. A missing id records a non-fatal failure and reads as
    // disabled, so the test fails even under EXPECT_FALSE.
    for (const auto& item : items)
        if (item.id == id)
            return item.enabled;
    ADD_FAILURE() << "no item " << id;
    return false;
}

TEST_F(MainWindowTest, MenuBarGraysSaveAndUndoWithoutProject)
{
    Open();
    // Popup 0 is read as the File menu and popup 1 as the Edit menu.
    auto file = PopupItems(Hwnd(), 0);
    auto edit = PopupItems(Hwnd(), 1);
    EXPECT_TRUE(ItemEnabled(file, ZorUiExpCmdNew));
    EXPECT_FALSE(ItemEnabled(file, ZorUiExpCmdSave));
    EXPECT_FALSE(ItemEnabled(file, ZorUiExpCmdSaveAs));
    EXPECT_FALSE(ItemEnabled(edit, ZorUiExpCmdUndo));
    EXPECT_FALSE(ItemEnabled(edit, ZorUiExpCmdRedo));

    // With a project Save is there; Paste waits for the clipboard of nodes.
    Command(ZorUiExpCmdNew);
    file = PopupItems(Hwnd(), 0);
    edit = PopupItems(Hwnd(), 1);
    EXPECT_TRUE(ItemEnabled(file, ZorUiExpCmdSave));
    EXPECT_TRUE(ItemEnabled(file, ZorUiExpCmdSaveAs));
    EXPECT_FALSE(ItemEnabled(edit, ZorUiExpCmdUndo));
    EXPECT_FALSE(ItemEnabled(edit, ZorUiExpCmdPaste));
    EXPECT_FALSE(ItemEnabled(edit, ZorUiExpCmdPasteLink));
}

TEST_F(MainWindowTest, SplitterDragStoresTheNewPositionAndMovesTheTree)
{
    OpenProject();
    CZorPtr<IZorUiPoint> client;
    window_->GetClientSize(client);
    const int mid = static_cast<int>(client->GetY() / 2);
    // The drag runs along the middle row of the client area and crosses the bar at the default
    // column 300.
    DragBar(300, 400, mid);
    uitest::RunUntilIdle();
    EXPECT_EQ(Log().storedSplits, (std::vector<int64_t>{400}));
    EXPECT_EQ(TreeArea()->GetRight(), 398);
    EXPECT_EQ(Main().SplitPosition(), 400);

    // Let go where it stands: nothing stored.
    DragBar(400, 400, mid);
    uitest::RunUntilIdle();
    EXPECT_EQ(Log().storedSplits.size(), 1u);
}

TEST_F(MainWindowTest, FocusDecidesWhereEditKeysGo)
{
    OpenProject();
    const std::vector<uint64_t> keys = {ZorUiExpCmdCopy, ZorUiExpCmdPasteKey, ZorUiExpCmdCut, ZorUiExpCmdNextPane};
    // Focus in the properties pane: the application hears them.
    Control(ZorUiExpPropertiesId)->SetFocus();
    for (uint64_t command : keys)
        Command(command);
    std::vector<uint64_t> heard;
    // Timer ticks also land in projectCommands while the queue runs, so they are filtered out;
    // each entry is a command and key pair.
    for (const auto& [command, key] : Log().projectCommands)
        if (command != ZorUiExpCmdTimerTick)
            heard.push_back(command);
    EXPECT_EQ(heard, keys);

    // Focus in the tree: they stay with the tree, and Tab moves on. (Cut
    // would take the selected top node and its pane with it.)
    Log().projectCommands.clear();
    Control(ZorUiExpTreeId)->SetFocus();
    for (uint64_t command : keys)
        if (command != ZorUiExpCmdCut)
            Command(command);
    // The tree handles copy, paste and Next Pane itself, so none of them reaches the project, and
    // Next Pane moves the focus out of the tree.
    EXPECT_TRUE(Log().projectCommands.empty());
    EXPECT_FALSE(Control(ZorUiExpTreeId)->HasFocus()) << "Tab left the tree";
    EXPECT_TRUE(Log().emptyCommands.empty());
}

TEST_F(MainWindowTest, DeleteFollowsTheTreeRules)
{
    for (bool canDelete : {false, true}) {
        SCOPED_TRACE(canDelete ? "may delete" : "may not delete");
        FakeApplicationOptions options;
        options.canDelete = canDelete;
        OpenProject(std::move(options));
        CZorPtr<IZorStnKey> top;
        // The top node starts with two children, and the first one is selected.
        app_->control->GetShownKey(top);
        ASSERT_TRUE(top);
        const auto children = FakeChildKeys(top.Get());
        app_->control->SelectNode(children[0].Get());
        EXPECT_EQ(Enabled(ZorUiExpCmdDelete), canDelete);
        // OnCommand reports the command as handled even when deletion is forbidden, so the return
        // value alone does not show whether a node went.
        EXPECT_TRUE(Main().OnCommand(ZorUiExpCmdDelete)) << "handled either way";
        EXPECT_EQ(FakeChildKeys(top.Get()).size(), canDelete ? 1u : 2u);
        EXPECT_EQ(Enabled(ZorUiExpCmdUndo), canDelete);
        // After a delete, Undo restores the child; with nothing to undo, the count simply stays at
        // two.
        Command(ZorUiExpCmdUndo);
        EXPECT_EQ(FakeChildKeys(top.Get()).size(), 2u);
        Close();
    }
}

TEST_F(MainWindowTest, UndoFirstCommitsThePendingEditAsItsOwnStep)
{
    FakeApplicationOptions options;
    CZorPtr<CFakeProperty> property;
    options.makeProperty = [&property](CZorPtr<IZorUiExpProperty>& out) {
        property = ZorNew<CFakeProperty>(0);
        out = property;
    };
    OpenProject(std::move(options));
    ASSERT_TRUE(property);
    CZorPtr<IZorStnKey> top;
    app_->control->GetShownKey(top);
    property->pendingLabel = u"renamed";
    // Undo first commits the pending label as a step of its own and then undoes that step, which
    // leaves Project1 and makes Redo available.
    Command(ZorUiExpCmdUndo);
    EXPECT_EQ(FakeNodeOf(top.Get())->Label(), u"Project1") << "the edit was committed, then undone";
    EXPECT_TRUE(Enabled(ZorUiExpCmdRedo));
    Command(ZorUiExpCmdRedo);
    EXPECT_EQ(FakeNodeOf(top.Get())->Label(), u"renamed");
    property = nullptr;
}

TEST_F(MainWindowTest, TimerTicksReachOnlyAnOpenProject)
{
    Open();
    // Advancing the fake clock and running the queue lets any due timer fire; with no project
    // open, nothing is delivered.
    uitest::AdvanceClock(80);
    uitest::RunUntilIdle();
    EXPECT_TRUE(Log().projectCommands.empty());
    EXPECT_TRUE(Log().emptyCommands.empty());
    Command(ZorUiExpCmdNew);
    uitest::AdvanceClock(80);
    uitest::RunUntilIdle();
    ASSERT_FALSE(Log().projectCommands.empty());
    EXPECT_EQ(Log().projectCommands.back(), (std::pair<uint64_t, uint64_t>{ZorUiExpCmdTimerTick, 0}));
    // Showing the empty control takes the project out of view, and later ticks no longer reach it.
    Main().ShowEmptyControl();
    Log().projectCommands.clear();
    uitest::AdvanceClock(80);
    uitest::RunUntilIdle();
    EXPECT_TRUE(Log().projectCommands.empty());
}

TEST_F(MainWindowTest, HelpAsksThePageThenTheNodeThenTheApplication)
{
    struct Row {
        const char* name;
        int tabs;
        bool pageHelp;
        bool nodeHelp;
        int pageAsked, nodeAsked, contents;
    };
    // Help goes to the shown page first, then to the node's kind if the page refuses, then to the
    // contents if both refuse. With zero tabs the pane still has its single panel at panels[0].
    const Row rows[] = {
        {"the shown tab's page", 2, true, true, 1, 0, 0},
        {"the single panel refuses, the node's kind", 0, false, true, 1, 1, 0},
        {"contents last", 0, false, false, 1, 1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeApplicationOptions options;
        options.nodeHelp = row.nodeHelp;
        CZorPtr<CFakeProperty> property;
        options.makeProperty = [&](CZorPtr<IZorUiExpProperty>& out) {
            property = ZorNew<CFakeProperty>(row.tabs);
            for (auto& panel : property->panels)
                panel->showsHelp = row.pageHelp;
            out = property;
        };
        OpenProject(std::move(options));
        ASSERT_TRUE(property);
        Command(ZorUiExpCmdHelp);
        EXPECT_EQ(property->panels[0]->helpAsked, row.pageAsked);
        EXPECT_EQ(Log().nodeHelpAsked, row.nodeAsked);
        EXPECT_EQ(Log().contentsShown, row.contents);
        property = nullptr;
        Close();
    }
}

TEST_F(MainWindowTest, MinimumTrackingSizeIsTheApplicationsElse640By480)
{
    // A null point means the application gives no minimum, which falls back to 640 by 480; a given
    // 300 by 200 is passed through unchanged.
    for (const auto& given : {CZorPtr<IZorUiPoint>(), CZorUiPoint::New(300, 200)}) {
        FakeApplicationOptions options;
        options.minTrackSize = given;
        Open(std::move(options));
        CZorPtr<IZorUiPoint> minimum, maximum;
        Main().GetMinMaxInfo(window_.Get(), nullptr, nullptr, minimum, maximum);
        ASSERT_TRUE(minimum);
        EXPECT_EQ(minimum->GetX(), given ? 300 : 640);
        EXPECT_EQ(minimum->GetY(), given ? 200 : 480);
        Close();
    }
}

} // namespace

namespace {

TEST_F(MainWindowTest, SecondTabsPanelIsMadeOnItsFirstClickOnly)
{
    FakeApplicationOptions options;
    CZorPtr<CFakeProperty> property;
    options.makeProperty = [&property](CZorPtr<IZorUiExpProperty>& out) {
        property = ZorNew<CFakeProperty>(2);
        out = property;
    };
    OpenProject(std::move(options));
    ASSERT_TRUE(property);
    // The properties control is queried as a window frame to get the tab strip's handle.
    const auto strip = CZorPtr<IZorUiWinFrame>::Query(Control(ZorUiExpPropertiesId));
    ASSERT_TRUE(strip);
    const auto clickTab = [&](int index) {
        ASSERT_TRUE(uitest::ClickTab(strip->GetHwnd(), index));
        uitest::RunUntilIdle();
    };
    // A panel counts as visible only if its control exists and its window is shown, so a panel
    // that has not been made reads as not visible.
    const auto visible = [&](uint64_t id) {
        const auto panel = CZorPtr<IZorUiWinFrame>::Query(Control(id));
        return panel && pui::IsWindowVisible(panel->GetHwnd());
    };
    EXPECT_TRUE(visible(103));
    EXPECT_FALSE(Control(104)) << "not made before its tab is chosen";

    clickTab(1);
    EXPECT_TRUE(visible(104));
    EXPECT_FALSE(visible(103));
    clickTab(0);
    EXPECT_TRUE(visible(103));
    EXPECT_FALSE(visible(104));
    // Switching back and forth attaches each panel exactly once, so a panel is reused after it is
    // first made.
    EXPECT_EQ(property->panels[0]->attached, 1);
    EXPECT_EQ(property->panels[1]->attached, 1);
    property = nullptr;
}

TEST_F(MainWindowTest, SplitterGreysStandBetweenTheTreeAndThePanel)
{
    OpenProject();
    const uitest::Snapshot shot(Hwnd());
    const int row = shot.Height() / 2;
    const int greys[] = {254, 210, 204, 197, 153};
    // The five columns 298 to 302 are centred on the default split of 300, and each must hold its
    // grey from the table.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(shot.Pixel(298 + i, row), pui::RGB(greys[i], greys[i], greys[i])) << "column " << 298 + i;
    EXPECT_EQ(shot.Pixel(200, row), pui::RGB(255, 255, 255)) << "the tree's background";
    const std::uint32_t panel = shot.Pixel(500, row);
    // The panel background must match at two points right of the bar and must differ from the
    // tree's white.
    EXPECT_EQ(shot.Pixel(310, row + 40), panel) << "one panel background right of the bar";
    EXPECT_NE(panel, pui::RGB(255, 255, 255));
}

} // namespace

namespace {

// Adds only a private destructor, so an instance can be freed only through the reference-counted
// pointer that ZorNew returns.
class CSteadyProgress final : public CZorBaseImpl<CZorObject, IZorUiProgressBarCallback> {
private:
    ~CSteadyProgress() override = default;
};

TEST_F(MainWindowTest, ProgressStripPushesThePanesDownUntilItGoes)
{
    OpenProject();
    const CZorPtr<IZorUiProgressBarCallback> progress = ZorNew<CSteadyProgress>();
    Main().ShowProgressBar(progress.Get());
    uitest::RunUntilIdle();
    const auto strip = Control(ZorUiExpProgressId);
    ASSERT_TRUE(strip);
    // The strip's handle is kept so that its destruction can be checked after the strip is hidden.
    const pui::HWND stripWindow = CZorPtr<IZorUiWinFrame>::Query(strip)->GetHwnd();
    ASSERT_TRUE(pui::IsWindow(stripWindow));
    CZorPtr<IZorUiRectangle> area;
    strip->GetRectangle(area);
    EXPECT_GT(area->GetHeight(), 0);
    EXPECT_EQ(area->GetWidth(), ClientWidth());
    // The strip spans the client width, and both the tree and the properties pane start right
    // below it.
    EXPECT_EQ(TreeArea()->GetTop(), area->GetHeight());
    CZorPtr<IZorUiRectangle> pane;
    Control(ZorUiExpPropertiesId)->GetRectangle(pane);
    EXPECT_EQ(pane->GetTop(), area->GetHeight());

    // Passing null hides the strip: its window is destroyed and the tree moves back to the top.
    Main().ShowProgressBar(nullptr);
    uitest::RunUntilIdle();
    EXPECT_EQ(TreeArea()->GetTop(), 0);
    EXPECT_FALSE(pui::IsWindow(stripWindow));
}

} // namespace
