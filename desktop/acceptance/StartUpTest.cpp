// The program started with the examples wizard switched off: no wizard by
// itself, the File menu's "&Examples ..." brings it.
#include "desktop/acceptance/ProgramDriver.h"

#include "platform/ui/PropertySheet.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"

namespace velmora_acceptance {
namespace {

// Items of the no-project pane's menu bar.
constexpr int kFileMenu = 0;
// The wizard's introduction: its title and the start-up check box.
constexpr int kWizardTitle = 61000;
constexpr int kStartUpBox = 1046;

using StartUpTest = ProgramTest;

TEST_F(StartUpTest, WithTheWizardSwitchedOffOnlyTheMenuBringsIt)
{
    Step("main window without wizard", [] { return MainWindow() && pui::IsWindowVisible(MainWindow()); },
         [this] {
             EXPECT_EQ(Dialog(), nullptr) << "the wizard opened by itself";
             Picture(MainWindow(), "startup-1-empty-pane");
             EXPECT_TRUE(ChooseMenuItem(kFileMenu, u"&Examples ..."));
         });
    Step("wizard from the menu", [this] { return Dialog() && ShownControl(Dialog(), kWizardTitle); },
         [this] {
             const pui::HWND heading = ShownControl(Dialog(), kWizardTitle);
             EXPECT_TRUE(ShownControl(Dialog(), kStartUpBox));
             pui::RECT area{};
             pui::GetClientRect(heading, &area);
             EXPECT_GT(pui::testing::Snapshot(heading).CountDark(area), 0) << "no text in the heading";
             Picture(Dialog(), "startup-2-wizard");
             ClickControl(pui::GetDlgItem(Dialog(), pui::ID_WIZCANCEL));
         });
    Step("wizard cancelled", [this] { return !Dialog(); },
         [] { EXPECT_TRUE(ChooseMenuItem(kFileMenu, u"E&xit")); });
    EXPECT_EQ(RunProgram({{u"ShowExamplesWizardAtStartup", std::int64_t{0}}}), 0);
}

} // namespace
} // namespace velmora_acceptance
