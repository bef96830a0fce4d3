// The strategy's pane driven through the explorer main window over the fake
// application: committing by selecting another node, the undo history, and
// the tab the pane opens on.
#include "client/runtime/Input/Config/PortParams.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"
#include "desktop/Nodes/Modelling/ModellingNode.h"
#include "desktop/Nodes/Modelling/Tabs/CumulativeSettingsTab.h"
#include "desktop/Nodes/Modelling/Tabs/ModellingProperty.h"
#include "desktop/tests/NodeRecords.h"
#include "desktop/tests/StrategyRecords.h"

#include "explorer/MainWindow/CommandIds.h"
#include "explorer/Project/ProjectControl/ProjectControl.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "explorer/TreeView/TreeControl/TreeControlInsert.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/TabControl.h"
#include "testing/explorer/MainWindowFixture.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

class StrategyTabsExplorerTest : public ExplorerMainWindowTest {
protected:
    using MakeStrategy = std::function<CZorPtr<IZorUiExpTreeNode>()>;

    // A strategy with seed 9, shown on its "Performance" tab.
    static CZorPtr<IZorUiExpTreeNode> NewStrategy()
    {
        const auto node = ZorNew<CQmdeNodeModelling>(nullptr, nullptr, CQmdeNodeModellingProperty::kPerformanceTabId,
                                                     nullptr, 4, nullptr, true, 9);
        return CZorPtr<IZorUiExpTreeNode>(static_cast<IZorUiExpTreeNode*>(node.Get()));
    }
    // A strategy as the loader reads a stored bag with optimization time 2
    // (what a stored 0 or 1 becomes), seed 9 and default parameters.
    static CZorPtr<IZorUiExpTreeNode> LoadedStrategyOfTime2()
    {
        XZorCompatibleParams bag;
        bag.SetUnsigned(kQmdeModellingOptimizationTimeKey, 2);
        bag.SetUnsigned(kQmdeModellingSeedKey, 9);
        bag.Objects()->Set(kQmdeModellingPortParamsKey, ZorNew<CQmrtPortParams>()->AsBase());
        CZorPtr<IZorCompatibleParams> built;
        bag.Build(built);
        const zor_binstd_test::ByteVector null = zor_binstd_test::Bytes().Null().bytes;
        CZorPtr<IZorUiExpTreeNode> node;
        EXPECT_FALSE(qmde_test::ReadElements(CQmdeNodeModelling::kClassId,
                                             {qmde_test::RecordOf(XZorString::Of(u"Strategy").Get()),
                                              qmde_test::RecordOf(qmde_test::IdBlock({1, 2, 3, 4, 5, 6, 7, 8}).Get()),
                                              null, null, qmde_test::RecordOf(built.Get())},
                                             qmde_test::StrategyRegistry().Get(), node));
        return node;
    }

    // A new project whose top node holds the strategy made, its row shown.
    void OpenStrategyProject(MakeStrategy make = NewStrategy)
    {
        FakeApplicationOptions options;
        options.setUp = [] { QmdeAddModellingTabResources(pui::GetModuleHandleW(nullptr)); };
        options.onNewProject = [this, make](IZorStnStorage* storage, IZorStnKey* top) {
            const CZorPtr<IZorUiExpTreeNode> node = make();
            ASSERT_TRUE(node);
            EXPECT_FALSE(storage->NewKey(strategy_));
            EXPECT_FALSE(strategy_->SetObject(node.Get()));
            EXPECT_TRUE(XZorUiExpTreeControlInsert::Insert(strategy_.Get(), top,
                                                          XZorUiExpTreeControl::GetLastChild(top).Get(), nullptr));
        };
        OpenProject(std::move(options));
        ShowStrategyRow();
    }
    // New Empty Project again: the same strategy made afresh.
    void RenewStrategyProject()
    {
        AnswerBoxes(pui::IDNO);
        Command(ZorUiExpCmdNew);
        ShowStrategyRow();
    }
    void ShowStrategyRow()
    {
        top_.Reset();
        app_->control->GetShownKey(top_);
        ASSERT_TRUE(top_);
        app_->control->ExpandNode(top_.Get(), true);
        uitest::RunUntilIdle();
        ASSERT_TRUE(strategy_);
    }
    ~StrategyTabsExplorerTest() override
    {
        strategy_.Reset();
        top_.Reset();
    }

    // Selecting a row commits the shown pane's edits first.
    void Select(IZorStnKey* key)
    {
        app_->control->SelectNode(key);
        uitest::RunUntilIdle();
    }
    CZorPtr<IQmdeNodeModelling> Strategy()
    {
        CZorPtr<IZorBase> node;
        EXPECT_FALSE(strategy_->GetObject(node));
        return CZorPtr<IQmdeNodeModelling>::Query(node);
    }
    pui::HWND Strip()
    {
        const auto strip = CZorPtr<IZorUiWinFrame>::Query(Control(ZorUiExpPropertiesId));
        return strip ? strip->GetHwnd() : nullptr;
    }
    int ShownTab() { return static_cast<int>(pui::SendMessageW(Strip(), pui::TCM_GETCURSEL, 0, 0)); }
    void Undo()
    {
        Control(ZorUiExpTreeId)->SetFocus();
        Command(ZorUiExpCmdUndo);
    }

    CZorPtr<IZorUiEditControl> SettingsEdit(uint64_t id)
    {
        return PanelControl<IZorUiEditControl>(ZorUiExpPropertiesId + 3, id);
    }

    CZorPtr<IZorStnKey> top_;
    CZorPtr<IZorStnKey> strategy_;
};

TEST_F(StrategyTabsExplorerTest, ACommitWithoutEditsAddsNoUndoStepAndAnEditedSeedOneThatUndoes)
{
    OpenStrategyProject();
    Select(strategy_.Get());
    EXPECT_EQ(ShownTab(), 0) << "the stored Performance id";
    Select(top_.Get());
    EXPECT_FALSE(Enabled(ZorUiExpCmdUndo));
    EXPECT_EQ(Strategy()->GetSeed(), 9u);

    Select(strategy_.Get());
    ClickTab(2);
    EXPECT_EQ(Strategy()->GetSelectedTab(), 0u) << "Settings has tab id 0";
    const auto seed = SettingsEdit(CQmdeCumulativeSettingsCallback::kSeedId);
    ASSERT_TRUE(seed);
    seed->SetText(u"77");
    Select(top_.Get());
    EXPECT_TRUE(Enabled(ZorUiExpCmdUndo));
    EXPECT_EQ(Strategy()->GetSeed(), 77u);

    Undo();
    EXPECT_EQ(Strategy()->GetSeed(), 9u);

    // Back on the strategy: tab id 0 opens the first tab that has it.
    Select(strategy_.Get());
    EXPECT_EQ(ShownTab(), 1);
    ClickTab(0);
    Select(top_.Get());
    Select(strategy_.Get());
    EXPECT_EQ(ShownTab(), 0);
}

// A stored time of 2 shows as "1", which would read back as 3: the tab hands
// out only what was typed, and an untouched tab leaves the project as it was.
TEST_F(StrategyTabsExplorerTest, AnUntouchedSettingsTabHandsOutNothingForATimeItCannotShow)
{
    struct Row {
        const char* what;
        const char16_t* time; // typed into the time's edit; null: untouched
        const char16_t* seed; // likewise for the seed
        bool replaced;
        uint64_t storedTime;
        uint64_t storedSeed;
    };
    const Row rows[] = {
        {"nothing typed", nullptr, nullptr, false, 2, 9},
        {"time typed", u"2", nullptr, true, 6, 9},
        {"seed typed", nullptr, u"77", true, 2, 77},
    };
    OpenStrategyProject(LoadedStrategyOfTime2);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (&row != rows)
            RenewStrategyProject();
        ASSERT_EQ(Strategy()->GetOptimizationTime(), 2u);
        const CZorPtr<IQmdeNodeModelling> loaded = Strategy();
        Select(strategy_.Get());
        ClickTab(2);
        const auto time = SettingsEdit(CQmdeCumulativeSettingsCallback::kOptimizationTimeId);
        const auto seed = SettingsEdit(CQmdeCumulativeSettingsCallback::kSeedId);
        ASSERT_TRUE(time && seed);
        CZorPtr<IZorString> shown;
        time->GetText(shown);
        EXPECT_EQ(XZorString::View(shown), u"1");
        if (row.time)
            time->SetText(row.time);
        if (row.seed)
            seed->SetText(row.seed);

        Select(top_.Get());
        EXPECT_EQ(Strategy().Get() != loaded.Get(), row.replaced) << "a new node";
        EXPECT_EQ(Enabled(ZorUiExpCmdUndo), row.replaced) << "an undo step";
        EXPECT_EQ(Strategy()->GetOptimizationTime(), row.storedTime);
        EXPECT_EQ(Strategy()->GetSeed(), row.storedSeed);
        const size_t boxes = boxes_.size();
        AnswerBoxes(pui::IDCANCEL);
        const ZorTraceCapture traces; // the cancelled prompt is traced
        EXPECT_EQ(Main().AskSaveChanges(), !row.replaced) << "the save prompt asks only for a modified project";
        EXPECT_EQ(boxes_.size() - boxes, row.replaced ? 1u : 0u);
        EXPECT_EQ(traces.Count(), row.replaced ? 1u : 0u);
    }

    // With the pane still shown after a commit, the text first shown typed
    // back stands for the time it showed, not for the committed one.
    RenewStrategyProject();
    Select(strategy_.Get());
    ClickTab(2);
    const auto time = SettingsEdit(CQmdeCumulativeSettingsCallback::kOptimizationTimeId);
    ASSERT_TRUE(time);
    time->SetText(u"2");
    EXPECT_TRUE(app_->control->CommitEdits());
    EXPECT_EQ(Strategy()->GetOptimizationTime(), 6u);
    time->SetText(u"1");
    EXPECT_TRUE(app_->control->CommitEdits());
    EXPECT_EQ(Strategy()->GetOptimizationTime(), 2u);
}

} // namespace
