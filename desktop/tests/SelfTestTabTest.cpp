/*
 * Tests the model self-test tab, built on a key from a node tree that holds a model double, with
 * variables supplied by a fake model script. They cover how discrete indexes and real values are
 * drawn or taken from stored values, what the panel's controls show, the variables dialog, compile
 * errors, command routing and the help topic. Tests add script variables and set the double's
 * fields, then call Open, which makes a fresh tab and panel. Values reads the tab's two maps and
 * expects no error.
 */
#include "desktop/Dialogs/TestValues/UtVariablesDialog.h"
#include "desktop/Nodes/Model/Tabs/SelfTestTab.h"
#include "desktop/tests/CommandRecorder.h"
#include "desktop/tests/ModelTabsDouble.h"
#include "desktop/tests/NodeTree.h"
#include "desktop/tests/TabFixture.h"

#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/System/System.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "project/storage/Settings/ProgramSettings.h"
#include "testing/SpecialDoubles.h"
#include "testing/Strings.h"
#include "testing/runtime/FakeModel.h"
#include "testing/TraceCapture.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"
#include "ui/Frame/Control/Text/TextControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace qmde_test;
namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

// A main window that notes the commands it receives.
class ModelTabsSelfTestTest : public TabTest {
protected:
    // Registers the resources of the tab and the variables dialog on Instance before any tab
    // exists. tree_.Add can use model_ here because its default member initializer has already
    // run.
    ModelTabsSelfTestTest()
    {
        CQmdeModelTestCallback::AddResources(Instance());
        CQmdeUtVariablesDialog::AddResources(Instance());
        key_ = tree_.Add(model_);
    }
    ~ModelTabsSelfTestTest() override
    {
        // The panel is closed before the tab and key are released.
        ClosePanel();
        tab_.Reset();
        key_.Reset();
    }

    // Variables added through this script are the ones the fake model reports to the tab.
    CQmrtFakeModel& Script() { return fake_.Model(); }
    void Open()
    {
        // Closing first means every call makes a new tab and panel, so each opening draws its
        // values again.
        ClosePanel();
        tab_ = ZorNew<CQmdeModelTestCallback>(key_.Get());
        OpenPanel(tab_.Get());
    }
    // The tab's current values, which must come with no error.
    std::pair<CZorPtr<IZorObjectMap>, CZorPtr<IZorObjectMap>> Values()
    {
        CZorPtr<IZorObjectMap> discrete;
        CZorPtr<IZorObjectMap> real;
        // A null return code means success. A failure returns the error object itself, as the
        // compile error test compares.
        EXPECT_FALSE(tab_->GetTestValues(discrete, real));
        return {discrete, real};
    }

    // The fake model entry behind Script and FailCompile.
    QmrtFakeModelEntry fake_;
    NodeTree tree_;
    CZorPtr<IZorStnKey> key_;
    // Tests set selfTestDiscrete, selfTestReal, volatility and inputError on this double to feed
    // the tab.
    CZorPtr<CModelTabsDouble> model_ = ZorNew<CModelTabsDouble>();
    CZorPtr<CQmdeModelTestCallback> tab_;
};

} // namespace

TEST_F(ModelTabsSelfTestTest, DiscreteIndexesComeFromMeanAndDeviationHeldToTheValues)
{
    struct Row {
        const char16_t* name;
        uint64_t count;
        double mean;
        int64_t index;
    };
    // Each row's expected index is the mean held to the range 0 to count-1. For example, 7.3 with
    // 5 values gives 4, the last index. A mean of -0.7 or NaN gives 0, and a count of 0 also gives
    // 0.
    const Row rows[] = {
        {u"AtMean", 5, 2.5, 2},      {u"PastTheEnd", 5, 7.3, 4}, {u"BelowZero", 5, -0.7, 0},
        {u"NotANumber", 5, kNaN, 0}, {u"NoValues", 0, 2.5, 0},  {u"Huge", 5, 1e300, 4},
    };
    {
        const ZorTraceCapture traces; // the variable without values is traced where it is made
        for (const Row& row : rows)
            Script().AddGenericVariable(row.name, row.count, row.mean, kNarrowIndexSpread);
        EXPECT_NE(traces.Count(), 0u);
    }
    Open();
    const auto [discrete, real] = Values();
    ASSERT_TRUE(discrete);
    // One entry per row, including the variable with no values.
    EXPECT_EQ(discrete->GetCount(), std::size(rows));
    for (const Row& row : rows)
        EXPECT_EQ(Entry(discrete.Get(), row.name), static_cast<double>(row.index)) << row.index;
    ASSERT_TRUE(real);
    // No real variables were added, so the real map exists but is empty.
    EXPECT_EQ(real->GetCount(), 0u);
}

TEST_F(ModelTabsSelfTestTest, RealValuesAreDrawnStrictlyInsideTheirBounds)
{
    // A lone minimum of 3 is expected to draw inside (3, 4), and a lone maximum of -5 inside (-6,
    // -5). A variable with neither bound draws inside (-1, 1).
    Script().AddRealVariable(u"MinOnly", 3.0);
    Script().AddRealVariable(u"MaxOnly", std::nullopt, -5.0);
    Script().AddRealVariable(u"Both", 10.0, 10.5);
    Script().AddRealVariable(u"Neither");
    Script().AddRealVariable(u"Point", 2.0, 2.0);
    Script().AddRealVariable(u"Inverted", 4.0, 2.0);
    const ZorTraceCapture traces; // each draw the inverted range refuses is traced
    // Twenty fresh openings give repeated draws a chance to land on a bound.
    constexpr int kOpenings = 20;
    for (int opening = 0; opening < kOpenings; ++opening) {
        Open();
        const auto real = Values().second;
        const double minOnly = *Entry(real.Get(), u"MinOnly");
        EXPECT_TRUE(minOnly > 3.0 && minOnly < 4.0) << minOnly;
        const double maxOnly = *Entry(real.Get(), u"MaxOnly");
        EXPECT_TRUE(maxOnly > -6.0 && maxOnly < -5.0) << maxOnly;
        const double both = *Entry(real.Get(), u"Both");
        EXPECT_TRUE(both > 10.0 && both < 10.5) << both;
        const double neither = *Entry(real.Get(), u"Neither");
        EXPECT_TRUE(neither > -1.0 && neither < 1.0) << neither;
        // Equal bounds leave one possible value, 2.
        EXPECT_EQ(Entry(real.Get(), u"Point"), 2.0);
        // No draw falls inside an inverted range: its centre.
        EXPECT_EQ(Entry(real.Get(), u"Inverted"), 3.0);
    }
    // Exactly one trace per opening, so only the inverted range is traced.
    EXPECT_EQ(traces.Count(), static_cast<size_t>(kOpenings));
}

TEST_F(ModelTabsSelfTestTest, StoredValuesWinUnlessTheModelLostTheVariableOrTheIndexIsOutside)
{
    Script().AddGenericVariable(u"Kept", 5, 2.5, kNarrowIndexSpread);
    Script().AddGenericVariable(u"TooHigh", 5, 2.5, kNarrowIndexSpread);
    Script().AddGenericVariable(u"Negative", 5, 2.5, kNarrowIndexSpread);
    Script().AddGenericVariable(u"Drawn", 5, 1.5, kNarrowIndexSpread);
    Script().AddRealVariable(u"R", 0.0, 1.0);
    // Kept 4 lies inside 0..4 and stays. TooHigh 7 and Negative -1 fall outside and are drawn from
    // mean 2.5, giving 2. Lost is not in the model.
    model_->selfTestDiscrete = IndexMap({{u"Kept", 4}, {u"TooHigh", 7}, {u"Negative", -1}, {u"Lost", 3}});
    model_->selfTestReal = RealMap({{u"R", 25.0}, {u"Gone", 1.0}});
    Open();
    const auto [discrete, real] = Values();
    EXPECT_EQ(Entry(discrete.Get(), u"Kept"), 4.0);
    EXPECT_EQ(Entry(discrete.Get(), u"TooHigh"), 2.0);
    EXPECT_EQ(Entry(discrete.Get(), u"Negative"), 2.0);
    // Drawn has no stored value, so mean 1.5 gives 1.
    EXPECT_EQ(Entry(discrete.Get(), u"Drawn"), 1.0);
    EXPECT_FALSE(Entry(discrete.Get(), u"Lost"));
    // Four entries: Lost is dropped, not carried over.
    EXPECT_EQ(discrete->GetCount(), 4u);
    // Real values are taken as stored, range or not.
    EXPECT_EQ(Entry(real.Get(), u"R"), 25.0);
    // A stored real the model no longer has is dropped.
    EXPECT_FALSE(Entry(real.Get(), u"Gone"));

    CZorPtr<IZorObjectMap> counts;
    tab_->GetDiscreteCounts(counts);
    // The counts map holds each discrete variable's number of values.
    EXPECT_EQ(Entry(counts.Get(), u"Kept"), 5.0);
}

TEST_F(ModelTabsSelfTestTest, EveryOpeningDrawsAnew)
{
    Script().AddRealVariable(u"R");
    Script().AddGenericVariable(u"G", 1000, 500.0, 200.0);
    Open();
    const auto first = Values();
    Open();
    const auto second = Values();
    // Only R is compared. Two draws in (-1, 1) match only by chance.
    EXPECT_NE(Entry(first.second.Get(), u"R"), Entry(second.second.Get(), u"R"));
}

TEST_F(ModelTabsSelfTestTest, BeforeItsPanelTheTabAnswersTheStoredValues)
{
    model_->selfTestDiscrete = IndexMap({{u"G", 3}});
    model_->volatility = 0.45;
    // The tab is made without Open, so it has no panel.
    tab_ = ZorNew<CQmdeModelTestCallback>(key_.Get());
    CZorPtr<IZorObjectMap> discrete;
    CZorPtr<IZorObjectMap> real;
    EXPECT_FALSE(tab_->GetTestValues(discrete, real));
    // The stored map itself is handed back, the same object rather than an equal one.
    EXPECT_EQ(discrete.Get(), model_->selfTestDiscrete.Get());
    EXPECT_FALSE(real);
    EXPECT_EQ(tab_->GetVolatility(), 0.45);
    CZorPtr<IZorObjectMap> counts;
    tab_->GetDiscreteCounts(counts);
    // Without a panel no counts map is produced.
    EXPECT_FALSE(counts);
}

TEST_F(ModelTabsSelfTestTest, TheControlsShowVolatilityLocationAndRatio)
{
    Open();
    // Defaults shown on opening: volatility 0.2 and a placeholder ratio.
    EXPECT_EQ(ControlText(CQmdeModelTestCallback::kVolatilityEdit), u"0.2");
    EXPECT_EQ(ControlText(CQmdeModelTestCallback::kRatioText), u"(will be calculated after data generation)");
    CZorPtr<IZorString> folder;
    // The location edit shows the historical self-test CSV folder, ending in a slash and using
    // forward slashes only.
    QmxxGetHistoricalSelfTestCsvPath(folder, true);
    const std::u16string location = ControlText(CQmdeModelTestCallback::kLocationEdit);
    EXPECT_EQ(location, ZorTestText(folder));
    EXPECT_EQ(location.back(), u'/');
    EXPECT_EQ(location.find(u'\\'), std::u16string::npos);

    tab_->SetDailySignalToNoise(0.123456);
    // 0.123456 is shown with two decimals as 0.12.
    EXPECT_EQ(ControlText(CQmdeModelTestCallback::kRatioText), u"0.12");
    // Lets pending painting finish before the snapshot is taken.
    uitest::RunUntilIdle();
    const uitest::Snapshot shot(CZorPtr<IZorUiWinFrame>::Query(panel_)->GetHwnd());
    shot.Save("ModelSelfTestTab");
    CZorPtr<IZorUiRectangle> ratio;
    Control<IZorUiFrame>(CQmdeModelTestCallback::kRatioText)->GetRectangle(ratio);
    // More than ten dark pixels inside the ratio text's rectangle show the text was actually
    // painted.
    EXPECT_GT(shot.CountDark(pui::RECT{static_cast<int>(ratio->GetLeft()), static_cast<int>(ratio->GetTop()),
                                       static_cast<int>(ratio->GetRight()), static_cast<int>(ratio->GetBottom())}),
              10);
}

TEST_F(ModelTabsSelfTestTest, VariablesHandsTheListedValuesBackToTheTab)
{
    Script().AddGenericVariable(u"G", 5, 2.5, kNarrowIndexSpread);
    Script().AddRealVariable(u"R", 0.0, 1.0);
    Open();
    const CZorPtr<IZorObjectMap> drawn = Values().first;
    std::u16string listed;
    // Runs when the modal dialog opens. It records whether the list is visible, then presses Enter
    // once idle to accept.
    pui::SetModalDialogHook([&](pui::HWND dialog) {
        const pui::HWND list = pui::GetDlgItem(dialog, CQmdeUtVariablesDialog::kListId);
        listed = pui::IsWindowVisible(list) ? u"list" : u"no list";
        uitest::WhenIdle([dialog] { uitest::PressKey(dialog, pui::VK_RETURN); });
    });
    ClickControl(CQmdeModelTestCallback::kCmdVariables);
    uitest::RunUntilIdle();
    // Cleared so later dialogs are not intercepted.
    pui::SetModalDialogHook(nullptr);
    EXPECT_EQ(listed, u"list");
    // OK hands the values back as they were listed.
    const auto [discrete, real] = Values();
    // Accepting gives a new map object, but the listed values are unchanged.
    EXPECT_NE(discrete.Get(), drawn.Get());
    EXPECT_EQ(Entry(discrete.Get(), u"G"), 2.0);
    ASSERT_TRUE(Entry(real.Get(), u"R"));
}

TEST_F(ModelTabsSelfTestTest, VariablesShowsTheCompileError)
{
    // The fake compile fails with this return code, so the dialog shows the error instead of the
    // list.
    fake_.FailCompile(ZorRcNew(ZOR_SITE("SelfTestTabTest.cpp:Variables"), 0x20001));
    Open();
    bool listShown = true;
    std::u16string error;
    pui::SetModalDialogHook([&](pui::HWND dialog) {
        listShown = pui::IsWindowVisible(pui::GetDlgItem(dialog, CQmdeUtVariablesDialog::kListId)) != 0;
        const pui::HWND edit = pui::GetDlgItem(dialog, CQmdeUtVariablesDialog::kErrorEditId);
        error.resize(pui::GetWindowTextLengthW(edit));
        // The +1 leaves room for the terminator, so every character of the text is copied.
        pui::GetWindowTextW(edit, error.data(), static_cast<int>(error.size()) + 1);
        uitest::WhenIdle([dialog] { uitest::PressKey(dialog, pui::VK_RETURN); });
    });
    // SendCommand returns only after the modal dialog is closed, so no loop is run here.
    panel_->SendCommand(CQmdeModelTestCallback::kCmdVariables, 0);
    pui::SetModalDialogHook(nullptr);
    EXPECT_FALSE(listShown);
    EXPECT_EQ(error, u"*** Error compiling the model: ***\r\n\r\nSource structure error.\r\nCircular reference.");
    CZorPtr<IZorObjectMap> discrete;
    CZorPtr<IZorObjectMap> real;
    // After the failed compile, the tab reports an error for its values.
    EXPECT_TRUE(tab_->GetTestValues(discrete, real));
}

TEST_F(ModelTabsSelfTestTest, VolatilityTextThatIsNoFiniteNumberReadsZero)
{
    Open();
    const auto edit = Control<IZorUiEditControl>(CQmdeModelTestCallback::kVolatilityEdit);
    ASSERT_TRUE(edit);
    struct Row {
        const char16_t* text;
        double read;
    };
    for (const Row row : {Row{u"0.35", 0.35}, Row{u"abc", 0.0}, Row{u"", 0.0}, Row{u"inf", 0.0},
                          Row{u"-inf", 0.0}, Row{u"nan", 0.0}, Row{u"1.5e-1x", 0.15}}) {
        edit->SetText(row.text);
        EXPECT_EQ(tab_->GetVolatility(), row.read) << std::u16string_view(row.text).size();
    }
    // Once the panel is gone the tab answers what it showed last.
    edit->SetText(u"0.7");
    ClosePanel();
    model_->volatility = 0.9;
    const ZorTraceCapture traces; // asking a closed tab is traced
    // The tab answers the 0.7 it last showed, not the model's 0.9.
    EXPECT_EQ(tab_->GetVolatility(), 0.7);
    EXPECT_EQ(traces.Count(), 1u);
}

TEST_F(ModelTabsSelfTestTest, ACompileErrorLeavesValuesAndControlsAlone)
{
    const auto error = ZorRcNew(ZOR_SITE("SelfTestTabTest.cpp:Compile"), 0x271727dd5099351c);
    for (const bool inInput : {false, true}) {
        SCOPED_TRACE(inInput ? "input fails" : "compile fails");
        // Each case sets exactly one of the two sources of the same error object.
        model_->inputError = inInput ? error : nullptr;
        fake_.FailCompile(inInput ? nullptr : error);
        model_->selfTestDiscrete = IndexMap({{u"G", 9}});
        model_->volatility = 0.3;
        Open();
        CZorPtr<IZorObjectMap> discrete;
        CZorPtr<IZorObjectMap> real;
        // The returned code is the very error object.
        EXPECT_EQ(tab_->GetTestValues(discrete, real).Get(), error.Get());
        EXPECT_EQ(discrete.Get(), model_->selfTestDiscrete.Get());
        // On error, the edits are left blank and the values come from the model unchanged.
        EXPECT_EQ(ControlText(CQmdeModelTestCallback::kVolatilityEdit), u"");
        EXPECT_EQ(ControlText(CQmdeModelTestCallback::kLocationEdit), u"");
        EXPECT_EQ(tab_->GetVolatility(), 0.3);
    }
}

TEST_F(ModelTabsSelfTestTest, GenerateReachesTheMainWindowWithinTheClick)
{
    const auto recorder = ZorNew<CCommandRecorder>();
    // The main window is replaced by one whose callback records every command it receives.
    window_->Destroy();
    ZorUiWindowRecord record;
    record.callback = recorder;
    record.width = 480;
    record.height = 400;
    ZorUiCreateWindow(record, window_);
    ASSERT_TRUE(window_);
    window_->Hide(false);
    Open();
    // The button's command, sent as the click sends it: the main window has
    // it before the send returns, with no loop run in between.
    panel_->SendCommand(CQmdeModelTestCallback::kCmdGenerate, 0);
    EXPECT_EQ(recorder->commands, std::vector<uint64_t>{CQmdeModelTestCallback::kCmdGenerate});
    // Cleared so the click's delivery is checked on its own.
    recorder->commands.clear();
    // A real click, with the loop run until idle, must deliver exactly one command.
    ClickControl(CQmdeModelTestCallback::kCmdGenerate);
    uitest::RunUntilIdle();
    EXPECT_EQ(recorder->commands, std::vector<uint64_t>{CQmdeModelTestCallback::kCmdGenerate});
}

TEST_F(ModelTabsSelfTestTest, HelpShowsTheTestingTopic)
{
    const auto help = ZorNew<CHelpRecorder>();
    // The tab is not opened, so no panel is needed.
    tab_ = ZorNew<CQmdeModelTestCallback>(key_.Get());
    EXPECT_TRUE(tab_->GetHelpTopic(help.Get()));
    // Exactly one topic is shown.
    EXPECT_EQ(help->topics, std::vector<std::u16string>{u"Node.Model.Testing.htm"});
}
