// A prices source node edited in the explorer: the choice clicked on its tab
// shows on "Source Code" at once and is committed as one undoable
// replacement when another node is selected.
#include "desktop/Nodes/Special/Kinds/PriceTimeSeriesTab.h"
#include "desktop/Nodes/Special/SpecialClassFactory.h"
#include "desktop/Nodes/Special/SpecialNode.h"
#include "desktop/Nodes/TreeViewNode/NodeId.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Serialization/ClassLoader.h"
#include "desktop/tests/SpecialBags.h"
#include "explorer/MainWindow/CommandIds.h"
#include "explorer/Project/ProjectControl/ProjectControl.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "explorer/TreeView/TreeControl/TreeControlInsert.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TabControl.h"
#include "testing/Strings.h"
#include "testing/explorer/MainWindowFixture.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"

#include <gtest/gtest.h>

#include <string>

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

using qmde_test::kFedLine;
using qmde_test::kYahooLine;
// The kind's tab and "Source Code", in the order the property gives them.
constexpr uint64_t kKindPanel = ZorUiExpPropertiesId + 1;
// kSourceEdit is the control id of the edit on the "Source Code" panel that SourceCodeShown reads;
// the pane's text is checked there rather than on the node, so a choice not yet committed can
// still be seen.
constexpr uint64_t kSourcePanel = ZorUiExpPropertiesId + 2;
constexpr uint64_t kSourceEdit = 65000;

// The fixture keeps the prices key and the node first stored on it, so tests can tell a commit
// from a mere display by comparing the key's object pointer with the original.
class SpecialPricesExplorerTest : public ExplorerMainWindowTest {
protected:
    // A project of the fake's own "first" and "second" and, last, a prices
    // node made as its insert command makes it.
    void OpenWithPricesNode()
    {
        FakeApplicationOptions options;
        options.setUp = [this] { QmdeAddSpecialResources(instance_); };
        // Registers a class loader for CQmdeNodeSpecial under kQmdeNodeSpecialLoaderId, so the
        // project can load special nodes of that class.
        options.classLoaders.emplace_back(
            kQmdeNodeSpecialLoaderId, CZorPtr<IZorClassLoader>(ZorNew<CZorClassLoader<CQmdeNodeSpecial>>().Get()));
        // Runs when the new project is built, with its storage and top key; the ASSERTs in here
        // return from this lambda only, not from the test.
        options.onNewProject = [this](IZorStnStorage* storage, IZorStnKey* top) {
            ASSERT_FALSE(storage->NewKey(pricesKey_));
            // original_ is kept so later checks can show whether the stored object was replaced
            // (new pointer) or left alone (same pointer).
            original_ = ZorNew<CQmdeNodeSpecial>(nullptr, nullptr, kQmdeSpecialKindPriceTimeSeries, nullptr);
            // The node is stored through its IZorUiExpTreeNode interface; Original() casts the
            // same way, so the two pointers compare equal.
            ASSERT_FALSE(pricesKey_->SetObject(static_cast<IZorUiExpTreeNode*>(original_.Get())));
            top_.Assign(top);
            // Inserting after the top's last child puts the prices node after the project's
            // existing children, making it the last one.
            ASSERT_TRUE(XZorUiExpTreeControlInsert::Insert(pricesKey_.Get(), top,
                                                          XZorUiExpTreeControl::GetLastChild(top).Get(), nullptr));
        };
        OpenProject(std::move(options));
        ASSERT_TRUE(app_->control);
        Select(pricesKey_.Get());
    }
    // Selects the node's row; the tree's selection events commit the pane's
    // edits first and then show the node, as after a click on the row.
    void Select(IZorStnKey* key)
    {
        app_->control->SelectNode(key);
        // Draining the queue lets the posted selection events run, so any commit and the new
        // node's display are done when Select returns.
        uitest::RunUntilIdle();
    }

    static pui::HWND Handle(const CZorPtr<IZorUiFrame>& frame)
    {
        // Yields null when the frame is absent or has no window, so ASSERT_TRUE on the handle
        // catches a missing control.
        const auto win = CZorPtr<IZorUiWinFrame>::Query(frame);
        return win ? win->GetHwnd() : nullptr;
    }
    std::u16string SourceCodeShown()
    {
        const auto edit = CZorPtr<IZorUiEditControl>::Query(PanelControl(kSourcePanel, kSourceEdit));
        // EXPECT rather than ASSERT because the helper must return a value; with no edit, the
        // returned text comes from a null string.
        EXPECT_TRUE(edit);
        CZorPtr<IZorString> text;
        if (edit)
            edit->GetText(text);
        return ZorTestText(text);
    }
    CZorPtr<IZorBase> Stored()
    {
        CZorPtr<IZorBase> object;
        EXPECT_FALSE(pricesKey_->GetObject(object));
        return object;
    }
    // Answers 0 when the node is not special, has no settings, or holds no choice, so a broken
    // node never matches the 1 or 2 the test expects.
    static uint64_t StoredChoice(const CZorPtr<IZorBase>& node)
    {
        CZorPtr<IZorCompatibleParams> settings;
        if (const auto special = CZorPtr<IQmdeNodeSpecial>::Query(node))
            special->GetSettings(settings);
        uint64_t choice = 0;
        if (!settings || !settings->GetUnsigned(kQmdeSpecialPricesChoice, &choice))
            return 0;
        return choice;
    }
    static CZorPtr<IZorBlockInteger> NodeId(const CZorPtr<IZorBase>& node)
    {
        CZorPtr<IZorBlockInteger> id;
        if (const auto withId = CZorPtr<IQmdeNodeId>::Query(node))
            withId->GetNodeId(id);
        return id;
    }

    CZorPtr<IZorBase> Original() const
    {
        return CZorPtr<IZorBase>(static_cast<IZorUiExpTreeNode*>(original_.Get()));
    }

    CZorPtr<IZorStnKey> top_;
    CZorPtr<IZorStnKey> pricesKey_;
    CZorPtr<CQmdeNodeSpecial> original_;
};

TEST_F(SpecialPricesExplorerTest, AClickedChoiceShowsAtOnceAndCommitsAsOneUndoableReplacement)
{
    OpenWithPricesNode();
    EXPECT_EQ(StoredChoice(Stored()), 1u) << "the insert command's node stores the default choice";
    // Control 301 on the kind's panel is clicked as the choice the test names fed; its window must
    // exist before the click.
    const pui::HWND fed = Handle(PanelControl(kKindPanel, 301));
    ASSERT_TRUE(fed) << "the prices tab is shown first";

    uitest::Click(fed, pui::POINT{5, 5});
    uitest::RunUntilIdle();
    // Tab 1 is "Source Code", the second of the panels that the constants list in order.
    ClickTab(1);
    const std::u16string shown = SourceCodeShown();
    EXPECT_NE(shown.find(kFedLine), std::u16string::npos);
    EXPECT_EQ(shown.find(kYahooLine), std::u16string::npos);
    // The same pointer on the key shows the click changed only the pane, not the stored node.
    EXPECT_EQ(Stored().Get(), Original().Get())
        << "nothing is applied by looking";
    EXPECT_FALSE(Enabled(ZorUiExpCmdUndo));

    // The first child of the top is another node; selecting it moves the selection off the prices
    // node, which commits the pane's edit.
    const auto children = FakeChildKeys(top_.Get());
    ASSERT_FALSE(children.empty());
    Select(children.front().Get());

    const CZorPtr<IZorBase> replacement = Stored();
    EXPECT_NE(replacement.Get(), Original().Get());
    EXPECT_EQ(StoredChoice(replacement), 2u);
    // The replacement carries the original's node id (Compare gives 0), so links by id still reach
    // it.
    EXPECT_EQ(ZorComparable::Compare(NodeId(replacement).Get(), NodeId(Original()).Get()), 0);
    CZorPtr<IZorString> label;
    ZorUiExpNodeOf(pricesKey_.Get())->GetText(label);
    EXPECT_EQ(ZorTestText(label), u"StockPriceTimeSeries");

    // Ctrl+Z as the message loop's accelerator table turns it into a command.
    Command(ZorUiExpCmdUndo);
    // Undo puts back the very original object, not an equal copy, with its default choice 1.
    EXPECT_EQ(Stored().Get(), Original().Get());
    EXPECT_EQ(StoredChoice(Stored()), 1u);
    EXPECT_FALSE(Enabled(ZorUiExpCmdUndo)) << "the edit was one step";
}

} // namespace
