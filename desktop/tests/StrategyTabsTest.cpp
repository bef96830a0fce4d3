/*
 * Tests the strategy node's Performance and Settings tabs, and the modelling property that groups
 * them, against a CStrategyTabsDouble added to a NodeTree. Every tab and property is built over
 * the key that the tree hands back. The fixture makes a tab callback over that key and shows it as
 * a panel through TabTest. It then reads controls by id, clicks them or sets edit text, and asks
 * the callback for values both while the panel is open and after ClosePanel, where a trace is
 * expected. StrategyPropertyTest opens the property's own tabs through their panel callbacks and
 * calls Apply, which hands out a replacement node only when a value read from a tab differs from
 * the double's. The double's fields are set before the tab or property that reads them is made or
 * opened.
 */
#include "desktop/Controls/ModelPerformance/ModelPerformanceControl.h"
#include "desktop/Controls/ModelPerformance/ModelPerformanceDraw.h"
#include "desktop/Controls/ModelPerformance/ModelPerformanceProcedure.h"
#include "desktop/Nodes/Modelling/Tabs/CumulativePerformanceTab.h"
#include "desktop/Nodes/Modelling/Tabs/CumulativeSettingsTab.h"
#include "desktop/Nodes/Modelling/Tabs/ModellingProperty.h"
#include "desktop/Nodes/Modelling/ModellingNode.h"
#include "desktop/Nodes/Modelling/StrategyExposureTab.h"
#include "desktop/tests/ChartProbe.h"
#include "desktop/tests/NodeTree.h"
#include "desktop/tests/StrategyTabsDoubles.h"
#include "desktop/tests/TabFixture.h"

#include "core/common/Object/Comparable.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "testing/Strings.h"
#include "testing/TraceCapture.h"
#include "ui/Frame/Control/Button/ButtonControl.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"
#include "ui/Frame/Control/Tab/TabItem.h"
#include "ui/Frame/Control/Text/TextControl.h"
#include "ui/Frame/Window/WindowProc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

using namespace qmde_test;
namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

using Performance = CQmdeCumulativePerformanceCallback;
using Settings = CQmdeCumulativeSettingsCallback;

class StrategyTabTest : public TabTest {
protected:
    StrategyTabTest()
    {
        // Registers the modelling tab templates with the session's instance, so that OpenPanel can
        // build each tab's panel from the program's own template.
        QmdeAddModellingTabResources(Instance());
        strategy_ = ZorNew<CStrategyTabsDouble>();
        // The key returned here is what every tab callback and property in these tests is built
        // over.
        key_ = tree_.Add(strategy_);
    }
    // This class's members are destroyed before TabTest's destructor runs, so the panel is closed
    // here while the callbacks it was given are still held.
    ~StrategyTabTest() override
    {
        ClosePanel();
        performance_.Reset();
        settings_.Reset();
    }

    // Each call makes a fresh callback over key_, so it reads the double's state as it stands now;
    // OpenPanel first closes any panel already shown.
    void OpenPerformance()
    {
        performance_ = ZorNew<Performance>(key_.Get());
        OpenPanel(performance_.Get());
    }
    void OpenSettings()
    {
        settings_ = ZorNew<Settings>(key_.Get());
        OpenPanel(settings_.Get());
    }
    // The chart's window is found by control id, then the procedure attached to it; the result is
    // null when there is no chart control, its window is gone, or the procedure is another kind.
    CQmdlModelPerformanceProcedure* Chart() const
    {
        CZorPtr<IZorUiWinProcedure> procedure;
        if (const pui::HWND chart = ControlHandle(Performance::kChartId); chart && pui::IsWindow(chart))
            ZorUiFindWindowProcedure(chart, procedure);
        return dynamic_cast<CQmdlModelPerformanceProcedure*>(procedure.Get());
    }
    // Gives 0 when there is no chart or it holds no data, so a missing chart never matches an
    // expected count of 1 or 2.
    uint64_t ChartCurves() const
    {
        const auto* chart = Chart();
        return chart && chart->Data() ? chart->Data()->GetCurveCount() : 0;
    }

    NodeTree tree_;
    CZorPtr<CStrategyTabsDouble> strategy_;
    CZorPtr<IZorStnKey> key_;
    CZorPtr<Performance> performance_;
    CZorPtr<Settings> settings_;
};

TEST_F(StrategyTabTest, WithoutCompleteResultsThePerformanceTabShowsOnlyTheNotice)
{
    // No results, or results whose rows stay empty because they are not
    // complete; the node's flag either way, kept while the notice is shown
    // and after it closed.
    for (const bool withResults : {false, true}) {
        for (const bool flag : {true, false}) {
            SCOPED_TRACE(testing::Message() << "results " << withResults << ", flag " << flag);
            // Dropping the results first keeps a run without results from seeing the previous
            // iteration's results.
            strategy_->results.Reset();
            if (withResults)
                strategy_->results = ZorNew<CQmrtProjectData>(2, false, nullptr, nullptr); // no cycles yet
            strategy_->showIndex = flag;
            OpenPerformance();
            // The no-results template holds only the notice, so the chart id finds no control at
            // all.
            EXPECT_EQ(performance_->GetTemplateId(), Performance::kNoResultsTemplateId);
            EXPECT_EQ(ControlText(Performance::kNoticeId),
                      u"Optimization calculations were not completed for this project.");
            EXPECT_FALSE(Control<IZorUiFrame>(Performance::kChartId));
            // The tab reports the double's flag unchanged, although there is no check box on the
            // notice.
            EXPECT_EQ(performance_->GetShowIndexPerformance(), flag);
            ClosePanel();
            // The capture starts after ClosePanel, so it counts only the trace from asking the
            // closed tab.
            const ZorTraceCapture traces; // asking a closed tab is traced
            EXPECT_EQ(performance_->GetShowIndexPerformance(), flag);
            EXPECT_EQ(traces.Count(), 1u);
        }
    }
}

TEST_F(StrategyTabTest, TheValiditySpanShowsWholeDays)
{
    struct Row {
        double days;
        const char16_t* shown;
    };
    // Days are cut to whole days, not rounded: 45.5 shows "45 days" and 0.99 shows "0 days".
    const Row rows[] = {{45.5, u"45 days"}, {0.99, u"0 days"}, {3.0, u"3 days"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.days);
        strategy_->SetResults(row.days);
        OpenPerformance();
        EXPECT_EQ(performance_->GetTemplateId(), Performance::kResultsTemplateId);
        EXPECT_EQ(ControlText(Performance::kValiditySpanId), row.shown);
        ClosePanel();
    }
    // Rows without results behind them: no span.
    strategy_->results.Reset();
    // Made before OpenPerformance so that the single trace from the missing results falls inside
    // it.
    const ZorTraceCapture traces; // the missing results are traced
    OpenPerformance();
    // ControlText gives "(missing)" for an absent control, so an empty text means the span control
    // is there but blank.
    EXPECT_EQ(ControlText(Performance::kValiditySpanId), u"");
    EXPECT_EQ(traces.Count(), 1u);
}

TEST_F(StrategyTabTest, TheCheckBoxRedrawsTheChartWithOrWithoutTheIndex)
{
    strategy_->SetResults(10.0);
    OpenPerformance();
    const auto checkBox = Control<IZorUiButtonControl>(Performance::kShowIndexId);
    ASSERT_TRUE(checkBox);
    // The box opens checked, matching the double's flag, and the chart then draws 2 curves;
    // unchecked it draws 1.
    EXPECT_EQ(checkBox->IsChecked(), ZorUiCheckChecked);
    EXPECT_EQ(ChartCurves(), 2u);
    {
        // Below the caption, 2 pixels from the panel's other edges.
        const Insets chart = InsetsOf(Performance::kChartId);
        EXPECT_EQ(chart.left, 2);
        // The chart's top inset equals the caption's bottom edge, so the chart starts just below
        // the caption.
        EXPECT_EQ(chart.top, ControlRect(Performance::kCaptionId).bottom);
        EXPECT_EQ(chart.right, 2);
        EXPECT_EQ(chart.bottom, 2);
    }
    // The first chart window's handle is kept so the test can check that toggling replaces the
    // chart window rather than redrawing it.
    const pui::HWND first = ControlHandle(Performance::kChartId);

    ClickControl(Performance::kShowIndexId);
    EXPECT_FALSE(performance_->GetShowIndexPerformance());
    EXPECT_EQ(ChartCurves(), 1u);
    EXPECT_FALSE(pui::IsWindow(first)) << "the earlier chart is gone";
    ClickControl(Performance::kShowIndexId);
    EXPECT_TRUE(performance_->GetShowIndexPerformance());
    EXPECT_EQ(ChartCurves(), 2u);
    // Two clicks bring the tab back to true, and the double still holds true, so the clicks
    // changed only the tab's own state.
    EXPECT_TRUE(strategy_->showIndex) << "the tab never writes the node";

    // Once the panel is gone the tab answers what it showed last.
    ClickControl(Performance::kShowIndexId);
    // After a third click the tab holds false, and that is what it answers once the panel is
    // closed.
    ClosePanel();
    const ZorTraceCapture traces; // asking a closed tab is traced
    EXPECT_FALSE(performance_->GetShowIndexPerformance());
    EXPECT_EQ(traces.Count(), 1u);
}

// Pictures for a person to look at, and the dimmed columns' darkest grey.
TEST_F(StrategyTabTest, ResultsThatAreNoLongerCurrentShowBothColumnsDimmed)
{
    for (const bool current : {true, false}) {
        SCOPED_TRACE(current);
        // The same span is used in both runs, so only the second argument differs between the two
        // pictures.
        strategy_->SetResults(45.5, current);
        OpenPerformance();
        const auto* chart = Chart();
        ASSERT_TRUE(chart && chart->PlotRectangle());
        // The whole panel is saved under a name for each case, for a person to compare by eye.
        const uitest::Snapshot panelShot(CZorPtr<IZorUiWinFrame>::Query(panel_)->GetHwnd());
        panelShot.Save(current ? "StrategyPerformanceCurrent" : "StrategyPerformanceDimmed");
        EXPECT_EQ(ControlText(Performance::kValiditySpanId), u"45 days");

        const pui::HWND window = ControlHandle(Performance::kChartId);
        const uitest::Snapshot shot(window);
        // The columns are placed from the chart's window and data, so the darkest grey can be
        // measured inside each column above its zero row.
        const qmde_test::ChartLayout layout = qmde_test::LayOutChart(window, chart->Data());
        ASSERT_EQ(layout.columns.size(), 2u);
        for (const QmdlChartColumn& column : layout.columns)
            EXPECT_EQ(qmde_test::DarkestInColumn(shot, column, layout.zeroRow), current ? 0 : 153);
        ClosePanel();
    }
}

TEST_F(StrategyTabTest, ANeverOpenedPerformanceTabAnswersTheNodesFlag)
{
    for (const bool flag : {true, false}) {
        strategy_->showIndex = flag;
        const auto tab = ZorNew<Performance>(key_.Get());
        // A tab never shown on a panel answers the double's flag for both values.
        EXPECT_EQ(tab->GetShowIndexPerformance(), flag);
    }
}

TEST_F(StrategyTabTest, TheSettingsTabShowsTheTimeOnTheUsersScaleWithItsError)
{
    struct Row {
        uint64_t solutions;
        const char16_t* time;
        const char16_t* error;
    };
    // Time is the solution count over 3: 4 shows 1.3, 30 shows 10. The error is 1 over its square
    // root in two decimals: 4 gives 0.50, 30 gives 0.18.
    const Row rows[] = {
        {4, u"1.3", u"0.50"}, {3, u"1", u"0.58"}, {5, u"1.7", u"0.45"}, {30, u"10", u"0.18"},
        {15000, u"5000", u"0.01"},
        // Shown texts that would read back as another number (3, and
        // 18446744073709550592): the untouched text stands for the
        // strategy's own, and so does its error.
        {2, u"1", u"0.71"}, {std::numeric_limits<uint64_t>::max(), u"6148914691236516864", u"0.00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.solutions);
        strategy_->optimizationTime = row.solutions;
        OpenSettings();
        EXPECT_EQ(ControlText(Settings::kOptimizationTimeId), row.time);
        EXPECT_EQ(ControlText(Settings::kErrorEstimateId), row.error);
        uint64_t solutions = 0;
        // The read count equals the stored one in every row, including 2 and the largest value.
        EXPECT_TRUE(settings_->GetOptimizationTime(solutions));
        EXPECT_EQ(solutions, row.solutions);
        ClosePanel();
    }
}

TEST_F(StrategyTabTest, TypedTimesAreReadAsSolutionsPerModel)
{
    struct Row {
        const char16_t* typed;
        bool read;
        uint64_t solutions;
        const char16_t* error;
    };
    // A typed time is multiplied by 3 and rounded to the nearest count: 1.5 gives 4.5, then 5.
    // Times below 1 count as 1, giving 3.
    const Row rows[] = {
        {u"0.2", true, 3, u"0.58"},      // below 1 counts as 1
        {u"1", true, 3, u"0.58"},        //
        {u"2", true, 6, u"0.41"},        // 2 x 3 + 0.5
        {u"1.5", true, 5, u"0.45"},      // 4.5 + 0.5
        {u"100", true, 300, u"0.06"},    //
        {u"5000", true, 15000, u"0.01"}, // no upper limit
        {u"6.148e18", true, 18444000000000000000u, u"0.00"},
        // Counts that 64 bits cannot hold are unreadable, not wrapped or cut.
        {u"6.149e18", false, 4, u""},            //
        {u"6148914691236517205", false, 4, u""}, // 2^64 / 3: its count rounds to 2^64
        {u"1e300", false, 4, u""},               //
        {u"abc", false, 4, u""},                 // the node's value stays
        {u"", false, 4, u""},                    //
        {u"inf", false, 4, u""},                 // not finite: unreadable
        {u"nan", false, 4, u""},                 //
        {u"-inf", false, 4, u""},                //
    };
    // One panel serves every row, so each row's text replaces the previous one.
    OpenSettings();
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.typed, row.typed + std::char_traits<char16_t>::length(row.typed)));
        SetEditText(Settings::kOptimizationTimeId, row.typed);
        uint64_t solutions = 0;
        // On unreadable text the call returns false, yet solutions is still set, to 4 in each such
        // row, and the error text is blank.
        EXPECT_EQ(settings_->GetOptimizationTime(solutions), row.read);
        EXPECT_EQ(solutions, row.solutions);
        EXPECT_EQ(ControlText(Settings::kErrorEstimateId), row.error);
    }
    // After the panel is gone: what it held last, read or not.
    SetEditText(Settings::kOptimizationTimeId, u"1.5");
    ClosePanel();
    uint64_t solutions = 0;
    const ZorTraceCapture traces; // asking a closed tab is traced
    EXPECT_TRUE(settings_->GetOptimizationTime(solutions));
    EXPECT_EQ(solutions, 5u);
    EXPECT_EQ(traces.Count(), 1u);
}

TEST_F(StrategyTabTest, TheSeedIsShownSignedAndReadBackAsItsBits)
{
    // All 64 bits set; read as a signed number this is -1, which is the text the seed edit shows.
    const uint64_t largest = std::numeric_limits<uint64_t>::max();
    strategy_->seed = largest;
    OpenSettings();
    EXPECT_EQ(ControlText(Settings::kSeedId), u"-1");
    uint64_t seed = 0;
    EXPECT_TRUE(settings_->GetSeed(seed));
    EXPECT_EQ(seed, largest);

    // An empty edit is refused, and seed still holds the largest value afterwards.
    SetEditText(Settings::kSeedId, u"");
    EXPECT_FALSE(settings_->GetSeed(seed)) << "an empty seed keeps the node's";
    EXPECT_EQ(seed, largest);
    SetEditText(Settings::kSeedId, u"12345");
    EXPECT_TRUE(settings_->GetSeed(seed));
    EXPECT_EQ(seed, 12345u);
}

TEST_F(StrategyTabTest, TheSettingsTabHasItsHelpTopic)
{
    const auto help = ZorNew<CHelpRecorder>();
    const auto tab = ZorNew<Settings>(key_.Get());
    // The tab is never shown, so asking for its help topic needs no panel.
    EXPECT_TRUE(tab->GetHelpTopic(help.Get()));
    EXPECT_EQ(help->topics, std::vector<std::u16string>{u"Node.Modelling.Settings.htm"});
}

// The property over the strategy's key, its tabs opened from its own items.
class StrategyPropertyTest : public StrategyTabTest {
protected:
    StrategyPropertyTest() : property_(ZorNew<CQmdeNodeModellingProperty>(key_.Get())) {}
    // The panel is closed before the property is released, for the same reason as in
    // StrategyTabTest's destructor.
    ~StrategyPropertyTest() override
    {
        ClosePanel();
        property_.Reset();
    }

    // The tabs are fetched from the property on every call; positions 0 to 2 are Performance,
    // Exposure and Settings.
    CZorPtr<IZorUiTabItem> Tab(uint64_t position) const
    {
        CZorPtr<IZorArray> tabs;
        property_->GetTabs(tabs);
        return ZorArrayGetAs<IZorUiTabItem>(tabs.Get(), position);
    }
    // The panel is made from the tab item's own callback, so edits land in the property's tabs and
    // not in performance_ or settings_.
    void OpenTab(uint64_t position)
    {
        CZorPtr<IZorUiPanelCallback> callback;
        Tab(position)->GetPanelCallback(callback);
        OpenPanel(callback.Get());
    }
    // The replacement handed out, or null.
    CZorPtr<IQmdeNodeModelling> Apply()
    {
        // Apply must succeed every time; a replacement, when there is one, must also be a tree
        // node, and null is returned for none.
        CZorPtr<IZorBase> replacement;
        EXPECT_TRUE(property_->Apply(replacement));
        EXPECT_TRUE(!replacement || CZorPtr<IZorUiExpTreeNode>::Query(replacement));
        return CZorPtr<IQmdeNodeModelling>::Query(replacement);
    }

    CZorPtr<IZorUiExpProperty> property_;
};

TEST_F(StrategyPropertyTest, ThreeTabsWhoseIdsTheNodeKeepsForTheSelectedPosition)
{
    const char16_t* titles[] = {u"Performance", u"Exposure", u"Settings"};
    // Only the Performance tab has a nonzero id; Exposure and Settings both have 0.
    const uint64_t ids[] = {CQmdeNodeModellingProperty::kPerformanceTabId, 0, 0};
    for (uint64_t i = 0; i < 3; ++i) {
        CZorPtr<IZorString> title;
        Tab(i)->GetTitle(title);
        EXPECT_EQ(ZorTestText(title), titles[i]);
        EXPECT_EQ(Tab(i)->GetImageId(), ids[i]);
    }
    CZorPtr<IZorUiPanelCallback> callback;
    Tab(1)->GetPanelCallback(callback);
    // The Exposure tab's panel callback is the strategy exposure callback.
    EXPECT_TRUE(CZorPtr<IQmdeStrategyExposureCallback>::Query(callback));

    // Selecting a position stores its tab's id; a position past the tabs
    // changes nothing.
    struct Select {
        uint64_t position;
        uint64_t stored;
    };
    const Select selections[] = {{0, CQmdeNodeModellingProperty::kPerformanceTabId}, {1, 0}, {2, 0}, {3, 0}};
    for (const Select& row : selections) {
        SCOPED_TRACE(row.position);
        // Positions 0 to 2 start from 0x5555, so a stored 0 shows that a write took place;
        // position 3 starts from 0 and must leave it there.
        strategy_->selectedTab = row.position == 3 ? 0 : 0x5555;
        const ZorTraceCapture traces; // the position past the tabs is traced
        property_->SetSelectedTab(row.position);
        EXPECT_EQ(strategy_->selectedTab, row.stored);
        EXPECT_EQ(traces.Count(), row.position == 3 ? 1u : 0u);
    }
    // The pane opens on the first tab with the node's id; an unknown id on the first.
    struct Open {
        uint64_t stored;
        uint64_t position;
    };
    // Stored 0 opens on position 1 because Exposure is the first tab whose id is 0; 0x5555 matches
    // no tab and opens on position 0.
    const Open opens[] = {{CQmdeNodeModellingProperty::kPerformanceTabId, 0}, {0, 1}, {0x5555, 0}};
    for (const Open& row : opens) {
        strategy_->selectedTab = row.stored;
        EXPECT_EQ(property_->GetSelectedTab(), row.position) << row.stored;
    }
}

TEST_F(StrategyPropertyTest, NothingEditedHandsOutNothing)
{
    strategy_->SetResults(10.0);
    // With no tab ever opened, Apply succeeds but has nothing to hand out.
    EXPECT_FALSE(Apply()) << "no tab opened";
    const ZorTraceCapture traces; // each tab asked after its panel closed is traced
    for (uint64_t position = 0; position < 3; ++position) {
        SCOPED_TRACE(position);
        OpenTab(position);
        EXPECT_FALSE(Apply());
        ClosePanel();
        EXPECT_FALSE(Apply()) << "closed";
    }
    // Only "some" traces are required, because Apply asks each closed tab.
    EXPECT_NE(traces.Count(), 0u);
}

TEST_F(StrategyPropertyTest, AnEditedSeedGivesAReplacementThatKeepsEverythingElse)
{
    strategy_->SetResults(10.0);
    strategy_->showIndex = false;
    strategy_->selectedTab = 0;
    strategy_->optimizationTime = 7;
    // Position 2 is Settings; only the seed is edited, so every other value must carry over from
    // the double.
    OpenTab(2);
    SetEditText(Settings::kSeedId, u"77");
    const auto replacement = Apply();
    ASSERT_TRUE(replacement);
    EXPECT_EQ(replacement->GetSeed(), 77u);
    EXPECT_EQ(replacement->GetOptimizationTime(), 7u) << "7 is shown as 2.3, which reads back as 7";
    EXPECT_FALSE(replacement->GetShowIndexPerformance());
    EXPECT_EQ(replacement->GetSelectedTab(), 0u);
    CZorPtr<IQmrtProjectResults> results;
    replacement->GetProjectResults(results);
    // The replacement shares the double's results object itself, compared by pointer.
    EXPECT_EQ(results.Get(), strategy_->results.Get());
    CZorPtr<IQmrtPortParams> params;
    replacement->GetPortParams(params);
    ASSERT_TRUE(params);
    EXPECT_EQ(params->GetMaxMargin(), 2.0);
    EXPECT_EQ(params->GetMaxShort(), 1.0);
    EXPECT_EQ(params->GetExposure(), 0.2);
    EXPECT_EQ(params->GetMaxBorrow(), 1.0);
    CZorPtr<IZorBlockInteger> id, heldId;
    CZorPtr<IQmdeNodeId>::Query(replacement)->GetNodeId(id);
    strategy_->GetNodeId(heldId);
    // The node id compares equal to the double's, so the replacement stands for the same node.
    EXPECT_EQ(ZorComparable::Compare(id.Get(), heldId.Get()), 0);
    CZorPtr<IZorString> label;
    CZorPtr<IZorUiExpTreeNode>::Query(replacement)->GetText(label);
    EXPECT_EQ(ZorTestText(label), u"My Strategy");
}

TEST_F(StrategyPropertyTest, WithoutResultsTheStoredShowIndexFlagIsKept)
{
    for (const bool flag : {true, false}) {
        SCOPED_TRACE(flag);
        strategy_->showIndex = flag;
        // The property is made again after the flag is set, so its tabs read the flag as it is
        // now.
        property_ = ZorNew<CQmdeNodeModellingProperty>(key_.Get());
        OpenTab(0);
        EXPECT_FALSE(Apply()) << "the notice alone changes nothing";
        // Made before ClosePanel, so that the trace from asking the closed tab falls inside it.
        const ZorTraceCapture traces; // the closed tab is asked
        ClosePanel();
        EXPECT_FALSE(Apply());
    }
}

TEST_F(StrategyPropertyTest, ShowIndexToggledBackHandsOutNothing)
{
    strategy_->SetResults(10.0);
    OpenTab(0);
    ClickControl(Performance::kShowIndexId);
    ClickControl(Performance::kShowIndexId);
    // Two clicks bring the tab back to the double's flag, so nothing differs and Apply hands out
    // nothing.
    EXPECT_FALSE(Apply());
    ClickControl(Performance::kShowIndexId);
    // The third click leaves the check box cleared, which differs from the double, so now a
    // replacement comes back.
    const auto replacement = Apply();
    ASSERT_TRUE(replacement);
    EXPECT_FALSE(replacement->GetShowIndexPerformance());
}

TEST_F(StrategyPropertyTest, PortfolioParametersCompareValueByValue)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* what;
        CZorPtr<IQmrtPortParams> held;
        bool replaced;
    };
    // Each row sets the double's params before the Exposure tab opens, and the replacement
    // decision depends only on those params.
    const Row rows[] = {
        {"same values", ZorNew<CQmrtPortParams>(2.0, 1.0, 0.2, 1.0), false},
        // A NaN never equals what the tab reads back.
        {"nan exposure", ZorNew<CQmrtPortParams>(2.0, 1.0, nan, 1.0), true},
        // Loaded without parameters: the tab hands a new strategy's.
        {"none", nullptr, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        strategy_->params = row.held;
        OpenTab(1);
        const auto replacement = Apply();
        EXPECT_EQ(static_cast<bool>(replacement), row.replaced);
        // A double held without parameters gets a replacement whose values equal those of a
        // freshly made CQmrtPortParams.
        if (replacement && !row.held) {
            CZorPtr<IQmrtPortParams> params;
            replacement->GetPortParams(params);
            const auto fresh = ZorNew<CQmrtPortParams>();
            ASSERT_TRUE(params);
            EXPECT_EQ(params->GetExposure(), fresh->GetExposure());
            EXPECT_EQ(params->GetMaxMargin(), fresh->GetMaxMargin());
            EXPECT_EQ(params->GetMaxShort(), fresh->GetMaxShort());
            EXPECT_EQ(params->GetMaxBorrow(), fresh->GetMaxBorrow());
        }
        ClosePanel();
    }
}

// The strategy node itself hands out this property over its own key.
TEST_F(StrategyPropertyTest, TheStrategyNodesPaneIsThisProperty)
{
    // The node is made with kPerformanceTabId as its stored tab id, so its pane opens on position
    // 0.
    const auto node = ZorNew<CQmdeNodeModelling>(nullptr, nullptr, CQmdeNodeModellingProperty::kPerformanceTabId,
                                                 nullptr, 4, nullptr, true, 9);
    tree_.Add(node);
    CZorPtr<IZorUiExpProperty> property;
    // The cast picks the tree node interface, whose CreateProperty hands out the pane's property.
    static_cast<IZorUiExpTreeNode*>(node.Get())->CreateProperty(property);
    ASSERT_TRUE(property);
    EXPECT_TRUE(dynamic_cast<CQmdeNodeModellingProperty*>(property.Get()));
    EXPECT_EQ(property->GetSelectedTab(), 0u);
    property->SetSelectedTab(2);
    // Selecting position 2, Settings, stores that tab's id, 0, in the node.
    EXPECT_EQ(node->GetSelectedTab(), 0u);
    CZorPtr<IZorBase> replacement;
    // No tab was opened, so Apply succeeds with no replacement.
    EXPECT_TRUE(property->Apply(replacement));
    EXPECT_FALSE(replacement);
}

} // namespace
