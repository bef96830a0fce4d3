// The project tree's events as a user causes them: renaming in place, the
// context menu, selection changes that commit the properties pane, and rows
// built as their parents expand.
#include "explorer/MainWindow/CommandIds.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Keyboard.h"
#include "testing/explorer/MainWindowFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

class MainWindowTreeEventsTest : public ExplorerMainWindowTest {
protected:
    // Project1 > first > inner, second; the pane of the last shown node is
    // property_.
    FakeApplicationOptions Options()
    {
        FakeApplicationOptions options;
        // Each new project gets a node named inner under its first child. makeProperty replaces
        // property_ each time a page is built, so property_ holds the pane made last.
        options.onNewProject = [](IZorStnStorage* storage, IZorStnKey* top) {
            (void)FakeAppendChild(storage, FakeChildKeys(top)[0].Get(), u"inner");
        };
        options.makeProperty = [this](CZorPtr<IZorUiExpProperty>& out) {
            property_ = ZorNew<CFakeProperty>(0);
            out = property_;
        };
        return options;
    }
    ~MainWindowTreeEventsTest() override { property_ = nullptr; }

    // A new project with the top node's children shown.
    void OpenExpanded(FakeApplicationOptions options)
    {
        OpenProject(std::move(options));
        // Expanding the top node builds the rows for first and second so that they can be clicked.
        app_->control->ExpandNode(Top().Get(), true);
    }
    CZorPtr<IZorStnKey> Child(size_t index) { return FakeChildKeys(Top().Get())[index]; }
    void Key(int virtualKey)
    {
        // Each key goes to the tree window and is fully handled before the next key is sent.
        uitest::PressKey(TreeHwnd(), virtualKey);
        uitest::RunUntilIdle();
    }

    CZorPtr<CFakeProperty> property_;
};

TEST_F(MainWindowTreeEventsTest, F2EditsTheLabelAndEnterOrEscapeReachRenameThenNodeChanged)
{
    OpenExpanded(Options());
    const auto first = Child(0);
    app_->control->SelectNode(first.Get());
    pui::SetFocus(TreeHwnd());
    Key(113);
    uitest::TypeText(TreeHwnd(), u"Renamed");
    // Enter reports one rename with the typed text, followed by a change for the same node.
    Key(pui::VK_RETURN);
    EXPECT_EQ(Log().renames, (std::vector<std::u16string>{u"Renamed"}));
    EXPECT_EQ(Log().changedNodes, (std::vector<uint64_t>{first->GetId()}));

    pui::SetFocus(TreeHwnd());
    Key(113);
    // Escape also reports a rename, with a null label logged as <null>, followed by another change
    // for the node.
    Key(pui::VK_ESCAPE);
    EXPECT_EQ(Log().renames, (std::vector<std::u16string>{u"Renamed", u"<null>"})) << "a cancel renames with null";
    EXPECT_EQ(Log().changedNodes, (std::vector<uint64_t>{first->GetId(), first->GetId()}));
}

TEST_F(MainWindowTreeEventsTest, F2OnANodeThatMayNotBeRenamedOpensNoEditor)
{
    FakeApplicationOptions options = Options();
    // With renaming forbidden the key opens no editor, so the typed text and Enter stay with the
    // tree.
    options.canRename = false;
    OpenExpanded(std::move(options));
    app_->control->SelectNode(Child(0).Get());
    pui::SetFocus(TreeHwnd());
    Key(113);
    uitest::TypeText(TreeHwnd(), u"X");
    Key(pui::VK_RETURN);
    EXPECT_TRUE(Log().renames.empty());
    EXPECT_TRUE(Log().changedNodes.empty());
    EXPECT_TRUE(Control(ZorUiExpTreeId)->HasFocus()) << "no editor took the keys";
}

TEST_F(MainWindowTreeEventsTest, ContextMenuCommitsFirstAndItsDeleteIsOneUndoableCommand)
{
    for (bool refuse : {false, true}) {
        SCOPED_TRACE(refuse ? "commit refused" : "commit accepted");
        FakeApplicationOptions options = Options();
        options.contextMenu = true;
        OpenExpanded(std::move(options));
        ASSERT_TRUE(property_);
        property_->pendingLabel = u"edited";
        property_->refuseApply = refuse;
        const CZorPtr<CFakeProperty> topPane = property_;
        int appliedBeforeMenu = -1;
        std::vector<pui::UINT> offered;
        // The hook records how many applies had been asked when the menu opened and lists the
        // offered ids in order. It then answers with Delete, so the right-clicked second node is
        // removed whether or not the commit went through.
        pui::SetMenuHook([&](pui::HMENU, const std::vector<pui::MenuItemView>& items) -> pui::UINT {
            appliedBeforeMenu = topPane->applyAsked;
            for (const auto& item : items)
                offered.push_back(item.id);
            return ZorUiExpCmdDelete;
        });
        uitest::Click(TreeHwnd(), RowCentre(Child(1).Get()), uitest::Button::Right);
        uitest::RunUntilIdle();
        EXPECT_GE(appliedBeforeMenu, 1) << "the menu opens after the commit, refused or not";
        EXPECT_EQ(offered, (std::vector<pui::UINT>{ZorUiExpCmdCut, ZorUiExpCmdCopy, ZorUiExpCmdPaste,
                                                   ZorUiExpCmdPasteLink, ZorUiExpCmdDelete, ZorUiExpCmdRename}));
        EXPECT_EQ(FakeChildLabels(Top().Get()), (std::vector<std::u16string>{u"first"}));
        // The pending label reaches the top node only when the apply is accepted.
        EXPECT_EQ(FakeNodeOf(Top().Get())->Label(), refuse ? u"Project1" : u"edited");

        // Nothing left to commit, so Undo takes back the delete.
        topPane->refuseApply = false;
        topPane->pendingLabel.clear();
        Command(ZorUiExpCmdUndo);
        EXPECT_EQ(FakeChildLabels(Top().Get()), (std::vector<std::u16string>{u"first", u"second"}));
        // An empty hook removes it before the next pass.
        pui::SetMenuHook({});
        Close();
    }
}

TEST_F(MainWindowTreeEventsTest, RefusedApplyKeepsTheSelectionAndThePage)
{
    OpenExpanded(Options());
    const CZorPtr<CFakeProperty> topPane = property_;
    topPane->pendingLabel = u"invalid";
    topPane->refuseApply = true;
    // With the apply refused, the click is undone: the selection and the shown node stay on the
    // top, and no page is built for second.
    uitest::Click(TreeHwnd(), RowCentre(Child(1).Get()));
    uitest::RunUntilIdle();
    CZorPtr<IZorStnKey> selected, shown;
    app_->control->GetSelectedKey(selected);
    app_->control->GetShownKey(shown);
    EXPECT_EQ(selected.Get(), Top().Get());
    EXPECT_EQ(shown.Get(), Top().Get());
    EXPECT_EQ(property_.Get(), topPane.Get()) << "no other page was built";

    topPane->refuseApply = false;
    // Once the pane applies, the same click moves both the selection and the page to second.
    uitest::Click(TreeHwnd(), RowCentre(Child(1).Get()));
    uitest::RunUntilIdle();
    app_->control->GetShownKey(shown);
    EXPECT_EQ(shown.Get(), Child(1).Get()) << "a valid page lets the selection go";
}

TEST_F(MainWindowTreeEventsTest, RowsFollowTheStoredOrderEachTimeAParentExpands)
{
    OpenExpanded(Options());
    const auto first = Child(0);
    const auto second = Child(1);
    // CanExpand answers true for second even though it has no children; expanding it adds no rows.
    EXPECT_TRUE(Main().CanExpand(ZorUiExpTreeId, Main().RowOf(second.Get()).Get(), true));
    EXPECT_EQ(VisibleLabels(), (std::vector<std::u16string>{u"Project1", u"first", u"second"}))
        << "a node without children adds no row";

    app_->control->ExpandNode(first.Get(), true);
    app_->control->ExpandNode(first.Get(), false);
    // While first is collapsed a node goes in before inner.
    CZorPtr<IZorStnKey> added;
    // NewKey returns a zero code on success, hence ASSERT_FALSE.
    ASSERT_FALSE(app_->storage->NewKey(added));
    (void)added->SetObject(static_cast<IZorUiExpTreeNode*>(ZorNew<CFakeNode>(u"added").Get()));
    // The new node gets no previous sibling and inner as its next sibling, which places it at the
    // front of first's children.
    ASSERT_TRUE(app_->control->InsertNode(added.Get(), first.Get(), nullptr, FakeChildKeys(first.Get())[0].Get()));
    app_->control->ExpandNode(first.Get(), true);
    EXPECT_EQ(VisibleLabels(),
              (std::vector<std::u16string>{u"Project1", u"first", u"added", u"inner", u"second"}));
}

TEST_F(MainWindowTreeEventsTest, ContextPasteIsOnlyTheMenusPaste)
{
    OpenExpanded(Options());
    Main().Copy(Child(1).Get());
    const auto row = Main().RowOf(Top().Get());
    // Through the context path PasteKey returns false and pastes nothing. The menu's Paste then
    // appends a copy of second after the existing children.
    EXPECT_FALSE(Main().OnContextCommand(ZorUiExpTreeId, row.Get(), ZorUiExpCmdPasteKey))
        << "the key's command goes to the tree rules, which leave it";
    EXPECT_EQ(FakeChildLabels(Top().Get()).size(), 2u);
    EXPECT_TRUE(Main().OnContextCommand(ZorUiExpTreeId, row.Get(), ZorUiExpCmdPaste));
    EXPECT_EQ(FakeChildLabels(Top().Get()), (std::vector<std::u16string>{u"first", u"second", u"second"}));
}

} // namespace
