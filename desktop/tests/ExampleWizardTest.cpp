// The examples wizard driven offscreen: the way through the pages, the
// buttons each choice allows, Back, and the start-up box.
#include "desktop/Examples/Examples.h"
#include "desktop/Examples/ExamplePages.h"
#include "desktop/Examples/ExampleWizard.h"
#include "desktop/tests/SettingsFile.h"
#include "desktop/tests/TabFixture.h"
#include "desktop/tests/WizardSteps.h"
#include "core/common/Serialization/Media/FileInput.h"
#include "core/common/System/MessageBox.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "testing/Strings.h"
#include "testing/ui/UiTesting.h"
#include "testing/TraceCapture.h"
#include "ui/Frame/Control/Wizard/WizardControl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

class ExampleWizardTest : public qmde_test::TabTest {
protected:
    // The example pages are registered before any wizard is built from them.
    ExampleWizardTest() { QmdeAddExamplePages(pui::GetModuleHandleW(nullptr)); }
    ~ExampleWizardTest() override
    {
        // The dialog hook and the test folder are reset, so later tests in the process see
        // neither.
        pui::SetModalDialogHook(nullptr);
        XQmdeExamples::SetTestFolder(nullptr);
    }

    // Runs the steps one per idle turn while the sheet is up.
    bool Run(IZorUiWizardCallback* wizard, std::vector<std::function<void(pui::HWND)>> steps)
    {
        // The hook copies the steps and runs them once the sheet exists, one per idle turn, each
        // with the sheet handle. A step that ends the wizard lets ZorUiRunWizard return.
        pui::SetModalDialogHook([steps](pui::HWND sheet) {
            for (const auto& step : steps)
                uitest::WhenIdle([step, sheet] { step(sheet); });
        });
        ZorUiWizardRecord record;
        record.owner = window_;
        record.callback.Assign(wizard);
        const bool ran = ZorUiRunWizard(record);
        // The hook and the loop script are cleared, so leftover steps never run in a later dialog.
        pui::SetModalDialogHook(nullptr);
        uitest::ResetLoopScript();
        return ran;
    }

    static std::function<void(pui::HWND)> Press(int id) { return qmde_test::PressInWizard(id); }
    // Back, Next and Finish: E enabled, d disabled.
    static std::string Buttons(pui::HWND sheet)
    {
        // One letter per button, in the order Back, Next, Finish. For example "EdE" means Back is
        // enabled, Next disabled and Finish enabled.
        std::string state;
        for (const int id : {pui::ID_WIZBACK, pui::ID_WIZNEXT, pui::ID_WIZFINISH}) {
            const pui::HWND button = pui::GetDlgItem(sheet, id);
            state += pui::IsWindowEnabled(button) ? 'E' : 'd';
        }
        return state;
    }
};

TEST_F(ExampleWizardTest, TheWayToAnExampleAndBack)
{
    const auto wizard = ZorNew<CQmdeWizardOpenExample>();
    std::vector<uint64_t> history;
    std::vector<std::string> buttons;
    const auto record = [&](pui::HWND sheet) { buttons.push_back(Buttons(sheet)); };
    const ZorTraceCapture traces; // the MACD page's missing button, once for the choice there
    // The path goes Next from the introduction, then category 63026, Next, category 63017, Next,
    // and example 63008. The buttons are recorded after each choice, and the back history is read
    // just before Finish.
    EXPECT_TRUE(Run(wizard.Get(), {Press(pui::ID_WIZNEXT), record, Press(63026), record, Press(pui::ID_WIZNEXT),
                                   Press(63017), Press(pui::ID_WIZNEXT), record, Press(63008), record,
                                   [&](pui::HWND) { history = wizard->GetBackHistory(); },
                                   Press(pui::ID_WIZFINISH)}));
    EXPECT_EQ(traces.Count(), 1u);
    // The history holds the three pages passed before the last one, in the order they were
    // visited.
    EXPECT_EQ(history, (std::vector<uint64_t>{29011, 29012, 29013}));
    // Nothing chosen, a category, nothing chosen on the next page, an example.
    EXPECT_EQ(buttons, (std::vector<std::string>{"Edd", "EEd", "Edd", "EdE"}));
    EXPECT_EQ(wizard->GetChosenExample(), 63008u);

    // With the test folder set, the path is the folder, then "ZXmpls/", then the example's file
    // name with ".zex".
    XQmdeExamples::SetTestFolder(XZorString::Of(u"/opt/v/").Get());
    CZorPtr<IZorString> path;
    XQmdeExamples::GetExamplePath(wizard->GetChosenExample(), path);
    EXPECT_EQ(ZorTestText(path), u"/opt/v/ZXmpls/Macd_Fixed.zex");
}

TEST_F(ExampleWizardTest, BackReturnsAlongTheWayTaken)
{
    const auto wizard = ZorNew<CQmdeWizardOpenExample>();
    std::vector<bool> shown;
    // heading makes a step that records whether the control with that id is shown on the current
    // page.
    const auto heading = [&](int id) { return [&, id](pui::HWND sheet) { shown.push_back(qmde_test::ShownControl(sheet, id)); }; };
    // The first Back shows the category page again (63026 is shown) and the second shows the
    // introduction (1046 is shown). Cancel then closes the wizard.
    EXPECT_TRUE(Run(wizard.Get(), {Press(pui::ID_WIZNEXT), Press(63026), Press(pui::ID_WIZNEXT),
                                   Press(pui::ID_WIZBACK), heading(63026), Press(pui::ID_WIZBACK), heading(1046),
                                   Press(pui::ID_WIZCANCEL)}));
    EXPECT_EQ(shown, (std::vector<bool>{true, true}));
    // Going back to the start empties the history, and after Cancel nothing is chosen.
    EXPECT_TRUE(wizard->GetBackHistory().empty());
    EXPECT_EQ(wizard->GetChosenExample(), 0u);
}

TEST_F(ExampleWizardTest, DisabledChoicesAndTheMissingMacdButton)
{
    const auto wizard = ZorNew<CQmdeWizardOpenExample>();
    std::vector<bool> enabled;
    const auto probe = [&](int id) {
        return [&, id](pui::HWND sheet) {
            const pui::HWND control = qmde_test::ShownControl(sheet, id);
            enabled.push_back(control && pui::IsWindowEnabled(control));
        };
    };
    uint64_t chosen = 1;
    const ZorTraceCapture traces; // the MACD page's missing button, once for the choice there
    // On the category page, 63028 and 63030 are expected disabled (or not shown) and 63026
    // enabled.
    EXPECT_TRUE(Run(wizard.Get(), {Press(pui::ID_WIZNEXT), probe(63028), probe(63030), probe(63026),
                                   Press(63026), Press(pui::ID_WIZNEXT), Press(63017), Press(pui::ID_WIZNEXT),
                                   [&](pui::HWND) {
                                       // Page 29026 is taken straight from the wizard and sent
                                       // command 63010, which leaves its choice at 0. chosen
                                       // starts at 1 so that this read is seen to happen.
                                       CZorPtr<IZorUiPanelCallback> page;
                                       wizard->GetPage(29026, page);
                                       page->OnCommand(63010);
                                       chosen = CZorPtr<IQmdePageQueryNext>::Query(page)->GetChosenExample();
                                   },
                                   Press(pui::ID_WIZCANCEL)}));
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(chosen, 0u);
    EXPECT_EQ(traces.Count(), 1u);
}

TEST_F(ExampleWizardTest, CancelOrFinishingWithNothingChosenGivesNoPath)
{
    // The path starts non-null, so finding it null afterwards shows that a cancelled wizard resets
    // it.
    CZorPtr<IZorString> path = XZorString::Of(u"stale");
    // This hook only presses Cancel once the sheet is idle.
    pui::SetModalDialogHook([](pui::HWND sheet) {
        uitest::WhenIdle([sheet] { Press(pui::ID_WIZCANCEL)(sheet); });
    });
    XQmdeExamples::OpenExample(window_.Get(), path);
    uitest::ResetLoopScript();
    EXPECT_FALSE(path);

    const auto wizard = ZorNew<CQmdeWizardOpenExample>();
    const ZorTraceCapture traces; // finishing with nothing chosen is traced
    // Finishing on page 29012 with nothing chosen keeps the choice at 0 and leaves exactly one
    // trace.
    wizard->OnFinish(nullptr, 29012);
    EXPECT_EQ(wizard->GetChosenExample(), 0u);
    EXPECT_EQ(traces.Count(), 1u);
}

} // namespace

namespace {

// The settings table of the test process, emptied around each test.
class ExampleWizardSettingsTest : public ExampleWizardTest {
protected:
    ExampleWizardSettingsTest()
    {
        // The settings table is forgotten in both the constructor and the destructor, so every
        // test starts and ends without it.
        qmde_test::ForgetSettings();
        // Each message box is counted and answered OK. The previous handler is kept so the
        // destructor can restore it.
        previous_ = ZorUiSetMessageBoxHandler([this](const ZorUiMessageBoxParams&) {
            ++boxes_;
            return ZorUiMbAnswerOk;
        });
    }
    ~ExampleWizardSettingsTest() override
    {
        ZorUiSetMessageBoxHandler(std::move(previous_));
        qmde_test::ForgetSettings();
    }
    int boxes_ = 0;

private:
    ZorUiMessageBoxHandler previous_;
};

TEST_F(ExampleWizardSettingsTest, TheStartupBoxWritesTheSettingAtOnceAndStaysWhenTheSaveFails)
{
    std::vector<bool> ticks;
    std::vector<std::string> tables;
    // Each note records whether the startup box is ticked and what the settings table holds at
    // that moment.
    const auto note = [&](pui::HWND sheet) {
        const pui::HWND box = qmde_test::ShownControl(sheet, static_cast<int>(kQmdeExamplesStartupCheck));
        ticks.push_back(pui::SendMessageW(box, pui::BM_GETCHECK, 0, 0) == pui::BST_CHECKED);
        tables.push_back(qmde_test::SettingsTable());
    };
    CZorPtr<IZorBinaryStreamO> holder;
    // The settings table is opened for writing and kept open by holder through the remaining
    // steps, which makes the next save fail.
    const auto lock = [&](pui::HWND) {
        ASSERT_FALSE(ZorWinOpenFileForWriting(true, qmde_test::SettingsTablePath().c_str(), holder));
    };
    const int box = static_cast<int>(kQmdeExamplesStartupCheck);
    // Unset shows ticked with an empty table. The first click writes 0 and the second writes 1.
    // After the lock, the third click shows one box and leaves both the tick and the table at 1.
    EXPECT_TRUE(Run(ZorNew<CQmdeWizardOpenExample>().Get(),
                    {note, Press(box), note, Press(box), note, lock, Press(box), note, Press(pui::ID_WIZCANCEL)}));
    // Unset shows ticked; each click is saved at once; a failed save shows
    // its box and leaves the check as stored.
    EXPECT_EQ(ticks, (std::vector<bool>{true, false, true, true}));
    EXPECT_EQ(tables, (std::vector<std::string>{"", "ShowExamplesWizardAtStartup,i,0\r\n",
                                                "ShowExamplesWizardAtStartup,i,1\r\n",
                                                "ShowExamplesWizardAtStartup,i,1\r\n"}));
    EXPECT_EQ(boxes_, 1);
}

// Pictures of the introduction and of a choice page for a person to look
// at, and a probe of what must stand out on them.
TEST_F(ExampleWizardTest, SnapshotsShowTheHeadingDarkAndTheDisabledFinishLighter)
{
    // The control's screen rectangle is moved into the sheet's client coordinates at the same
    // size, so the sheet snapshot can count pixels inside it.
    const auto area = [](pui::HWND sheet, pui::HWND control) {
        pui::RECT rect{};
        pui::GetWindowRect(control, &rect);
        pui::POINT topLeft{rect.left, rect.top};
        pui::ScreenToClient(sheet, &topLeft);
        return pui::RECT{topLeft.x, topLeft.y, topLeft.x + (rect.right - rect.left),
                         topLeft.y + (rect.bottom - rect.top)};
    };
    int heading = 0, next = 0, finish = 0;
    std::string saved[2];
    EXPECT_TRUE(Run(ZorNew<CQmdeWizardOpenExample>().Get(),
                    {[&](pui::HWND sheet) { saved[0] = uitest::Snapshot(sheet).Save("ExampleWizardIntroduction"); },
                     Press(pui::ID_WIZNEXT), Press(63026),
                     [&](pui::HWND sheet) {
                         const uitest::Snapshot shot(sheet);
                         saved[1] = shot.Save("ExampleWizardCategories");
                         // Control 62000 is taken as the heading on the category page.
                         heading = shot.CountDark(area(sheet, qmde_test::ShownControl(sheet, 62000)));
                         next = shot.CountDark(area(sheet, pui::GetDlgItem(sheet, pui::ID_WIZNEXT)));
                         finish = shot.CountDark(area(sheet, pui::GetDlgItem(sheet, pui::ID_WIZFINISH)));
                     },
                     Press(pui::ID_WIZCANCEL)}));
    // The heading needs over 20 dark pixels and Next over 10, while the disabled Finish must have
    // fewer than half of Next's.
    EXPECT_GT(heading, 20);
    EXPECT_GT(next, 10);
    EXPECT_LT(finish, next / 2);
    // Both snapshots must have been saved as regular files.
    for (const auto& path : saved)
        EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
}

} // namespace
