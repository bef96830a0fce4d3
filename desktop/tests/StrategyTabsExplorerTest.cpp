// The strategy's pane driven through the explorer main window over the fake
// application: committing by selecting another node, the undo history, and
// the tab the pane opens on.
#include "desktop/Nodes/Modelling/ModellingNode.h"
#include "desktop/Nodes/Modelling/Tabs/CumulativeSettingsTab.h"
#include "desktop/Nodes/Modelling/Tabs/ModellingProperty.h"

#include "explorer/MainWindow/CommandIds.h"
#include "explorer/Project/ProjectControl/ProjectControl.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "explorer/TreeView/TreeControl/TreeControlInsert.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/TabControl.h"
#include "testing/explorer/MainWindowFixture.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

class StrategyTabsExplorerTest : public ExplorerMainWindowTest {
protected:
    // A new project whose top node holds a strategy with seed 9, shown on
    // its "Performance" tab.
    void OpenStrategyProject()
    {
        FakeApplicationOptions options;
        options.setUp = [] { QmdeAddModellingTabResources(pui::GetModuleHandleW(nullptr)); };
        options.onNewProject = [this](IZorStnStorage* storage, IZorStnKey* top) {
            const auto node = ZorNew<CQmdeNodeModelling>(nullptr, nullptr, CQmdeNodeModellingProperty::kPerformanceTabId,
                                                         nullptr, 4, nullptr, true, 9);
            EXPECT_FALSE(storage->NewKey(strategy_));
            EXPECT_FALSE(strategy_->SetObject(static_cast<IZorUiExpTreeNode*>(node.Get())));
            EXPECT_TRUE(XZorUiExpTreeControlInsert::Insert(strategy_.Get(), top,
                                                          XZorUiExpTreeControl::GetLastChild(top).Get(), nullptr));
        };
        OpenProject(std::move(options));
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
    const auto settings = CZorPtr<IZorUiWindow>::Query(Control(ZorUiExpPropertiesId + 3));
    ASSERT_TRUE(settings);
    CZorPtr<IZorUiFrame> seed;
    settings->GetControl(CQmdeCumulativeSettingsCallback::kSeedId, seed);
    ASSERT_TRUE(CZorPtr<IZorUiEditControl>::Query(seed));
    CZorPtr<IZorUiEditControl>::Query(seed)->SetText(u"77");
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

} // namespace
