// Run control where it meets windows: the background step's dialog
// 29017 and a history run's ratio on the model's real Self Test tab.
#include "client/runtime/Execution/ProcessReaper.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/Reals.h"
#include "desktop/Dialogs/BackgroundSaveAs/BackgroundSaveAsDialog.h"
#include "desktop/Dialogs/TestValues/UtVariablesDialog.h"
#include "desktop/MainTree/Callback/CommandIds.h"
#include "desktop/MainTree/Callback/ProjectCallback.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "desktop/Nodes/Model/ModelNode.h"
#include "desktop/Nodes/Model/Tabs/SelfTestTab.h"
#include "desktop/tests/ApplicationDoubles.h"
#include "desktop/tests/ModelProject.h"
#include "desktop/tests/OfflineRun.h"
#include "desktop/tests/OpenModelProject.h"
#include "desktop/tests/ProjectCallbackDoubles.h"
#include "desktop/tests/TabFixture.h"
#include "explorer/MainWindow/CommandIds.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "ui/Frame/Control/Tab/TabInterfaces.h"
#include "testing/NumberText.h"
#include "ui/Frame/Control/Text/TextControl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

using namespace qmde_test;
namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

// Opens a model project through open_ and exposes its storage tree, its recording control and its
// project callback. A test can also drive the clock with Tick and answer modal dialogs
// automatically.
class RunControlWindowTest : public TabTest {
protected:
    // The series family's lock outlives every test; made before the first
    // one counts its live objects.
    static void SetUpTestSuite() { (void)QmfeCreateTimeSeriesDriver(); }

    RunControlWindowTest()
    {
        // Resources for the dialogs and tabs these tests show are added before any test opens
        // them.
        CQmdeBackgroundSaveAsDialog::AddResources(Instance());
        CQmdeModelTestCallback::AddResources(Instance());
        CQmdeUtVariablesDialog::AddResources(Instance());
        // Gives the recording control the fixture's window. The destructor resets it.
        control_->window = window_;
    }
    ~RunControlWindowTest() override
    {
        // Removes the hook first, because its lambda captures this, and a dialog in a later test
        // must not reach a destroyed fixture.
        pui::SetModalDialogHook(nullptr);
        control_->shownProperty.Reset();
        control_->window.Reset();
        ClosePanel();
    }

    bool Tick() { return open_.Tick(); }
    // Stops a started run and ticks until the poll lets it go.
    void EndRun()
    {
        // Ticks at most three times and stops early once the process is released. A run that still
        // holds its process after three polls fails the expectation below.
        callback_->StopRun();
        for (int i = 0; i < 3 && callback_->HoldsRunProcess(); ++i)
            Tick();
        EXPECT_FALSE(callback_->HoldsRunProcess());
    }
    // Answers every dialog 29017 with a click on the button.
    void AnswerDialogs(int button)
    {
        // Called for each modal dialog. It counts the dialog and defers the click until the UI is
        // idle, so the dialog is running before the button is pressed.
        pui::SetModalDialogHook([this, button](pui::HWND dialog) {
            ++dialogs_;
            uitest::WhenIdle([dialog, button] {
                const pui::HWND item = pui::GetDlgItem(dialog, button);
                pui::RECT rect{};
                pui::GetClientRect(item, &rect);
                // Clicks the middle of the button's client area; for an 80 by 24 button that is
                // (40, 12).
                uitest::Click(item, pui::POINT{rect.right / 2, rect.bottom / 2});
            });
        });
    }

    // Declared first because members are initialized in declaration order, and p, control_,
    // callback_ and run_ all refer into open_.
    OpenModelProject open_;
    ModelProject& p = open_.p;
    const CZorPtr<CCallbackControlRecorder>& control_ = open_.control;
    CZorPtr<CQmdeProjectCallback>& callback_ = open_.callback;
    OfflineRun run_{open_};
    int dialogs_ = 0;
};

TEST_F(RunControlWindowTest, WithoutAFileTheBackgroundStepAsksToSaveFirst)
{
    control_->saveAnswer = true;
    XQmdeStorageRoot::GetProjectSettings(p.tree.Storage())->SetBackgroundExecution(true);
    // The start time that the deadline below is measured from.
    const uint64_t opened = pui::GetTickCount64();

    AnswerDialogs(pui::IDCANCEL);
    // The first dialog comes exactly 120000 ms after opening: 119999 ms shows none, and one more
    // millisecond shows it.
    uitest::AdvanceClock(119999);
    EXPECT_FALSE(Tick());
    EXPECT_EQ(dialogs_, 0);
    uitest::AdvanceClock(1);
    EXPECT_FALSE(Tick());
    EXPECT_EQ(dialogs_, 1);
    EXPECT_EQ(control_->saves, 0);
    EXPECT_FALSE(callback_->HoldsRunProcess()) << "\"Do not save\" starts nothing";
    EXPECT_FALSE(XQmdeStorageRoot::GetBackgroundTop(p.tree.Storage()));
    // After the answer at 120000 ms, the deadline moves 60000 ms on, to 180000 ms after opening.
    EXPECT_EQ(callback_->GetBackgroundDeadline(), opened + 180000);

    AnswerDialogs(pui::IDOK);
    // The retry comes exactly at that deadline: 59999 ms more shows no dialog, and one more shows
    // the second.
    uitest::AdvanceClock(59999);
    EXPECT_FALSE(Tick());
    EXPECT_EQ(dialogs_, 1);
    uitest::AdvanceClock(1);
    Tick();
    EXPECT_EQ(dialogs_, 2);
    EXPECT_EQ(control_->saves, 1) << "the optimization's save asks for the name";
    EXPECT_TRUE(callback_->HoldsRunProcess());
    // The progress bar was shown once and not yet hidden, because the run is still going.
    EXPECT_EQ(control_->progressBars, std::vector<bool>{true});
    EXPECT_TRUE(control_->errorBoxes.empty());
    EndRun();
}

TEST_F(RunControlWindowTest, AHistoryRunsRatioShowsOnTheTestedModelsOpenSelfTestTab)
{
    // The model as its Self Test tab's Apply leaves it: a test value for the
    // real variable and a small noise.
    CZorPtr<IZorBlockInteger> id;
    p.Model()->GetModelKey(id);
    CZorPtr<IZorString> label;
    p.Node(p.model.Get())->GetText(label);
    XZorObjectMap::Builder values;
    XZorObjectMap::New(values);
    values->Set(XZorString::Of(kQmrtLinearModelReal).Get(), ZorNew<CZorReal>(0.15)->AsBase());
    CZorPtr<IZorObjectMap> real;
    XZorObjectMap::Freeze(values, real);
    // The node is rebuilt with the same key and label, so it replaces the stored model in place.
    p.Replace(p.model.Get(), ZorNew<CQmdeNodeModel>(id.Get(), label.Get(), nullptr, 0.01, nullptr, real.Get(), nullptr,
                                                    nullptr, nullptr, true, nullptr, 0)
                                 ->AsBase());

    CZorPtr<IZorUiExpProperty> property;
    p.Node(p.model.Get())->CreateProperty(property);
    ASSERT_TRUE(property);
    CZorPtr<IZorArray> tabs;
    property->GetTabs(tabs);
    // At least four tabs are needed; index 2, the third, is taken as the Self Test tab and checked
    // as such below.
    ASSERT_TRUE(tabs && tabs->GetCount() > 3);
    CZorPtr<IZorBase> third;
    tabs->Get(third, 2);
    CZorPtr<IZorUiPanelCallback> selfTest;
    CZorPtr<IZorUiTabItem>::Query(third)->GetPanelCallback(selfTest);
    ASSERT_TRUE(CZorPtr<IQmdeModelTest>::Query(selfTest));
    OpenPanel(selfTest.Get());
    control_->shownKey = p.model;
    // Recorded as the shown node and property. The destructor resets the property.
    control_->shownProperty = property;
    const auto ratio = [this] {
        CZorPtr<IZorString> text;
        Control<IZorUiTextControl>(CQmdeModelTestCallback::kRatioText)->GetText(text);
        return std::u16string(ZorTestText(text));
    };
    // Read before the run, so the check below proves the run changed the text.
    const std::u16string before = ratio();

    // The command saves once, starts a process and shows the progress bar, but leaves no
    // background copy.
    EXPECT_TRUE(callback_->OnCommand(kQmdeCmdGenerateHistory, p.model.Get()));
    EXPECT_EQ(control_->saves, 1);
    ASSERT_TRUE(callback_->HoldsRunProcess());
    EXPECT_EQ(control_->progressBars, std::vector<bool>{true});
    EXPECT_FALSE(XQmdeStorageRoot::GetBackgroundTop(p.tree.Storage())) << "a history run needs no copy";
    // TickUntilTheRunEnds returns false when the run outlasts its ticks.
    ASSERT_TRUE(run_.TickUntilTheRunEnds()) << "the history run did not end in time";
    // Each error box the run raised becomes a failure that reports its text.
    for (const auto& [caption, text] : control_->errorBoxes)
        ADD_FAILURE() << std::string(text.begin(), text.end());
    const std::u16string shown = ratio();
    EXPECT_NE(shown, before);
    const std::string narrow(shown.begin(), shown.end());
    // Shown to two significant digits; a test value that makes the prices
    // rise gives a positive ratio.
    ASSERT_TRUE(std::regex_match(narrow, std::regex("[0-9]+(\\.[0-9]+)?"))) << narrow;
    EXPECT_GT(ZorNumberOf(narrow), 0.0);
    // Shown when the run started and hidden when it ended.
    EXPECT_EQ(control_->progressBars, (std::vector<bool>{true, false}));
    EXPECT_TRUE(std::filesystem::exists(QmrtSelfTestTablesFolder() / "Price" / "BBB.csv")) << "the tables were written";
}

} // namespace
