// The broker and instruction nodes driven through the explorer main window
// over the fake application: typing into their tabs, committing by selecting
// another node, undoing, and the "Done ..." button's command.
#include "core/common/Object/Comparable.h"
#include "desktop/Nodes/Broker/BrokerProperty.h"
#include "desktop/Nodes/Instruction/ManualInstructionProperty.h"
#include "desktop/tests/NodeRecords.h"
#include "desktop/tests/PropertiesTabs.h"
#include "desktop/tests/TradingNodes.h"

#include "explorer/MainWindow/CommandIds.h"
#include "explorer/Project/ProjectControl/ProjectControl.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "explorer/TreeView/TreeControl/TreeControlInsert.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/WindowPlacement.h"
#include "testing/explorer/MainWindowFixture.h"
#include "testing/TraceCapture.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

using namespace qmde_test;
namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

// Pairs a node class's id with a loader for it, so the fake application can rebuild that node type
// from storage.
template <class T>
std::pair<uint64_t, CZorPtr<IZorClassLoader>> LoaderOf()
{
    return {T::kClassId, CZorPtr<IZorClassLoader>(ZorNew<CZorClassLoader<T>>().Get())};
}

class BrokerInstructionExplorerTest : public ExplorerMainWindowTest {
protected:
    // A new project whose top node holds a broker (maximum cost 0.1, the
    // default costs) and an instruction to buy 120 IBM.
    void OpenTradingProject()
    {
        // setUp registers the dialog and node resources these nodes need before the project opens.
        FakeApplicationOptions options;
        options.setUp = [] {
            const pui::HINSTANCE instance = pui::GetModuleHandleW(nullptr);
            CQmdeBrokerInterfaceCallback::AddResources(instance);
            CQmdeStdBrokerParamsCallback::AddResources(instance);
            CQmdeNodeManualInstructionCallback::AddResources(instance);
            CQmdeNodeBroker::AddResources(instance);
            CQmdeNodeManualInstruction::AddResources(instance);
        };
        options.classLoaders = {LoaderOf<CQmdeNodeBroker>(), LoaderOf<CQmdeStdBrokerParams>(),
                                LoaderOf<CQmdeNodeManualInstruction>(), LoaderOf<CQmrtPortInstruction>()};
        // The broker is hung first and the instruction after it, so the instruction becomes the
        // top node's last child.
        options.onNewProject = [this](IZorStnStorage* storage, IZorStnKey* top) {
            broker_ = Hang(storage, top, static_cast<IZorUiExpTreeNode*>(Broker().Get()));
            instruction_ = Hang(storage, top,
                                static_cast<IZorUiExpTreeNode*>(InstructionNode(Instruction(u"IBM", 1, 120)).Get()));
        };
        OpenProject(std::move(options));
        CZorPtr<IZorStnKey> top;
        app_->control->GetShownKey(top);
        ASSERT_TRUE(top);
        // Expanding the top node and running to idle makes the child rows exist before tests
        // select them.
        app_->control->ExpandNode(top.Get(), true);
        uitest::RunUntilIdle();
        // Both keys are set only by onNewProject, so these asserts confirm that the hook ran.
        ASSERT_TRUE(broker_);
        ASSERT_TRUE(instruction_);
    }
    ~BrokerInstructionExplorerTest() override
    {
        broker_.Reset();
        instruction_.Reset();
    }

    static CZorPtr<IZorStnKey> Hang(IZorStnStorage* storage, IZorStnKey* top, IZorUiExpTreeNode* node)
    {
        CZorPtr<IZorStnKey> key;
        // Each step only records a failure, so the key is returned even when a step failed.
        EXPECT_FALSE(storage->NewKey(key));
        EXPECT_FALSE(key->SetObject(node));
        EXPECT_TRUE(
            XZorUiExpTreeControlInsert::Insert(key.Get(), top, XZorUiExpTreeControl::GetLastChild(top).Get(), nullptr));
        return key;
    }

    // Selects the node's row; the tree's selection events commit the pane's
    // edits first and then show the node, as after a click on the row.
    void Select(IZorStnKey* key)
    {
        // The row is shown only after the idle work runs; the check below fails the test if
        // another node stays shown.
        app_->control->SelectNode(key);
        uitest::RunUntilIdle();
        CZorPtr<IZorStnKey> shown;
        app_->control->GetShownKey(shown);
        ASSERT_TRUE(shown && shown->GetId() == key->GetId()) << "not shown";
    }
    CZorPtr<IZorBase> NodeIn(IZorStnKey* key)
    {
        CZorPtr<IZorBase> node;
        EXPECT_FALSE(key->GetObject(node));
        return node;
    }
    // Replaces the edit's text by typing, as the user does.
    void Type(uint64_t panelId, uint64_t editId, std::u16string_view text)
    {
        const auto edit = PanelControl(panelId, editId);
        ASSERT_TRUE(edit) << editId;
        edit->SetFocus();
        const pui::HWND hwnd = CZorPtr<IZorUiWinFrame>::Query(edit)->GetHwnd();
        // Selecting the whole text first makes the typed text replace it rather than being
        // inserted into it.
        pui::SendMessageW(hwnd, pui::EM_SETSEL, 0, -1);
        uitest::TypeText(hwnd, text);
        uitest::RunUntilIdle();
    }
    // What Ctrl+Z sends; the accelerator table is translated only by the
    // program's own message loop, which the fixture does not run.
    void Undo()
    {
        // Focus is moved to the tree before the undo command is sent.
        Control(ZorUiExpTreeId)->SetFocus();
        Command(ZorUiExpCmdUndo);
    }

    CZorPtr<IZorStnKey> broker_;
    CZorPtr<IZorStnKey> instruction_;
};

// The interface tab's panel (the strip is 102, its first page 103).
constexpr uint64_t kInterfacePage = ZorUiExpPropertiesId + 1;
constexpr uint64_t kCostsPage = ZorUiExpPropertiesId + 2;

} // namespace

TEST_F(BrokerInstructionExplorerTest, TypedMaximumCostIsCommittedOnLeavingTheNodeAndUndone)
{
    struct Row {
        const char16_t* typed;
        bool replaced;
        double committed;
    };
    // Every row opens a fresh project and closes it at the end. 0.05 replaces the node and commits
    // 0.05; "abc" replaces it but commits 0.1; leaving the edit untouched keeps the same node.
    for (const Row& row : {Row{u"0.05", true, 0.05}, Row{u"abc", true, 0.1}, Row{nullptr, false, 0.1}}) {
        SCOPED_TRACE(row.typed ? "typed" : "untouched");
        OpenTradingProject();
        Select(broker_.Get());
        const auto old = NodeIn(broker_.Get());
        ASSERT_TRUE(PanelControl(kInterfacePage, kQmdeBrokerMaximumCostEdit));
        if (row.typed)
            Type(kInterfacePage, kQmdeBrokerMaximumCostEdit, row.typed);
        // A cost that reads as 0 is traced where the new node replaces it.
        ZorTraceCapture traces;
        Select(instruction_.Get());
        // Only the "abc" row is expected to trace, since it is the row that is replaced and whose
        // committed cost is 0.1.
        EXPECT_EQ(traces.Count() != 0, row.replaced && row.committed == 0.1);

        const auto now = NodeIn(broker_.Get());
        const auto broker = CZorPtr<IQmdeNodeBroker>::Query(now);
        ASSERT_TRUE(broker);
        EXPECT_EQ(!ZorComparable::IsSame(now.Get(), old.Get()), row.replaced);
        EXPECT_EQ(broker->GetMaximumCost(), row.committed);
        // The replacing node keeps the old node's id and the label "Broker", and the base and
        // per-share costs stay as they were.
        EXPECT_EQ(IdOf(CZorPtr<IZorUiExpTreeNode>::Query(now).Get()),
                  IdOf(CZorPtr<IZorUiExpTreeNode>::Query(old).Get()));
        EXPECT_EQ(LabelOf(CZorPtr<IZorUiExpTreeNode>::Query(now).Get()), u"Broker");
        const auto params = StdParamsOf(broker.Get());
        EXPECT_EQ(params->GetBaseCost(), 4.0);
        EXPECT_EQ(params->GetPerShareCost(), 0.001);
        // Undo is offered only when a new node was committed, and undoing puts the same old object
        // back.
        EXPECT_EQ(Enabled(ZorUiExpCmdUndo), row.replaced);
        if (row.replaced) {
            Undo();
            EXPECT_TRUE(ZorComparable::IsSame(NodeIn(broker_.Get()).Get(), old.Get()));
        }
        Close();
    }
}

TEST_F(BrokerInstructionExplorerTest, LettersTypedAsBaseCostCommitZero)
{
    OpenTradingProject();
    Select(broker_.Get());
    // Tab 1 holds the costs page, where the base-cost edit lives.
    ClickTab(1);
    ASSERT_TRUE(PanelControl(kCostsPage, kQmdeBrokerBaseCostEdit));
    Type(kCostsPage, kQmdeBrokerBaseCostEdit, u"abc");
    Select(instruction_.Get());
    const auto broker = CZorPtr<IQmdeNodeBroker>::Query(NodeIn(broker_.Get()));
    const auto params = StdParamsOf(broker.Get());
    // Letters commit a base cost of 0, while the per-share and maximum costs keep their values.
    EXPECT_EQ(params->GetBaseCost(), 0.0);
    EXPECT_EQ(params->GetPerShareCost(), 0.001);
    EXPECT_EQ(broker->GetMaximumCost(), 0.1);
    // The pane opens on "Interface" again.
    Select(broker_.Get());
    // Reselecting the broker opens its pane on the interface page again, checked through that
    // page's visibility.
    EXPECT_TRUE(pui::IsWindowVisible(CZorPtr<IZorUiWinFrame>::Query(Control(kInterfacePage))->GetHwnd()));
}

TEST_F(BrokerInstructionExplorerTest, TypedAmountAndProceedsAreCommittedAndTheLabelFollows)
{
    struct Row {
        uint64_t edit;
        const char16_t* typed;
        uint64_t shares;
        double proceeds;
        const char16_t* label;
    };
    // Negative or non-numeric amounts commit 0 shares. Typed proceeds are committed to two
    // decimals, for example 12.3456 becomes 12.35. Non-numeric proceeds leave -1234.5, the value
    // the rows expect when proceeds were not typed validly. The label follows the committed
    // shares.
    for (const Row& row : {Row{kQmdeInstructionAmountEdit, u"-5", 0, -1234.5, u"IBM + 0"},
                           Row{kQmdeInstructionAmountEdit, u"abc", 0, -1234.5, u"IBM + 0"},
                           Row{kQmdeInstructionProceedsEdit, u"12.3456", 120, 12.35, u"IBM + 120"},
                           Row{kQmdeInstructionProceedsEdit, u"-12.3456", 120, -12.35, u"IBM + 120"},
                           Row{kQmdeInstructionProceedsEdit, u"abc", 120, -1234.5, u"IBM + 120"}}) {
        SCOPED_TRACE(testing::Message() << row.edit << " " << row.shares << " " << row.proceeds);
        OpenTradingProject();
        Select(instruction_.Get());
        Type(ZorUiExpPropertiesId, row.edit, row.typed);
        Select(broker_.Get());
        const auto node = CZorPtr<IQmdeNodeManualInstruction>::Query(NodeIn(instruction_.Get()));
        ASSERT_TRUE(node);
        CZorPtr<IQmrtPortInstruction> instruction;
        node->GetInstruction(instruction);
        EXPECT_EQ(instruction->GetShares(), row.shares);
        EXPECT_EQ(instruction->GetProceeds(), row.proceeds);
        EXPECT_EQ(LabelOf(CZorPtr<IZorUiExpTreeNode>::Query(node).Get()), row.label);
        Close();
    }
}

TEST_F(BrokerInstructionExplorerTest, DoneButtonCommitsTheEditsThenHandsItsCommandToTheApplication)
{
    OpenTradingProject();
    Select(instruction_.Get());
    Type(ZorUiExpPropertiesId, kQmdeInstructionAmountEdit, u"80");
    // The log is cleared so that only commands caused by the click are left to check.
    Log().projectCommands.clear();
    const auto button = PanelControl(ZorUiExpPropertiesId, kQmdeCmdInstructionDone);
    ASSERT_TRUE(button);
    uitest::Click(CZorPtr<IZorUiWinFrame>::Query(button)->GetHwnd(), {20, 10});
    uitest::RunUntilIdle();

    std::vector<std::pair<uint64_t, uint64_t>> heard;
    // Timer ticks arrive on their own schedule, so they are filtered out before comparing.
    for (const auto& command : Log().projectCommands)
        if (command.first != ZorUiExpCmdTimerTick)
            heard.push_back(command);
    // Exactly one command reaches the application: Done, with the instruction's key id. The amount
    // of 80 typed before the click is already committed, as the last check confirms.
    EXPECT_EQ(heard, (std::vector<std::pair<uint64_t, uint64_t>>{{kQmdeCmdInstructionDone, instruction_->GetId()}}));
    CZorPtr<IQmrtPortInstruction> instruction;
    CZorPtr<IQmdeNodeManualInstruction>::Query(NodeIn(instruction_.Get()))->GetInstruction(instruction);
    EXPECT_EQ(instruction->GetShares(), 80u);
}
