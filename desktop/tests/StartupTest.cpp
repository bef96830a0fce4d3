// The program started with no project, offscreen: the examples wizard that
// opens by itself, the no-project pane's commands, and what opening an
// example or the new-project template leaves behind.
#include "desktop/MainTree/Callback/CommandIds.h"
#include "desktop/tests/DesktopMainWindow.h"
#include "desktop/tests/WizardSteps.h"
#include "project/storage/Settings/ProgramSettings.h"
#include "testing/Strings.h"
#include "testing/TraceCapture.h"
#include "ui/WinMain/WinMain.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

using qmde_test::PressInWizard;

class StartupTest : public qmde_test::DesktopMainWindowTest {
protected:
    static std::u16string FailedExampleText(const std::u16string& path)
    {
        return u"Failed to open an example file\r\n\r\n    " + path + u"\r\n\r\nPlease reinstall Velmora.";
    }
};

TEST_F(StartupTest, WithTheSettingUnsetTheWizardOpensOnceByItself)
{
    Start();
    EXPECT_EQ(dialogs, 1) << "the wizard opens by itself";
    EXPECT_FALSE(ProjectShown()) << "cancelling leaves the empty pane";
    EXPECT_TRUE(QmdeExamplesWizardStarted()) << "a cancelled wizard counts";
    EXPECT_TRUE(boxes.empty());

    // The failed open of the template shows the empty pane anew; its new
    // controller does not start the wizard again.
    Command(kQmdeCmdNewProject);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, u"Failed to Open an Example");
    EXPECT_EQ(boxes[0].text, FailedExampleText(Path("ZXmpls/_New.zex")));
    EXPECT_FALSE(ProjectShown());
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(qmde_test::SettingsTable(), "") << "nothing of this touches the settings";
}

TEST_F(StartupTest, WithTheSettingOffOnlyTheMenuRunsTheWizard)
{
    ASSERT_TRUE(QmxxSetShowExamplesWizardAtStartup(false));
    const std::string stored = qmde_test::SettingsTable();
    Start();
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(QmdeExamplesWizardStarted());

    Command(kQmdeCmdExamples);
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(ProjectShown());
    EXPECT_EQ(qmde_test::SettingsTable(), stored);
}

TEST_F(StartupTest, AChosenExampleOpensWithoutAPathSoSaveAsksForAName)
{
    WriteExample("SelfTest_Generic");
    const std::string shipped = Content("ZXmpls/SelfTest_Generic.zex");
    dialogSteps.push_back({PressInWizard(pui::ID_WIZNEXT), PressInWizard(63031), PressInWizard(pui::ID_WIZNEXT),
                           PressInWizard(63001), PressInWizard(pui::ID_WIZFINISH)});
    Start();
    ASSERT_TRUE(ProjectShown());
    EXPECT_EQ(Title(), u"Velmora");
    EXPECT_TRUE(boxes.empty());

    fileDialogAnswer = Path("Mine.zeq");
    Command(ZorUiExpCmdSave);
    EXPECT_EQ(fileDialogs, std::vector<bool>{true});
    EXPECT_TRUE(Exists("Mine.zeq"));
    EXPECT_EQ(Title(), Path("Mine.zeq") + u" - Velmora");
    EXPECT_EQ(Content("ZXmpls/SelfTest_Generic.zex"), shipped) << "the shipped example is never overwritten";
}

TEST_F(StartupTest, OpeningAFileThatIsNoProjectSaysSoInTheProgramsWords)
{
    ASSERT_TRUE(QmxxSetShowExamplesWizardAtStartup(false));
    Put("notes.zeq", "notes, not a project");
    Start();
    fileDialogAnswer = Path("notes.zeq");
    Command(ZorUiExpCmdOpen);
    EXPECT_FALSE(ProjectShown());
    ASSERT_EQ(boxes.size(), 1u);
    // A code without words of its own is named by its number, its text the
    // reason under the file.
    EXPECT_EQ(boxes[0].caption, u"Error 0xF094D1C4");
    const std::u16string head =
        u"Failed to open the project file\r\n\r\n    " + Path("notes.zeq") + u"\r\n\r\nId:F094D1C4;";
    EXPECT_EQ(boxes[0].text.substr(0, head.size()), head);
}

TEST_F(StartupTest, NewProjectAsksBeforeUnsavedChangesGo)
{
    WriteExample("_New");
    Start();
    Command(kQmdeCmdNewProject);
    ASSERT_TRUE(ProjectShown());
    EXPECT_EQ(Title(), u"Velmora");
    EXPECT_TRUE(fileDialogs.empty());

    ASSERT_TRUE(SelectRow(u"Source1"));
    Command(ZorUiExpCmdDelete);
    boxAnswer = pui::IDCANCEL;
    {
        const ZorTraceCapture traces; // the answer Cancel is traced
        Command(kQmdeCmdNewProject);
        EXPECT_EQ(traces.Count(), 1u);
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u"Do you want to save the changes?");
    EXPECT_TRUE(ProjectShown());

    // The changed project stayed: it asks again. Dropping the changes
    // opens the template, which has none to ask about.
    boxAnswer = pui::IDNO;
    Command(kQmdeCmdNewProject);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(ProjectShown());
    Command(kQmdeCmdNewProject);
    EXPECT_EQ(boxes.size(), 2u);
}

} // namespace

namespace {

// The program in the entry routine's own loop, so that typed keys go through
// the accelerator table as they do for a user.
class StartupKeysTest : public ZorTestFolder<ZorLeakChecked<qmde_test::SeriesLockMade>> {
protected:
    StartupKeysTest()
    {
        qmde_test::ForgetSettings();
        EXPECT_TRUE(QmxxSetShowExamplesWizardAtStartup(false));
        pui::SetMessageBoxHook([this](pui::HWND, std::u16string_view caption, std::u16string_view, pui::UINT) {
            boxes.emplace_back(caption);
            return pui::IDOK;
        });
    }
    void SetUp() override
    {
        ZorTestFolder::SetUp();
        XQmdeExamples::SetTestFolder(XZorString::Of(std::u16string(Path("")) + u"/").Get());
    }
    ~StartupKeysTest() override
    {
        XQmdeExamples::SetTestFolder(nullptr);
        pui::ClearTestHooks();
        qmde_test::ForgetSettings();
    }

    int32_t Run()
    {
        ZorUiWinMainHooks hooks;
        hooks.createMainCallback = [] {
            CZorPtr<IZorUiExpApplication> application;
            CQmdeApplication::Create(application);
            return CreateExpMainCallback(application.Get());
        };
        hooks.onExit = [] { ZorDbCsvReleaseStdConfiguration(); };
        return ZorUiWinMain(pui::GetModuleHandleW(nullptr), hooks);
    }
    static pui::HWND MainHandle()
    {
        auto frame = CZorPtr<IZorUiWinFrame>::Query(ZorUiGetMainWindow());
        return frame ? frame->GetHwnd() : nullptr;
    }
    static bool ProjectShown()
    {
        CZorPtr<IZorUiFrame> tree;
        ZorUiGetMainWindow()->GetControl(ZorUiExpTreeId, tree);
        return static_cast<bool>(tree);
    }

    std::vector<std::u16string> boxes;
};

TEST_F(StartupKeysTest, CtrlNOpensTheTemplateWithAndWithoutAProject)
{
    const std::u16string failed = u"Failed to Open an Example";
    std::vector<bool> shown;
    const auto ctrlN = [] { uitest::PressKey(MainHandle(), 'N', uitest::kControlKey); };
    // Without a project, the template missing.
    uitest::WhenIdle(ctrlN);
    uitest::WhenIdle([&] {
        shown.push_back(ProjectShown());
        CZorPtr<IZorUiExpApplication> application;
        CQmdeApplication::Create(application);
        CZorPtr<IZorStnStorage> storage;
        ZorStnCreateStorage(storage);
        ASSERT_TRUE(application->InitNewProject(storage.Get(), u"Template"));
        std::filesystem::create_directories(Native("ZXmpls"));
        EXPECT_FALSE(ZorUiExpWriteProjectFile(Path("ZXmpls/_New.zex").c_str(), application->GetFileVersion(),
                                              storage.Get(), [] {}));
        storage->Clear();
    });
    // Without a project, the template there; then with a project, missing.
    uitest::WhenIdle(ctrlN);
    uitest::WhenIdle([&] {
        shown.push_back(ProjectShown());
        std::filesystem::remove(Native("ZXmpls/_New.zex"));
    });
    uitest::WhenIdle(ctrlN);
    uitest::WhenIdle([&] {
        shown.push_back(ProjectShown());
        pui::PostMessageW(MainHandle(), pui::WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(Run(), 0);
    // The explorer closes the project before it reads the file, so the
    // failed open with a project ends in the empty pane too.
    EXPECT_EQ(shown, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(boxes, (std::vector<std::u16string>{failed, failed}));
}

} // namespace
