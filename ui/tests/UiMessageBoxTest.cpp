/*
 * Tests ZorUiShowMessageBox through the layer's box hook. Each test makes the hook answer a chosen
 * button and record the owner, caption, text and style it was shown with. It then checks the owner
 * picked, the style built from the record's buttons, icon and default button, and the answer
 * written back into the record. The fixture installs the framework's handler on construction and
 * restores the previous one on destruction, also emptying the main-window reference and destroying
 * the windows it made. The last test runs the whole entry routine to check that it installs its
 * own handler for the run and puts the outside one back afterwards.
 */
#include "core/common/System/MessageBox.h"
#include "core/common/System/ProcessReferences.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/Window.h"
#include "testing/TraceCapture.h"
#include "testing/ui/UiTesting.h"
#include "ui/Common/MessageBox/MessageBox.h"
#include "ui/WinMain/WinMain.h"
#include "ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

// What the layer's box was asked to show.
struct ShownBox {
    pui::HWND owner = nullptr;
    std::u16string caption;
    std::u16string text;
    pui::UINT style = 0;
    // AnswerWith carries this forward from the previous value, so it counts every box shown since
    // the fixture began, across changes of answer.
    int calls = 0;
};

class UiMessageBoxTest : public UiSessionTest {
protected:
    // Install hands back the handler it replaced; keeping it lets the destructor restore it so one
    // test's handler does not reach the next.
    UiMessageBoxTest() : previous_(XZorUiMessageBox::Install()) {}
    ~UiMessageBoxTest() override
    {
        // The handler comes back first, then the main-window reference is emptied before the
        // windows it may point at are destroyed.
        ZorUiSetMessageBoxHandler(std::move(previous_));
        ZorProcessReferenceSet(ZorProcessReference::MainWindow, nullptr);
        for (auto& window : windows_)
            window->Destroy();
        windows_.clear();
        callbacks_.clear();
    }

    // The box answers `answer` and records what it showed.
    void AnswerWith(int answer)
    {
        // Each call overwrites shown_ whole and bumps calls by one; the returned int is what the
        // framework sees as the pressed button.
        pui::SetMessageBoxHook([this, answer](pui::HWND owner, std::u16string_view caption, std::u16string_view text,
                                              pui::UINT style) {
            shown_ = {owner, std::u16string(caption), std::u16string(text), style, shown_.calls + 1};
            return answer;
        });
    }

    // A shown framework window; with an owner, a modeless popup of it.
    pui::HWND ShowWindow(const CZorPtr<IZorUiWindow>& owner = {})
    {
        auto callback = ZorNew<CRecordingCallback>();
        ZorUiWindowRecord record;
        record.callback = callback;
        // An empty owner gives a top-level window; a given one makes this a popup of it, which the
        // first test needs for GetLastActivePopup.
        record.parent = owner;
        record.x = 60;
        record.y = 60;
        record.width = 200;
        record.height = 120;
        CZorPtr<IZorUiWindow> window;
        ZorUiCreateWindow(record, window);
        window->Hide(false);
        windows_.push_back(window);
        // callbacks_ holds a reference to each callback alongside its window in windows_.
        callbacks_.push_back(callback);
        return Handle(window);
    }

    ShownBox shown_;
    std::vector<CZorPtr<IZorUiWindow>> windows_;
    std::vector<CZorPtr<CRecordingCallback>> callbacks_;

private:
    ZorUiMessageBoxHandler previous_;
};

TEST_F(UiMessageBoxTest, TheBoxIsOwnedByTheMainWindowsLastActivePopupUnlessTheRecordSaysNot)
{
    const pui::HWND main = ShowWindow();
    // Makes the first window the program's main window, the owner a record without its own owner
    // falls back to.
    ZorProcessReferenceSet(ZorProcessReference::MainWindow, windows_[0].Get());
    const pui::HWND popup = ShowWindow(windows_[0]);
    // Precondition for the loop: if the popup were not the last active popup, both cases would
    // expect the same owner and prove nothing.
    ASSERT_EQ(pui::GetLastActivePopup(main), popup);
    AnswerWith(pui::IDOK);
    for (const bool follow : {true, false}) {
        SCOPED_TRACE(follow);
        // A record as made follows popups.
        ZorUiMessageBoxParams params;
        params.caption = XZorString::Of(u"Velmora");
        params.text = XZorString::Of(u"Saved.");
        // Only the false case touches the field, so the true case checks the default of a fresh
        // record.
        if (!follow)
            params.ownerLastActivePopup = false;
        ZorUiShowMessageBox(params);
        EXPECT_EQ(params.result, ZorUiMbAnswerOk);
        // Following popups gives the main window's last active popup; not following gives the main
        // window itself.
        EXPECT_EQ(shown_.owner, follow ? popup : main);
        EXPECT_EQ(shown_.caption, u"Velmora");
        EXPECT_EQ(shown_.text, u"Saved.");
    }
    // An owner of the record's own wins over the main window.
    ZorUiMessageBoxParams params;
    // windows_[1] is the popup, so its own handle is expected; no caption was set, so the hook
    // sees an empty one.
    params.owner = windows_[1];
    ZorUiShowMessageBox(params);
    EXPECT_EQ(shown_.owner, popup);
    EXPECT_EQ(shown_.caption, u"");
}

TEST_F(UiMessageBoxTest, StylesAndAnswersMapBothWays)
{
    ShowWindow();
    ZorProcessReferenceSet(ZorProcessReference::MainWindow, windows_[0].Get());
    // Each row gives the record's raw buttons, icon and default button and the hook's answer, then
    // what must follow: the style the hook saw, the return value, the answer written back and the
    // number of traces.
    struct Row {
        const char* name;
        uint32_t buttons;
        uint32_t icon;
        uint64_t defaultButton;
        int answer;
        pui::UINT style;
        bool returned;
        int32_t result;
        size_t traces;
    };
    // The hook answering Cancel or 0 makes the call return false; a 0 answer and an unknown button
    // set each add one trace.
    const std::vector<Row> rows = {
        {"Escape on Yes, No, Cancel", 4, 1, 3, pui::IDCANCEL, 3 | 0x200, false, ZorUiMbAnswerCancel, 0},
        {"unknown buttons show OK", 7, 1, 1, pui::IDOK, 0, true, ZorUiMbAnswerOk, 1},
        {"warning", 1, 3, 0, pui::IDOK, 0x30, true, ZorUiMbAnswerOk, 0},
        {"No", 3, 4, 2, pui::IDNO, 4 | 0x10 | 0x100, true, ZorUiMbAnswerNo, 0},
        {"Yes with the fourth default", 3, 2, 9, pui::IDYES, 4 | 0x40 | 0x300, true, ZorUiMbAnswerYes, 0},
        {"OK and Cancel", 2, 0, 1, pui::IDOK, 1, true, ZorUiMbAnswerOk, 0},
        {"no box could be shown", 2, 1, 2, 0, 1 | 0x100, false, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AnswerWith(row.answer);
        // A fresh capture per row so trace counts do not add up across rows.
        ZorTraceCapture traces;
        ZorUiMessageBoxParams params;
        params.buttons = row.buttons;
        params.icon = row.icon;
        params.defaultButton = row.defaultButton;
        EXPECT_EQ(ZorUiShowMessageBox(params), row.returned);
        EXPECT_EQ(shown_.style, row.style);
        EXPECT_EQ(params.result, row.result);
        EXPECT_EQ(traces.Count(), row.traces);
    }
}

TEST_F(UiMessageBoxTest, WithoutAnyOwnerTheBoxIsTracedAndShownAlone)
{
    AnswerWith(pui::IDOK);
    ZorTraceCapture traces;
    ZorUiMessageBoxParams params;
    // Popups are asked for, but with no main window and no owner the box is still shown once, with
    // a null owner, and one trace is made.
    params.ownerLastActivePopup = true;
    ZorUiShowMessageBox(params);
    EXPECT_EQ(shown_.calls, 1);
    EXPECT_EQ(shown_.owner, nullptr);
    EXPECT_EQ(params.result, ZorUiMbAnswerOk);
    EXPECT_EQ(traces.Count(), 1u);
}

TEST_F(UiMessageBoxTest, ABoxAskedOffTheUiThreadAnswersNothing)
{
    AnswerWith(pui::IDOK);
    ZorTraceCapture traces;
    ZorUiMessageBoxParams params;
    // Set to 5 first so the check below shows the call clears it to 0.
    params.result = 5;
    bool returned = true;
    // join keeps params and returned alive, since the thread captures them by reference.
    std::thread([&params, &returned] { returned = ZorUiShowMessageBox(params); }).join();
    EXPECT_FALSE(returned);
    EXPECT_EQ(params.result, 0);
    EXPECT_EQ(shown_.calls, 0);
    // At least one trace is required; the exact count is not fixed.
    EXPECT_GE(traces.Count(), 1u);
}

TEST_F(UiMessageBoxTest, TheEntryRoutineInstallsTheBoxForItsRunAndPutsBackThePrevious)
{
    // The fixture's handler stands for what was there before the run.
    int outsideCalls = 0;
    // The handler handed back is the fixture's; it is kept and put back at the end so the
    // destructor restores the one before it.
    ZorUiMessageBoxHandler outside = ZorUiSetMessageBoxHandler([&](const ZorUiMessageBoxParams&) {
        ++outsideCalls;
        return ZorUiMbAnswerNo;
    });
    // Empties the fixture's session and its process slot so ZorUiWinMain makes its own.
    session_.Reset();
    ZorProcessReferenceSet(ZorProcessReference::UiSession, nullptr);

    auto callback = ZorNew<CRecordingCallback>();
    pui::HWND mainDuringRun = nullptr;
    int32_t resultDuringRun = 0;
    callback->onCreate = [&] {
        // The work runs once the run's loop is idle, so ZorUiGetMainWindow already returns the
        // main window.
        uitest::WhenIdle([&] {
            auto frame = CZorPtr<IZorUiWinFrame>::Query(ZorUiGetMainWindow());
            mainDuringRun = frame->GetHwnd();
            // The layer hook answers Yes; the box reaches it only through the handler the routine
            // installed, since the outside handler answers No.
            AnswerWith(pui::IDYES);
            ZorUiMessageBoxParams params;
            params.buttons = ZorUiMbButtonsYesNo;
            ZorUiShowMessageBox(params);
            resultDuringRun = params.result;
            // Posting WM_CLOSE lets the run end after the box has answered.
            pui::PostMessageW(mainDuringRun, pui::WM_CLOSE, 0, 0);
        });
    };
    ZorUiWinMainHooks hooks;
    hooks.createMainCallback = [callback] { return CZorPtr<IZorUiWindowCallback>(callback); };
    EXPECT_EQ(ZorUiWinMain(pui::GetModuleHandleW(nullptr), hooks), 0);
    EXPECT_EQ(resultDuringRun, ZorUiMbAnswerYes);
    EXPECT_EQ(shown_.owner, mainDuringRun);
    EXPECT_EQ(outsideCalls, 0);

    ZorUiMessageBoxParams after;
    // After the run the outside handler is back, so this box answers No without the layer hook.
    ZorUiShowMessageBox(after);
    EXPECT_EQ(after.result, ZorUiMbAnswerNo);
    EXPECT_EQ(outsideCalls, 1) << "the handler from before the run is back";
    ZorUiSetMessageBoxHandler(std::move(outside));
}

} // namespace
