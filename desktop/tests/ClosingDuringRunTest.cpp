// Closing a project while its run goes on, in the program's own main window:
// the progress strip goes with the project, and so does the project's
// callback, which lets the run go.
#include "desktop/MainTree/Callback/ProjectCallback.h"
#include "desktop/tests/DesktopMainWindow.h"
#include "desktop/tests/ProjectCallbackDoubles.h"
#include "platform/ui/Window.h"
#include "project/storage/Settings/ProgramSettings.h"
#include "testing/ui/UiTesting.h"
#include "ui/Frame/Window/Window.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace uitest = zor::platform::ui::testing;

namespace {

class ClosingDuringRunTest : public qmde_test::DesktopMainWindowTest {
protected:
    ClosingDuringRunTest() { EXPECT_TRUE(QmxxSetShowExamplesWizardAtStartup(false)); }

    // The strip's window, while the window's registry names it. A removed
    // strip's entry stays, and the page of the next project's current row
    // may register a control under the same id, so a strip is known by its
    // window as it was shown.
    zor::platform::ui::HWND StripWindow() const
    {
        CZorPtr<IZorUiFrame> strip;
        Window()->GetControl(ZorUiExpProgressId, strip);
        const auto frame = CZorPtr<IZorUiWinFrame>::Query(strip);
        return frame ? frame->GetHwnd() : nullptr;
    }
};

// The references that hold the object besides the caller's own.
template <class Object>
int64_t HeldElsewhere(Object* object)
{
    object->AddRef();
    return object->Release() - 1;
}

TEST_F(ClosingDuringRunTest, TheStripAndTheClosedProjectsCallbackGoWithTheProject)
{
    enum class Closing { New, Open, OpenByPath };
    struct Row {
        const char* what;
        Closing closing;
    };
    const Row rows[] = {
        {"New Empty Project", Closing::New},
        {"File Open", Closing::Open},
        {"open by path", Closing::OpenByPath},
    };
    Start();
    Command(ZorUiExpCmdNew);
    const std::u16string file = Path("Run.zeq");
    fileDialogAnswer = file;
    Command(ZorUiExpCmdSaveAs);

    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(app->callback);
        // The run as Optimize Now leaves it going: its process held and its
        // strip shown.
        const auto process = ZorNew<qmde_test::CScriptedRunProcess>();
        CZorPtr<CQmdeProjectCallback> closed(app->callback);
        closed->SetRunProcess(process.Get());
        closed->ShowRunProgress(true);
        uitest::RunUntilIdle();
        const zor::platform::ui::HWND strip = StripWindow();
        ASSERT_TRUE(zor::platform::ui::IsWindow(strip));

        switch (row.closing) {
        case Closing::New:
            Command(ZorUiExpCmdNew);
            break;
        case Closing::Open:
            Command(ZorUiExpCmdOpen);
            break;
        case Closing::OpenByPath: {
            // Closing lets the application's hold on the control go.
            const CZorPtr<IZorUiExpProjectControl> control = app->control;
            EXPECT_FALSE(control->OpenPath(file.c_str()));
            uitest::RunUntilIdle();
            break;
        }
        }
        ASSERT_TRUE(ProjectShown());
        EXPECT_NE(app->callback, closed.Get()) << "another project is open";
        EXPECT_FALSE(zor::platform::ui::IsWindow(strip)) << "the closed project's strip is still shown";
        EXPECT_EQ(HeldElsewhere(closed.Get()), 0) << "the closed project's callback is still held";
        closed.Reset();
        EXPECT_EQ(HeldElsewhere(process.Get()), 0) << "the closed project's run is still held";
        EXPECT_EQ(process->stops, 0) << "let go, not stopped";
    }
    EXPECT_EQ(boxes, std::vector<Box>{});
}

} // namespace
