// Copying, cutting and pasting nodes in the explorer as a user does it: typed
// keys, the Edit menu, the tree's focus and another program's clipboard text.
#include "explorer/MainWindow/CommandIds.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Keyboard.h"
#include "testing/explorer/MainWindowFixture.h"
#include "testing/explorer/MainWindowLoopFixture.h"
#include "testing/ui/Clipboard.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace uitest = zor::platform::ui::testing;

namespace {

// Project1 > first > inner, second > tail.
void AddGrandchildren(FakeApplicationOptions& options)
{
    // Needs the new project to have at least two children already; the results of FakeAppendChild
    // are discarded.
    options.onNewProject = [](IZorStnStorage* storage, IZorStnKey* top) {
        const auto children = FakeChildKeys(top);
        (void)FakeAppendChild(storage, children[0].Get(), u"inner");
        (void)FakeAppendChild(storage, children[1].Get(), u"tail");
    };
}

// Fixture for clipboard commands on a project whose first two children each have a child, with the
// top node expanded before each test acts.
class MainWindowClipboardTest : public ExplorerMainWindowTest {
protected:
    // The grandchildren hook replaces any onNewProject the caller put in options.
    void OpenWith(FakeApplicationOptions options = {})
    {
        AddGrandchildren(options);
        OpenProject(std::move(options));
        app_->control->ExpandNode(Top().Get(), true);
    }
    // Reads the top's children afresh on each call, so after a paste before second, index 1 names
    // the copy.
    CZorPtr<IZorStnKey> Child(size_t index) { return FakeChildKeys(Top().Get())[index]; }
    // The first child of first, read afresh like Child.
    CZorPtr<IZorStnKey> Inner() { return FakeChildKeys(Child(0).Get())[0]; }
    // Selects the key and sends the command with the tree focused, as its
    // key would.
    void TreeCommand(IZorStnKey* key, uint64_t command)
    {
        app_->control->SelectNode(key);
        pui::SetFocus(TreeHwnd());
        Command(command);
    }
};

TEST_F(MainWindowClipboardTest, PasteGoesIntoTheTargetElseBeforeItElseNowhere)
{
    using Rule = std::function<bool(IZorStnKey*, uint64_t, IZorStnKey*)>;
    struct Case {
        const char* name;
        Rule canPlace;
        bool addAccepted;
        std::vector<std::u16string> topAfter;
        std::vector<std::u16string> secondAfter;
        bool pasteEnabled;
    };
    // Each rule accepts a single placement mode value, or none, whatever the node and target.
    const Rule intoOnly = [](IZorStnKey*, uint64_t mode, IZorStnKey*) { return mode == 4; };
    const Rule beforeOnly = [](IZorStnKey*, uint64_t mode, IZorStnKey*) { return mode == 2; };
    const Rule nowhere = [](IZorStnKey*, uint64_t, IZorStnKey*) { return false; };
    const std::vector<std::u16string> unchangedTop{u"first", u"second"};
    const std::vector<std::u16string> unchangedSecond{u"tail"};
    // Trace of "before": the copy of first lands between first and second, so the top reads first,
    // first, second; for "into" it is appended to second after tail.
    const std::vector<Case> cases = {
        {"into", intoOnly, true, unchangedTop, {u"tail", u"first"}, true},
        {"before", beforeOnly, true, {u"first", u"first", u"second"}, unchangedSecond, false},
        {"neither", nowhere, true, unchangedTop, unchangedSecond, false},
        {"add check refuses", intoOnly, false, unchangedTop, unchangedSecond, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeApplicationOptions options;
        options.canPlace = c.canPlace;
        // Every node offered to onNodeAdded gets this case's answer; false refuses the whole
        // paste.
        options.onNodeAdded = [accept = c.addAccepted](IZorStnKey*) { return accept; };
        OpenWith(std::move(options));
        // first, with its child inner, goes onto second.
        TreeCommand(Child(0).Get(), ZorUiExpCmdCopy);
        app_->control->SelectNode(Child(1).Get());
        // Counted after the copy, so only the state query and the paste are measured.
        const uint64_t keys = KeyCount();
        EXPECT_EQ(Enabled(ZorUiExpCmdPaste), c.pasteEnabled) << "the state asks into only";
        EXPECT_EQ(KeyCount(), keys) << "the trial read left the storage again";
        TreeCommand(Child(1).Get(), ZorUiExpCmdPaste);

        EXPECT_EQ(FakeChildLabels(Top().Get()), c.topAfter);
        const auto second = FakeChildKeys(Top().Get()).back();
        EXPECT_EQ(FakeChildLabels(second.Get()), c.secondAfter);
        // True only for "into" and "before"; each adds two keys, the copy of first and the copy of
        // its child inner.
        const bool pasted = c.topAfter != unchangedTop || c.secondAfter != unchangedSecond;
        EXPECT_EQ(KeyCount(), keys + (pasted ? 2 : 0)) << "a refused paste leaves no key behind";
        if (pasted) {
            // Three top children means the copy went before second and is now Child(1); otherwise
            // it is second's last child.
            const auto copy = c.topAfter.size() == 3 ? Child(1) : FakeChildKeys(second.Get()).back();
            EXPECT_NE(copy->GetId(), Child(0)->GetId());
            EXPECT_EQ(FakeChildLabels(copy.Get()), (std::vector<std::u16string>{u"inner"}));
            EXPECT_EQ(Log().addedNodes.size(), 2u) << "every pasted node was offered";
        }
        // Each case closes its project so the next opens a fresh one.
        Close();
    }
}

TEST_F(MainWindowClipboardTest, PasteStateIsOffWithTextOnlyAndTheHeldKeyGoesWithIt)
{
    OpenWith();
    TreeCommand(Child(0).Get(), ZorUiExpCmdCopy);
    app_->control->SelectNode(Child(1).Get());
    EXPECT_TRUE(Enabled(ZorUiExpCmdPaste));
    EXPECT_TRUE(Enabled(ZorUiExpCmdPasteLink));

    uitest::AnotherProgramCopiesText(u"some text");
    // Lets the window handle the clipboard change before the command states are read.
    uitest::RunUntilIdle();
    const uint64_t keys = KeyCount();
    EXPECT_FALSE(Enabled(ZorUiExpCmdPaste));
    // Asking the Paste state added no keys.
    EXPECT_EQ(KeyCount(), keys);
    EXPECT_FALSE(Enabled(ZorUiExpCmdPasteLink)) << "the program no longer owns the clipboard";
    TreeCommand(Child(1).Get(), ZorUiExpCmdPaste);
    // Sent without selecting or focusing again, so it runs on second as still selected.
    Command(ZorUiExpCmdPasteLink);
    EXPECT_EQ(FakeChildLabels(Child(1).Get()), (std::vector<std::u16string>{u"tail"}));
    EXPECT_EQ(KeyCount(), keys);
}

TEST_F(MainWindowClipboardTest, PasteLinkIsRefusedInsideTheCopiedSubtreeAndWorksFromTheMenu)
{
    OpenWith();
    const auto first = Child(0);
    TreeCommand(first.Get(), ZorUiExpCmdCopy);
    app_->control->ExpandNode(first.Get(), true);
    app_->control->SelectNode(Inner().Get());
    EXPECT_FALSE(Enabled(ZorUiExpCmdPasteLink)) << "inside the subtree it points to";
    app_->control->SelectNode(first.Get());
    EXPECT_TRUE(Enabled(ZorUiExpCmdPasteLink)) << "on the node itself the rules decide";

    // From the Edit menu while a property page has the focus.
    app_->control->SelectNode(Child(1).Get());
    // The property page, not the tree, has the focus, so the menu path is checked without tree
    // focus.
    Control(ZorUiExpPropertiesId)->SetFocus();
    // Picks Paste Link from the opened popup only if it is enabled, else returns 0 and no command
    // runs; the label check below therefore shows both that it was enabled and that it ran.
    pui::SetMenuHook([](pui::HMENU, const std::vector<pui::MenuItemView>& items) -> pui::UINT {
        for (const auto& item : items)
            if (item.id == ZorUiExpCmdPasteLink)
                return item.enabled ? item.id : 0;
        return 0;
    });
    uitest::OpenMenuBarPopup(Hwnd(), 1);
    uitest::RunUntilIdle();
    EXPECT_EQ(FakeChildLabels(Child(1).Get()), (std::vector<std::u16string>{u"tail", u"link"}));
    const auto link = FakeNodeOf(FakeChildKeys(Child(1).Get()).back().Get());
    // The link's node holds first's key itself.
    EXPECT_EQ(link->HeldKey(), first.Get());
    Command(ZorUiExpCmdUndo);
    EXPECT_EQ(FakeChildLabels(Child(1).Get()), (std::vector<std::u16string>{u"tail"}));
}

TEST_F(MainWindowClipboardTest, APastedRowShowsItsLabelBelowTheFoldersLastChild)
{
    OpenWith();
    const auto second = Child(1);
    app_->control->ExpandNode(second.Get(), true);
    TreeCommand(Child(0).Get(), ZorUiExpCmdCopy);
    const pui::RECT tail = RowRect(FakeChildKeys(second.Get())[0].Get());
    const int height = tail.bottom - tail.top;
    // One row high directly under tail's row and two row heights wider to its right, to catch a
    // longer label; with tail from 40 to 56, height is 16 and this spans 56 to 72.
    const pui::RECT below{tail.left, tail.bottom, tail.right + 2 * height, tail.bottom + height};
    EXPECT_EQ(uitest::Snapshot(TreeHwnd()).CountDark(below), 0) << "nothing below the last row yet";

    TreeCommand(second.Get(), ZorUiExpCmdPaste);
    const uitest::Snapshot after(TreeHwnd());
    after.Save("explorer-pasted-row");
    EXPECT_GT(after.CountDark(below), 0) << "the pasted row's label";
    // The pasted row starts exactly where tail's row ended.
    EXPECT_EQ(RowRect(FakeChildKeys(second.Get()).back().Get()).top, tail.bottom);
}

// Empties the system clipboard when each test ends, so copied data can't reach the next test.
class MainWindowClipboardKeysTest : public MainWindowLoopTest {
protected:
    ~MainWindowClipboardKeysTest() override { uitest::EmptyTheClipboard(); }
};

// Asks the main window for its tree control and returns its handle, or null if the control has no
// window-frame interface.
pui::HWND TreeHandle()
{
    CZorPtr<IZorUiFrame> tree;
    ZorUiGetMainWindow()->GetControl(ZorUiExpTreeId, tree);
    auto frame = CZorPtr<IZorUiWinFrame>::Query(tree);
    return frame ? frame->GetHwnd() : nullptr;
}

// Each step runs on a later idle turn of the loop, after the keys typed by the previous one have
// been handled.
TEST_F(MainWindowClipboardKeysTest, CtrlCThenCtrlVAppendsACopyThatUndoAndRedoTakeAndBringBack)
{
    // Set on the fixture's options before Send creates the project in the first step.
    AddGrandchildren(app_->options);
    const auto secondLabels = [this] { return FakeChildLabels(FakeChildKeys(Top().Get())[1].Get()); };
    auto Type = [](char key) { uitest::PressKey(MainHandle(), key, uitest::kControlKey); };
    uint64_t innerId = 0, pastedId = 0;
    std::vector<std::vector<std::u16string>> seen;
    uitest::WhenIdle([&] {
        Send(ZorUiExpCmdNew);
        const auto first = FakeChildKeys(Top().Get())[0];
        app_->control->ExpandNode(Top().Get(), true);
        app_->control->ExpandNode(first.Get(), true);
        const auto inner = FakeChildKeys(first.Get())[0];
        innerId = inner->GetId();
        app_->control->SelectNode(inner.Get());
        // The tree gets the focus so Ctrl+C copies its selected node.
        pui::SetFocus(TreeHandle());
        Type('C');
    });
    uitest::WhenIdle([&] {
        app_->control->SelectNode(FakeChildKeys(Top().Get())[1].Get());
        Type('V');
    });
    uitest::WhenIdle([&] {
        seen.push_back(secondLabels());
        pastedId = FakeChildKeys(FakeChildKeys(Top().Get())[1].Get()).back()->GetId();
        // Ctrl+Z undoes the paste; the next step sends Ctrl+Y to redo it.
        Type('Z');
    });
    uitest::WhenIdle([&] {
        seen.push_back(secondLabels());
        Type('Y');
    });
    uitest::WhenIdle([&] {
        seen.push_back(secondLabels());
        EXPECT_EQ(FakeChildKeys(FakeChildKeys(Top().Get())[1].Get()).back()->GetId(), pastedId)
            << "redo brings back the same key";
        // No at the save-changes prompt lets the window close without saving, ending the loop.
        answer_ = pui::IDNO;
        CloseBox();
    });
    EXPECT_EQ(Run(), 0);
    const std::vector<std::u16string> pasted{u"tail", u"inner"}, before{u"tail"};
    // Labels of second after paste, after undo and after redo.
    EXPECT_EQ(seen, (std::vector<std::vector<std::u16string>>{pasted, before, pasted}));
    EXPECT_NE(pastedId, innerId) << "the copy has keys of its own";
}

} // namespace
