// The program started with no project, offscreen: the examples wizard that
// opens by itself, the no-project pane's commands, and what opening an
// example or the new-project template leaves behind.
#include "desktop/MainTree/Callback/CommandIds.h"
#include "desktop/tests/DesktopMainWindow.h"
#include "desktop/tests/WizardSteps.h"
#include "project/storage/Settings/ProgramSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pui = zor::platform::ui;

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
    EXPECT_EQ(SettingsTable(), "") << "nothing of this touches the settings";
}

TEST_F(StartupTest, WithTheSettingOffOnlyTheMenuRunsTheWizard)
{
    ASSERT_TRUE(QmxxSetShowExamplesWizardAtStartup(false));
    const std::string stored = SettingsTable();
    Start();
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(QmdeExamplesWizardStarted());

    Command(kQmdeCmdExamples);
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(ProjectShown());
    EXPECT_EQ(SettingsTable(), stored);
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
    Command(kQmdeCmdNewProject);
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
