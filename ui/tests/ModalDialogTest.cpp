/*
 * Tests a modal dialog built from a registered template, with a callback object that records each
 * notification it receives. Run installs a hook that is called once the dialog is initialised. The
 * hook saves the handle and plays the user, mostly by queueing input with WhenIdle so the modal
 * loop processes it. The tests check the order of callbacks and that Enter and Escape go through
 * OnOk and OnCancel. They also check that closing asks CanClose, how EndDialog and Destroy set the
 * result, and where the template id comes from.
 */
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Styles.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/Window.h"
#include "testing/TraceCapture.h"
#include "testing/ui/UiTesting.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"
#include "ui/Frame/Window/Dialog/Dialog.h"
#include "ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

constexpr uint16_t kDialogTemplate = 7811;
constexpr int kAmount = 101;
constexpr int kEnd = 103;
constexpr int kDestroy = 104;
constexpr pui::DWORD kDialogItem = pui::WS_VISIBLE | pui::WS_TABSTOP;

void AddDialogTemplate()
{
    // Controls in template order: a label with id -1, the amount edit, End and Drop buttons, a
    // default OK button that Enter triggers, and Cancel.
    ASSERT_TRUE(AddTestDialog(kDialogTemplate, pui::WS_POPUP | pui::WS_CAPTION,
                              {
                                  {u"STATIC", u"Amount", -1, 5, 5, 40, 10, pui::WS_VISIBLE, 0},
                                  {u"EDIT", u"", kAmount, 50, 5, 80, 12, kDialogItem, 0},
                                  {u"BUTTON", u"End", kEnd, 5, 30, 40, 14, kDialogItem, 0},
                                  {u"BUTTON", u"Drop", kDestroy, 50, 30, 40, 14, kDialogItem, 0},
                                  {u"BUTTON", u"OK", pui::IDOK, 100, 60, 40, 14, kDialogItem | pui::BS_DEFPUSHBUTTON, 0},
                                  {u"BUTTON", u"Cancel", pui::IDCANCEL, 145, 60, 40, 14, kDialogItem, 0},
                              }));
}

class CModalCallback final : public CZorBaseImpl<CZorObject, IZorUiDialogCallback> {
public:
    // Callback names in arrival order, compared whole or by their tail.
    std::vector<std::string> events;
    // Returned when the runner asks for a template, which it does only for a record whose
    // templateId is 0.
    uint64_t templateAnswer = kDialogTemplate;
    bool okCloses = true;
    bool canClose = true;
    int64_t amount = -1;

    uint64_t GetTemplateId() override
    {
        events.push_back("template");
        return templateAnswer;
    }
    void OnAttach(IZorUiWindow* window) override
    {
        events.push_back("attach");
        // Kept so OnOk and OnCommand can reach the controls and end or destroy the dialog.
        dialog_ = CZorPtr<IZorUiDialog>::Query(window);
    }
    void GetControl(uint64_t id, bool& wrap, CZorPtr<IZorUiFrame>&) override
    {
        // The cast turns the label's id, passed as unsigned, back into -1.
        events.push_back("control " + std::to_string(static_cast<int64_t>(id)));
        // Asking to wrap every control is what lets OnOk query the edit as an edit control.
        wrap = true;
    }
    void OnCreate() override { events.push_back("create"); }
    bool OnInitFocus(uint64_t) override
    {
        events.push_back("focus");
        // Returning false leaves focus to the dialog layer, which the tests expect on the first
        // Tab stop.
        return false;
    }
    bool CanClose() override
    {
        events.push_back("can close");
        return canClose;
    }
    bool OnOk() override
    {
        events.push_back("ok");
        CZorPtr<IZorUiFrame> frame;
        dialog_->GetControl(kAmount, frame);
        // Reads only if the wrapped control has the edit interface; an empty edit yields 0.
        if (auto edit = CZorPtr<IZorUiEditControl>::Query(frame))
            edit->GetInteger(&amount);
        // False keeps the dialog open after Enter.
        return okCloses;
    }
    bool OnCancel() override
    {
        events.push_back("cancel");
        return true;
    }
    bool OnCommand(uint64_t command) override
    {
        // EndDialog(true) makes the run return true, while Destroy makes it return false.
        if (command == kEnd)
            dialog_->EndDialog(true);
        else if (command == kDestroy)
            dialog_->Destroy();
        return true;
    }
    void OnDetach() override
    {
        events.push_back("detach");
        // Dropping the dialog here leaves the callback held only by the test, which References
        // checks.
        dialog_.Reset();
    }
    int64_t References() const noexcept { return CountWord(); }

private:
    CZorPtr<IZorUiDialog> dialog_;
};

class ModalDialogTest : public UiSessionTest {
protected:
    ModalDialogTest() { AddDialogTemplate(); }

    // Runs the dialog with the hook acting as the user once it is initialised.
    bool Run(CModalCallback* callback, std::function<void(pui::HWND)> drive, uint64_t templateId = kDialogTemplate)
    {
        // The lambda captures drive and this by reference, so it must be removed before Run
        // returns, as it is below.
        pui::SetModalDialogHook([&](pui::HWND dialog) {
            dialog_ = dialog;
            drive(dialog);
        });
        ZorUiDialogRecord record;
        record.callback.Assign(callback);
        record.templateId = templateId;
        const bool ok = ZorUiRunModalDialog(record);
        pui::SetModalDialogHook(nullptr);
        return ok;
    }

    pui::HWND dialog_ = nullptr;
};

TEST_F(ModalDialogTest, EnterWithOkAllowedClosesWithTrueAfterTheCallbacksInOrder)
{
    auto callback = ZorNew<CModalCallback>();
    pui::HWND focused = nullptr;
    pui::HWND firstTabStop = nullptr;
    const bool ok = Run(callback.Get(), [&](pui::HWND dialog) {
        focused = pui::GetFocus();
        firstTabStop = pui::GetDlgItem(dialog, kAmount);
        // Queued so the modal loop types the keys after the hook returns and the dialog is fully
        // running.
        uitest::WhenIdle([dialog] {
            uitest::TypeText(dialog, u"12");
            uitest::PressKey(dialog, pui::VK_RETURN);
        });
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(callback->amount, 12) << "the edit was wrapped as an edit control";
    EXPECT_EQ(focused, firstTabStop) << "the layer focused the first Tab stop";
    EXPECT_FALSE(pui::IsWindow(dialog_));
    // Controls arrive in template order, 1 and 2 being IDOK and IDCANCEL, then create, focus and
    // the Enter-driven ok.
    EXPECT_EQ(callback->events,
              (std::vector<std::string>{"attach", "control -1", "control 101", "control 103", "control 104",
                                        "control 1", "control 2", "create", "focus", "ok", "detach"}))
        << "the record's template is used without asking the callback";
    EXPECT_EQ(callback->References(), 1);
}

TEST_F(ModalDialogTest, RefusedOkKeepsTheDialogOpenUntilEscapeCancelsIt)
{
    auto callback = ZorNew<CModalCallback>();
    callback->okCloses = false;
    bool openAfterEnter = false;
    const bool ok = Run(callback.Get(), [&](pui::HWND dialog) {
        // The second idle task checks that the refused OK left the window in place, then presses
        // Escape.
        uitest::WhenIdle([dialog] { uitest::PressKey(dialog, pui::VK_RETURN); });
        uitest::WhenIdle([&openAfterEnter, dialog] {
            openAfterEnter = pui::IsWindow(dialog) != 0;
            uitest::PressKey(dialog, pui::VK_ESCAPE);
        });
    });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(openAfterEnter);
    EXPECT_EQ(callback->amount, 0) << "an empty edit reads 0";
    EXPECT_EQ(std::vector<std::string>(callback->events.end() - 3, callback->events.end()),
              (std::vector<std::string>{"ok", "cancel", "detach"}));
}

TEST_F(ModalDialogTest, ClosingAsksCanCloseThenCancel)
{
    auto callback = ZorNew<CModalCallback>();
    callback->canClose = false;
    bool openAfterRefusal = false;
    const bool ok = Run(callback.Get(), [&](pui::HWND dialog) {
        // Sent synchronously, so the refusal is visible on the next line.
        pui::SendMessageW(dialog, pui::WM_CLOSE, 0, 0);
        openAfterRefusal = pui::IsWindow(dialog) != 0;
        callback->canClose = true;
        pui::SendMessageW(dialog, pui::WM_CLOSE, 0, 0);
    });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(std::vector<std::string>(callback->events.end() - 4, callback->events.end()),
              (std::vector<std::string>{"can close", "can close", "cancel", "detach"}));
}

TEST_F(ModalDialogTest, TheDialogObjectEndsItsLoopWithTrueOrOnDestroyWithFalse)
{
    struct Row {
        int button;
        bool ok;
    };
    // End reaches EndDialog(true) through OnCommand; Drop destroys the window, so the run returns
    // false.
    for (const Row& row : {Row{kEnd, true}, Row{kDestroy, false}}) {
        SCOPED_TRACE(row.button);
        auto callback = ZorNew<CModalCallback>();
        const bool ok = Run(callback.Get(), [&](pui::HWND dialog) {
            uitest::Click(pui::GetDlgItem(dialog, row.button), pui::POINT{3, 3});
        });
        EXPECT_EQ(ok, row.ok);
        EXPECT_FALSE(pui::IsWindow(dialog_));
        EXPECT_EQ(callback->events.back(), "detach");
    }
}

TEST_F(ModalDialogTest, TheTemplateComesFromTheCallbackWhenTheRecordHasNone)
{
    auto callback = ZorNew<CModalCallback>();
    // A template id of 0 in the record makes the runner ask GetTemplateId first.
    const bool ok = Run(
        callback.Get(), [](pui::HWND dialog) { uitest::WhenIdle([dialog] { uitest::PressKey(dialog, pui::VK_RETURN); }); },
        0);
    EXPECT_TRUE(ok);
    EXPECT_EQ(callback->events.front(), "template");

    ZorTraceCapture traces;
    auto missing = ZorNew<CModalCallback>();
    missing->templateAnswer = 7899;
    bool shown = false;
    // With an unknown template no window exists, so the hook never runs and no other callback
    // follows.
    EXPECT_FALSE(Run(missing.Get(), [&](pui::HWND) { shown = true; }, 0)) << "no such template";
    EXPECT_FALSE(shown);
    EXPECT_EQ(missing->events, std::vector<std::string>{"template"});
    EXPECT_EQ(missing->References(), 1) << "the procedure that never got a window is released";
}

} // namespace
