/*
 * Tests the background save-as dialog by running it modally and driving it with clicks queued for
 * when the window is idle. The fixture registers the dialog's resources and deletes the settings
 * table in the app-data folder before and after each test. It also swaps in a message-box handler
 * that counts boxes and answers OK, and restores the previous handler on teardown. Run installs
 * the script as the modal-dialog hook, so the script gets the dialog window and queues its steps
 * with WhenIdle. Checks made inside those steps write into captured locals, and the test asserts
 * on them after the dialog returns.
 */
#include "desktop/Dialogs/BackgroundSaveAs/BackgroundSaveAsDialog.h"
#include "desktop/tests/TabFixture.h"

#include "core/common/Serialization/Media/FileInput.h"
#include "core/common/System/MessageBox.h"
#include "core/common/System/System.h"
#include "core/common/Values/String.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "testing/TestFolder.h"
#include "testing/TraceCapture.h"
#include "testing/ui/UiTesting.h"
#include "ui/Frame/Control/Button/ButtonControl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

using namespace qmde_test;
namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

using SaveAsDialog = CQmdeBackgroundSaveAsDialog;

class BackgroundSaveAsDialogTest : public TabTest {
protected:
    BackgroundSaveAsDialogTest()
    {
        SaveAsDialog::AddResources(Instance());
        // Starting without a table means each test sees only what the dialog writes; the second
        // test expects the file to hold exactly one line after each click.
        RemoveTable();
        // Each box is counted in boxes_ and answered OK instead of being shown, so a test can
        // assert how many appeared without blocking; the old handler is kept so it can be put
        // back.
        previous_ = ZorUiSetMessageBoxHandler([this](const ZorUiMessageBoxParams&) {
            ++boxes_;
            return ZorUiMbAnswerOk;
        });
    }
    ~BackgroundSaveAsDialogTest() override
    {
        ZorUiSetMessageBoxHandler(std::move(previous_));
        // Clearing the hook here as well keeps a later modal dialog from running this test's
        // script.
        pui::SetModalDialogHook(nullptr);
        RemoveTable();
    }

    static std::u16string TablePath()
    {
        CZorPtr<IZorString> folder;
        XZorSystem::GetAppDataFolder(folder);
        // The folder string is joined to the file name with no separator added, so the result
        // depends on how the folder string ends.
        return std::u16string(XZorString::View(folder)) + u"Configuration.csv";
    }
    static std::string Table() { return ZorTestReadFile(std::filesystem::path(TablePath())); }
    static void RemoveTable()
    {
        // The error_code overload turns a missing file into a quiet no-op, which is the usual case
        // at construction.
        std::error_code ignored;
        std::filesystem::remove(std::filesystem::path(TablePath()), ignored);
    }

    // Runs the dialog; script gets its window and queues the user's steps,
    // the last of which must close it.
    bool Run(std::function<void(pui::HWND)> script)
    {
        pui::SetModalDialogHook([script = std::move(script)](pui::HWND window) { script(window); });
        ZorUiDialogRecord record;
        record.owner = window_;
        // A new dialog callback is made for each Run, so no state carries from one run to the
        // next.
        record.callback = ZorNew<SaveAsDialog>();
        record.templateId = SaveAsDialog::kTemplateId;
        // In these tests OK yields true, while Cancel and the close box yield false.
        const bool ok = ZorUiRunModalDialog(record);
        pui::SetModalDialogHook(nullptr);
        return ok;
    }

    static void QueueClick(pui::HWND dialog, int id, std::function<void()> after = {})
    {
        // The click runs as an idle task, and `after` is queued behind it so that it sees the
        // state the click left.
        uitest::WhenIdle([dialog, id, after] {
            const pui::HWND button = pui::GetDlgItem(dialog, id);
            pui::RECT rect{};
            pui::GetClientRect(button, &rect);
            // A check box takes clicks on its box and label only.
            uitest::Click(button, pui::POINT{8, rect.bottom / 2});
        });
        if (after)
            uitest::WhenIdle(std::move(after));
    }
    static bool Ticked(pui::HWND dialog)
    {
        // Only BST_CHECKED counts as ticked, so any other check state reads false.
        return pui::SendMessageW(pui::GetDlgItem(dialog, static_cast<int>(SaveAsDialog::kTurnOffId)), pui::BM_GETCHECK, 0,
                                 0) == pui::BST_CHECKED;
    }

    int boxes_ = 0;

private:
    ZorUiMessageBoxHandler previous_;
};

TEST_F(BackgroundSaveAsDialogTest, OkLiesWhereTheTemplatePutsItAndAccepts)
{
    pui::RECT ok{};
    bool ticked = true;
    const bool accepted = Run([&](pui::HWND dialog) {
        // The OK button's geometry is read before the click closes the dialog.
        uitest::WhenIdle([&, dialog] {
            const pui::HWND button = pui::GetDlgItem(dialog, pui::IDOK);
            pui::GetWindowRect(button, &ok);
            pui::POINT topLeft{ok.left, ok.top};
            pui::ScreenToClient(dialog, &topLeft);
            // The screen rectangle is moved into dialog client coordinates by converting its
            // top-left corner and keeping the width and height.
            ok = pui::RECT{topLeft.x, topLeft.y, topLeft.x + (ok.right - ok.left), topLeft.y + (ok.bottom - ok.top)};
            ticked = Ticked(dialog);
        });
        QueueClick(dialog, pui::IDOK);
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(ok.left, 350);
    EXPECT_EQ(ok.top, 176);
    EXPECT_EQ(ok.right - ok.left, 88);
    EXPECT_EQ(ok.bottom - ok.top, 23);
    EXPECT_FALSE(ticked) << "the box starts clear";
}

// Each click writes the setting at once, and the table holds the opposite of the box: ticked
// writes 0, cleared writes 1. Cancel still refuses, and no box is shown.
TEST_F(BackgroundSaveAsDialogTest, TheBoxWritesTheSettingAndTogglesOnlyOnceSaved)
{
    std::vector<bool> ticks;
    std::vector<std::string> tables;
    const bool accepted = Run([&](pui::HWND dialog) {
        const auto note = [&, dialog] {
            ticks.push_back(Ticked(dialog));
            tables.push_back(Table());
        };
        QueueClick(dialog, static_cast<int>(SaveAsDialog::kTurnOffId), note);
        QueueClick(dialog, static_cast<int>(SaveAsDialog::kTurnOffId), note);
        QueueClick(dialog, pui::IDCANCEL);
    });
    EXPECT_FALSE(accepted) << "\"Do not save\" refuses whatever the box shows";
    EXPECT_EQ(ticks, (std::vector<bool>{true, false}));
    EXPECT_EQ(tables, (std::vector<std::string>{"BackgroundOptimization,i,0\r\n", "BackgroundOptimization,i,1\r\n"}));
    EXPECT_EQ(boxes_, 0);
}

TEST_F(BackgroundSaveAsDialogTest, WhenTheSettingsCannotBeSavedTheBoxKeepsItsState)
{
    std::vector<bool> ticks;
    CZorPtr<IZorBinaryStreamO> holder;
    const std::u16string path = TablePath();
    // Holding the table open for writing makes the dialog's save fail; a null rc means the open
    // succeeded.
    ASSERT_FALSE(ZorWinOpenFileForWriting(true, path.c_str(), holder));
    ZorTraceCapture trace;
    const bool accepted = Run([&](pui::HWND dialog) {
        // After the failed save the box stays clear, and exactly one message box is counted.
        QueueClick(dialog, static_cast<int>(SaveAsDialog::kTurnOffId), [&, dialog] { ticks.push_back(Ticked(dialog)); });
        uitest::WhenIdle([dialog] { pui::SendMessageW(dialog, pui::WM_CLOSE, 0, 0); });
    });
    EXPECT_FALSE(accepted) << "the close box refuses";
    EXPECT_EQ(ticks, (std::vector<bool>{false}));
    EXPECT_EQ(boxes_, 1);
}

} // namespace
