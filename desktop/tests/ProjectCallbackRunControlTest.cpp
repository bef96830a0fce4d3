// The run poll against a scripted process: what each message does, when the
// run ends, and the refusals of the run commands.
#include "desktop/Application/ErrorMessages.h"
#include "desktop/MainTree/Callback/CommandIds.h"
#include "desktop/MainTree/Callback/ProjectCallback.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "desktop/tests/ApplicationDoubles.h"
#include "desktop/tests/ModelProject.h"
#include "desktop/tests/OpenModelProject.h"
#include "desktop/tests/ProjectCallbackDoubles.h"

#include "client/runtime/Execution/MessageBox.h"
#include "client/runtime/Execution/ProcessReaper.h"
#include "desktop/Nodes/Link/LinkNode.h"
#include "desktop/Nodes/Model/Tabs/SelfTestTab.h"
#include "desktop/tests/TimerTicks.h"
#include "explorer/TreeView/TreeNodeInterfaces.h"
#include "ui/Frame/Control/Tab/TabInterfaces.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/Reals.h"
#include "explorer/MainWindow/CommandIds.h"
#include "testing/LeakCheck.h"
#include "testing/Strings.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

using namespace qmde_test;

namespace {

// Wraps a new integer value as the base interface, so message arrays can mix integers and reals.
CZorPtr<IZorBase> Int(int64_t value)
{
    return CZorPtr<IZorBase>(static_cast<IZorInteger*>(ZorNew<CZorInteger>(value).Get()));
}
// Same as Int, for a real value.
CZorPtr<IZorBase> Real(double value)
{
    return CZorPtr<IZorBase>(static_cast<IZorReal*>(ZorNew<CZorReal>(value).Get()));
}
// Builds through the New, Append, Freeze sequence and hands the frozen array back as the base
// interface, which is the form a scripted step carries.
CZorPtr<IZorBase> Array(std::initializer_list<CZorPtr<IZorBase>> elements)
{
    XZorArray::Builder b;
    XZorArray::New(b);
    for (const auto& element : elements)
        XZorArray::Append(b, element.Get());
    CZorPtr<IZorArray> out;
    XZorArray::Freeze(b, out);
    return CZorPtr<IZorBase>(out.Get());
}
// Two elements: the progress kind as an integer, then the value as a real. The cases in
// ArraysThatAreNoProgressChangeNothing each break one part of this shape.
CZorPtr<IZorBase> Progress(double value)
{
    return Array({Int(static_cast<int64_t>(QmrtMsgOptimizationProgress)), Real(value)});
}


// A Self Test tab that records the ratios it is shown.
class CRatioTab final : public CZorBaseImpl<CZorObject, IZorUiPanelCallback, IQmdeModelTest> {
public:
    // Every value passed to SetDailySignalToNoise, in order. The history test compares it with the
    // ratios it expects for each shown node.
    std::vector<double> ratios;
    uint64_t GetTemplateId() override { return 134; }
    [[nodiscard]] CZorPtr<IZorRc> GetTestValues(CZorPtr<IZorObjectMap>&, CZorPtr<IZorObjectMap>&) override
    {
        return nullptr;
    }
    void SetTestValues(IZorBase*, IZorBase*) override {}
    void GetDiscreteCounts(CZorPtr<IZorObjectMap>& out) override { out = nullptr; }
    double GetVolatility() override { return 0.2; }
    // The only member that records anything; the others give fixed answers.
    void SetDailySignalToNoise(double value) override { ratios.push_back(value); }
};

// A tab item that hands out the panel it was made with. CTabbedProperty gives every tab a null
// panel except the third.
class CTabItem final : public CZorBaseImpl<CZorObject, IZorUiTabItem> {
public:
    explicit CTabItem(IZorUiPanelCallback* panel) { panel_.Assign(panel); }
    void GetPanelCallback(CZorPtr<IZorUiPanelCallback>& out) override { out = panel_; }
    void GetTitle(CZorPtr<IZorString>& out) override { out = nullptr; }
    uint64_t GetImageId() override { return 0; }

private:
    CZorPtr<IZorUiPanelCallback> panel_;
};

// A shown property with the given number of tabs, the third of them the
// ratio tab.
class CTabbedProperty final : public CZorBaseImpl<CZorObject, IZorUiExpProperty> {
public:
    // Index 2 gets the ratio tab. With a count under three the ratio tab is in no tab at all.
    CTabbedProperty(uint64_t count, CRatioTab* third)
    {
        XZorArray::Builder b;
        XZorArray::New(b);
        for (uint64_t k = 0; k < count; ++k) {
            const auto item = ZorNew<CTabItem>(k == 2 ? static_cast<IZorUiPanelCallback*>(third) : nullptr);
            XZorArray::Append(b, static_cast<IZorUiTabItem*>(item.Get()));
        }
        XZorArray::Freeze(b, tabs_);
    }
    bool Apply(CZorPtr<IZorBase>& out) override
    {
        out = nullptr;
        return true;
    }
    void GetPanel(CZorPtr<IZorUiPanelCallback>& out) override { out = nullptr; }
    void GetTabs(CZorPtr<IZorArray>& out) override { out = tabs_; }
    // Always the third tab, the index at which the constructor put the ratio tab.
    uint64_t GetSelectedTab() override { return 2; }
    void SetSelectedTab(uint64_t) override {}

private:
    CZorPtr<IZorArray> tabs_;
};

// The open project, its control recorder and its callback all come from OpenModelProject; the
// members below only alias them.
class ProjectCallbackRunControlTest : public ZorLeakChecked<SeriesLockMade> {
protected:

    // Returns whether the callback handled the tick.
    bool Tick() { return open_.Tick(); }
    // The scripted process becomes the callback's run. It is returned so that tests can append
    // steps later and read its fetch and stop counts.
    CZorPtr<CScriptedRunProcess> Start(std::initializer_list<CScriptedRunProcess::Step> steps)
    {
        auto process = ZorNew<CScriptedRunProcess>();
        process->steps.assign(steps.begin(), steps.end());
        callback_->SetRunProcess(process.Get());
        return process;
    }

    // Declared before the references that follow, so they bind to an already constructed member.
    // Members are initialised in declaration order.
    OpenModelProject open_;
    ModelProject& project_ = open_.p;
    const CZorPtr<CCallbackControlRecorder>& control_ = open_.control;
    CZorPtr<CQmdeProjectCallback>& callback_ = open_.callback;
};

// Each tick fetches exactly one message. Tick one sets progress to 0.37. Tick two shows one error
// box and leaves progress at 0.37. Tick three sets 0.5. No step carries the finished flag, so the
// run is still held after three fetches.
TEST_F(ProjectCallbackRunControlTest, ProgressAndErrorsAreTakenOnePerTick)
{
    const auto process = Start({{Progress(0.37)}, {ZorRcNew(0x1234, 0xCA4DE3)}, {Progress(0.5)}});
    EXPECT_TRUE(Tick());
    EXPECT_EQ(callback_->GetProgress(), 0.37);
    EXPECT_TRUE(control_->errorBoxes.empty());
    EXPECT_TRUE(Tick());
    EXPECT_EQ(control_->errorBoxes.size(), 1u);
    EXPECT_EQ(callback_->GetProgress(), 0.37);
    EXPECT_TRUE(Tick());
    EXPECT_EQ(callback_->GetProgress(), 0.5);
    EXPECT_EQ(process->fetches, 3);
    EXPECT_TRUE(callback_->HoldsRunProcess());
}

// Each case breaks one part of the progress shape. Each is traced, leaves progress at the baseline
// and shows no error box, and the run is still held.
TEST_F(ProjectCallbackRunControlTest, ArraysThatAreNoProgressChangeNothing)
{
    struct Case {
        const char* name;
        CZorPtr<IZorBase> message;
    };
    const std::vector<Case> cases = {
        {"empty", Array({})},
        {"kind not an integer", Array({Real(1.0), Real(0.9)})},
        {"one element", Array({Int(static_cast<int64_t>(QmrtMsgOptimizationProgress))})},
        {"three elements", Array({Int(static_cast<int64_t>(QmrtMsgOptimizationProgress)), Real(0.9), Real(0.9)})},
        {"value not a real", Array({Int(static_cast<int64_t>(QmrtMsgOptimizationProgress)), Int(1)})},
        {"another kind", Array({Int(7), Real(0.9)})},
    };
    // A first progress of 0.25 sets a non-zero baseline, so a malformed message that reset
    // progress would show.
    const auto process = Start({{Progress(0.25)}});
    EXPECT_TRUE(Tick());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Appended after Start; the following tick fetches it as the next message.
        process->steps.push_back({c.message});
        // Made inside the loop, so each case counts only its own traces.
        ZorTraceCapture trace;
        EXPECT_TRUE(Tick());
        EXPECT_GE(trace.Count(), 1u);
        EXPECT_EQ(callback_->GetProgress(), 0.25);
        EXPECT_TRUE(control_->errorBoxes.empty());
        EXPECT_TRUE(callback_->HoldsRunProcess());
    }
}

// The finished message is applied on its own tick, and the progress bar is not touched then. Only
// the next tick drops the run, resets progress to 0 and hides the bar once.
TEST_F(ProjectCallbackRunControlTest, AMessageWithTheFinishedFlagIsAppliedAndTheRunEndsOnTheNextTick)
{
    Start({{Progress(0.9), true}});
    EXPECT_TRUE(Tick());
    EXPECT_EQ(callback_->GetProgress(), 0.9);
    EXPECT_TRUE(callback_->HoldsRunProcess());
    EXPECT_TRUE(control_->progressBars.empty());
    EXPECT_TRUE(Tick());
    EXPECT_FALSE(callback_->HoldsRunProcess());
    EXPECT_EQ(callback_->GetProgress(), 0.0);
    EXPECT_EQ(control_->progressBars, std::vector<bool>{false});
}

// A string is neither progress nor error. Unlike the progress case above, the finished one ends
// the run on the same tick that fetches it, and no error box is shown for either.
TEST_F(ProjectCallbackRunControlTest, AMessageOfNoKnownKindEndsTheRunAtOnceOnlyWhenFinished)
{
    const auto unknown = CZorPtr<IZorBase>(XZorString::Of(u"neither").Get());
    Start({{unknown, false}, {unknown, true}});
    const ZorTraceCapture traces; // each message of no known kind is traced
    EXPECT_TRUE(Tick());
    EXPECT_TRUE(callback_->HoldsRunProcess());
    EXPECT_TRUE(Tick());
    EXPECT_FALSE(callback_->HoldsRunProcess());
    EXPECT_TRUE(control_->errorBoxes.empty());
    EXPECT_NE(traces.Count(), 0u);
}

// The command is answered as not handled and only asks the process to stop. The run is still held,
// so Cancel stays enabled until the next tick drops it.
TEST_F(ProjectCallbackRunControlTest, CancelEndsTheRunOnTheNextTickNotAtOnce)
{
    const auto process = Start({{Progress(0.1)}, {Progress(0.2)}});
    EXPECT_FALSE(callback_->OnCommand(kQmdeCmdCancelOptimization, nullptr));
    EXPECT_TRUE(process->stops);
    ZorUiCommandState state;
    // Starts from disabled, so an enabled answer must come from the callback.
    state.enabled = false;
    callback_->GetCommandState(nullptr, kQmdeCmdCancelOptimization, state);
    EXPECT_TRUE(state.enabled) << "greyed out only once the poll ends the run";
    EXPECT_TRUE(control_->progressBars.empty());

    EXPECT_TRUE(Tick());
    EXPECT_FALSE(callback_->HoldsRunProcess());
    // The 0.1 message was never fetched, so progress stays 0.
    EXPECT_EQ(callback_->GetProgress(), 0.0) << "pending messages are never fetched";
    EXPECT_EQ(control_->progressBars, std::vector<bool>{false});
    // Starts from enabled, so the disabled answer comes from the callback.
    state.enabled = true;
    callback_->GetCommandState(nullptr, kQmdeCmdCancelOptimization, state);
    EXPECT_FALSE(state.enabled);
}

// An empty script, so any fetch would show in the count.
TEST_F(ProjectCallbackRunControlTest, HistoryGenerationIsRefusedWhileARunIsHeldOrForANodeThatIsNoModel)
{
    const auto process = Start({});
    // The first pass is refused because a run is held. The second is refused with the run cleared,
    // so only the strategy not being a model is left as the reason. Each refusal is traced once,
    // with no error box and no progress bar.
    for (IZorStnKey* selected : {project_.model.Get(), project_.strategy.Get()}) {
        ZorTraceCapture trace;
        EXPECT_TRUE(callback_->OnCommand(kQmdeCmdGenerateHistory, selected));
        EXPECT_EQ(trace.Count(), 1u);
        EXPECT_TRUE(control_->errorBoxes.empty());
        EXPECT_TRUE(control_->progressBars.empty());
        callback_->SetRunProcess(nullptr);
    }
    // Refusals never poll the held process.
    EXPECT_EQ(process->fetches, 0);
}

TEST_F(ProjectCallbackRunControlTest, AHistorysRatioReachesOnlyTheTestedModelsSelfTestTab)
{
    // A refused save starts nothing.
    EXPECT_TRUE(callback_->OnCommand(kQmdeCmdGenerateHistory, project_.model.Get()));
    // The recorder refuses the save here, so the command is still handled but starts no run.
    EXPECT_EQ(control_->saves, 1);
    EXPECT_FALSE(callback_->HoldsRunProcess());

    // With the save accepted, a run starts, the progress bar is shown once and progress starts at
    // 0.
    control_->saveAnswer = true;
    EXPECT_TRUE(callback_->OnCommand(kQmdeCmdGenerateHistory, project_.model.Get()));
    EXPECT_TRUE(control_->errorBoxes.empty());
    ASSERT_TRUE(callback_->HoldsRunProcess());
    EXPECT_EQ(control_->progressBars, std::vector<bool>{true});
    EXPECT_EQ(callback_->GetProgress(), 0.0);
    // The history's own messages are not waited for: its process is stopped
    // and the ratio comes from a scripted one in its place.
    callback_->StopRun();
    // A history result: its kind followed by the ratio as a real.
    const auto ratio = Array({Int(static_cast<int64_t>(QmrtMsgHistoryResult)), Real(0.123456)});
    const auto process = ZorNew<CScriptedRunProcess>();
    callback_->SetRunProcess(process.Get());

    // A second model below the strategy, so the tested model can be told apart from another model
    // node.
    const auto other = ModelProject::NewModelNode(u"Other");
    const auto otherKey = project_.tree.Add(other, project_.strategy.Get());
    struct Case {
        const char* name;
        CZorPtr<IZorStnKey> shown;
        uint64_t tabs;
        std::vector<double> shownRatios;
    };
    // The ratio reaches only the tested model's ratio tab. The strategy is refused even with three
    // tabs, and the other model with four.
    const std::vector<Case> cases = {
        {"the strategy, three tabs", project_.strategy, 3, {}},
        {"another model", otherKey, 4, {}},
        {"the tested model", project_.model, 4, {0.123456}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tab = ZorNew<CRatioTab>();
        control_->shownKey = c.shown;
        control_->shownProperty = ZorNew<CTabbedProperty>(c.tabs, tab.Get());
        // One ratio message per case, fetched by that case's single tick.
        process->steps.push_back({ratio});
        EXPECT_TRUE(Tick());
        EXPECT_EQ(tab->ratios, c.shownRatios);
    }
    // The shown property and key are let go first; the test then expects the stopped history
    // process to be released within the timeout.
    control_->shownProperty.Reset();
    control_->shownKey.Reset();
    EXPECT_TRUE(QmrtWaitForReleasedProcesses(kReleasedProcessesTimeout));
}

// The save is asked for once and refused. No run is held and no background copy appears in the
// storage root.
TEST_F(ProjectCallbackRunControlTest, ACancelledSaveStartsNothingAndMakesNoBackgroundCopy)
{
    EXPECT_TRUE(callback_->OnCommand(kQmdeCmdOptimizeNow, nullptr));
    EXPECT_EQ(control_->saves, 1);
    EXPECT_FALSE(callback_->HoldsRunProcess());
    EXPECT_FALSE(XQmdeStorageRoot::GetBackgroundTop(project_.tree.Storage())) << "no copy without a save";
}

TEST_F(ProjectCallbackRunControlTest, ASourceCircleShowsTheModelsBuildErrorAndStartsNothing)
{
    // A link below the model that leads back to the model itself.
    project_.tree.Add(ZorNew<CQmdeNodeLink>(nullptr, project_.model.Get()), project_.model.Get());
    // The save is accepted, so the run fails on building the model input rather than at the save.
    control_->saveAnswer = true;
    const ZorTraceCapture traces; // the model input that cannot be built is traced
    EXPECT_TRUE(callback_->OnCommand(kQmdeCmdOptimizeNow, nullptr));
    EXPECT_NE(traces.Count(), 0u);
    ASSERT_EQ(control_->errorBoxes.size(), 1u);
    // The expected caption is built from a source-structure code with the project's storage and
    // line breaks on. The message text is checked as a literal.
    QmdeErrorMessage expected;
    expected.storage.Assign(project_.tree.Storage());
    expected.lineBreaks = true;
    QmdeBuildErrorMessage(expected, ZorRcNew(0, QmdeErrSourceStructure).Get());
    EXPECT_EQ(control_->errorBoxes[0].first, XZorString::View(expected.caption));
    EXPECT_EQ(control_->errorBoxes[0].second, u"Circular reference");
    EXPECT_FALSE(callback_->HoldsRunProcess());
    // The failure came before any run, so no progress bar was shown.
    EXPECT_TRUE(control_->progressBars.empty());
    EXPECT_TRUE(QmrtWaitForReleasedProcesses(kReleasedProcessesTimeout));
}

} // namespace
