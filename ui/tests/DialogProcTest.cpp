/*
 * Runs a template dialog modally through ZorUiDialogProc and checks three things: how
 * initialisation wraps its items, the order in which the callback hears attach, create, OK and
 * cancel, and how initial focus is chosen. Run sets a pending procedure that links a CZorUiWindow
 * to a CDialogCallback before DialogBoxParamW creates the dialog, and clears it afterwards. A
 * modal hook fires once the dialog is initialised: it first calls observe to inspect registrations
 * and focus, then drive to send input. The fixture reads the callback's recorded lists after the
 * dialog has ended.
 */
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Styles.h"
#include "platform/ui/TestHooks.h"
#include "testing/ui/UiTesting.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"
#include "ui/Frame/Control/WinControl.h"
#include "ui/Frame/Window/WindowProc.h"
#include "ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

constexpr uint16_t kTemplate = 7791;
constexpr int kEditId = 101;
constexpr int kButtonId = 102;
constexpr int kLabelId = 103;
constexpr int kSecondEditId = 104;

// An edit wrapper whose methods all do nothing, handed out by the callback for kEditId so the test
// can tell whether the callback's own control is kept.
class CEditControl final : public CZorUiWinControl<IZorUiEditControl> {
public:
    using CZorUiWinControl::CZorUiWinControl;
    void GetText(CZorPtr<IZorString>& out) override { out.Reset(); }
    void SetText(const char16_t*) override {}
    void SetReadOnly(bool) override {}
    void SetTextLimit(uint64_t) override {}
    bool GetInteger(int64_t*) override { return false; }
    void SetInteger(int64_t) override {}
    bool GetReal(double*) override { return false; }
    int GetSelectionStart() override { return 0; }
    void SetSelection(int, int) override {}
};

// Records what the dialog procedure reports. okCloses decides what OnOk answers, and focusesItself
// decides whether OnInitFocus moves focus to the button and claims it was handled.
class CDialogCallback final : public CZorBaseImpl<CZorObject, IZorUiDialogCallback, IZorUiEditCallback> {
public:
    std::vector<std::string> events;
    std::vector<uint64_t> commands;
    std::vector<uint64_t> editChanges;
    bool okCloses = true;
    bool focusesItself = false;
    // Filled in by OnAttach; GetControl and OnInitFocus both need it, so they rely on attach
    // coming first.
    pui::HWND dialog = nullptr;

    uint64_t GetTemplateId() override { return kTemplate; }
    void OnAttach(IZorUiWindow* window) override
    {
        events.push_back("attach");
        dialog = CZorPtr<IZorUiWinFrame>::Query(window)->GetHwnd();
    }
    void OnCreate() override { events.push_back("create"); }
    // Supplies its own wrapper for kEditId. For every other id it leaves out empty and sets wrap
    // so the framework wraps the item itself.
    void GetControl(uint64_t id, bool& wrap, CZorPtr<IZorUiFrame>& out) override
    {
        if (id == kEditId)
            out = ZorNew<CEditControl>(pui::GetDlgItem(dialog, kEditId));
        else
            wrap = true;
    }
    bool OnInitFocus(uint64_t) override
    {
        if (focusesItself)
            pui::SetFocus(pui::GetDlgItem(dialog, kButtonId));
        return focusesItself;
    }
    // Records every command and always reports it handled.
    bool OnCommand(uint64_t command) override
    {
        commands.push_back(command);
        return true;
    }
    bool OnOk() override
    {
        events.push_back("ok");
        return okCloses;
    }
    bool OnCancel() override
    {
        events.push_back("cancel");
        return true;
    }
    void OnEditChange(uint64_t id, IZorUiEditControl*) override { editChanges.push_back(id); }
};

void AddTemplate()
{
    // The static initialiser adds the resource once per process; later calls only re-check the
    // stored result.
    static const bool added = [] {
        auto dialog = std::make_shared<pui::DialogTemplate>();
        dialog->cx = 200;
        dialog->cy = 100;
        dialog->pointSize = 8;
        dialog->face = u"DejaVu Sans";
        dialog->style = pui::WS_POPUP | pui::WS_CAPTION;
        // The second edit's class is written in lower case, and the first test expects it to be
        // wrapped and to report changes like the other.
        dialog->items = {
            {u"EDIT", u"", kEditId, 10, 10, 80, 12, pui::WS_VISIBLE | pui::WS_TABSTOP, 0},
            {u"BUTTON", u"Apply", kButtonId, 10, 30, 50, 14, pui::WS_VISIBLE | pui::WS_TABSTOP, 0},
            {u"STATIC", u"Label", kLabelId, 10, 50, 50, 10, pui::WS_VISIBLE, 0},
            {u"STATIC", u"Loose", -1, 70, 50, 50, 10, pui::WS_VISIBLE, 0},
            {u"edit", u"", kSecondEditId, 100, 10, 80, 12, pui::WS_VISIBLE | pui::WS_TABSTOP, 0},
            {u"BUTTON", u"OK", pui::IDOK, 100, 70, 40, 14, pui::WS_VISIBLE | pui::WS_TABSTOP, 0},
        };
        return pui::AddResource(pui::GetModuleHandleW(nullptr), pui::ResourceKind::Dialog, kTemplate, dialog);
    }();
    ASSERT_TRUE(added);
}

class DialogProcTest : public UiSessionTest {
protected:
    // Runs the dialog modally; `drive` acts on it once it is initialised.
    int64_t Run(CDialogCallback* callback, std::function<void(pui::HWND)> drive)
    {
        // The template must exist before DialogBoxParamW looks it up.
        AddTemplate();
        auto window = ZorNew<CZorUiWindow>(nullptr);
        auto procedure = ZorNew<CZorUiWinProcedure>(static_cast<IZorUiWindow*>(window.Get()), callback, false);
        // Captures by reference; this holds because the hook is removed before Run returns.
        pui::SetModalDialogHook([&](pui::HWND dialog) {
            observe(dialog, window.Get());
            drive(dialog);
        });
        // Set before the dialog is created and cleared once the modal loop returns, so no later
        // dialog picks up this procedure.
        ZorUiSetPendingProcedure(procedure.Get());
        const int64_t result =
            pui::DialogBoxParamW(instance_, pui::MAKEINTRESOURCEW(kTemplate), nullptr, &ZorUiDialogProc, 0);
        ZorUiClearPendingProcedure();
        pui::SetModalDialogHook(nullptr);
        return result;
    }

    // Does nothing unless a test replaces it; it runs inside the hook before drive.
    std::function<void(pui::HWND, CZorUiWindow*)> observe = [](pui::HWND, CZorUiWindow*) {};
};

TEST_F(DialogProcTest, InitialisationWrapsControlsAndRoutesButtonsEditsAndOk)
{
    auto callback = ZorNew<CDialogCallback>();
    std::vector<uint64_t> registered;
    pui::HWND focused = nullptr;
    pui::HWND active = nullptr;
    // Records which ids the window registered by the time the dialog is initialised, and the focus
    // and active window at that point.
    observe = [&](pui::HWND dialog, CZorUiWindow* window) {
        for (const int id : {kEditId, kButtonId, kLabelId, kSecondEditId, pui::IDOK}) {
            CZorPtr<IZorUiFrame> control;
            window->GetControl(static_cast<uint64_t>(id), control);
            if (control)
                registered.push_back(static_cast<uint64_t>(id));
        }
        CZorPtr<IZorUiFrame> edit;
        window->GetControl(kEditId, edit);
        EXPECT_TRUE(CZorPtr<IZorUiEditControl>::Query(edit)) << "the callback's own control is kept";
        focused = pui::GetFocus();
        active = session_->GetActiveWindow();
        EXPECT_EQ(active, dialog);
    };
    // The click on the button gives the first command. The click on OK gives the IDOK command and
    // the "ok" event, and since okCloses is true it ends the dialog.
    const int64_t result = Run(callback.Get(), [](pui::HWND dialog) {
        // Keys go where the focus is when the loop takes them: a click into
        // each edit gives it the keyboard for what is typed next.
        uitest::Click(pui::GetDlgItem(dialog, kButtonId), pui::POINT{3, 3});
        uitest::Click(pui::GetDlgItem(dialog, kEditId), pui::POINT{3, 3});
        uitest::TypeText(pui::GetDlgItem(dialog, kEditId), u"7");
        uitest::Click(pui::GetDlgItem(dialog, kSecondEditId), pui::POINT{3, 3});
        uitest::TypeText(pui::GetDlgItem(dialog, kSecondEditId), u"8");
        uitest::Click(pui::GetDlgItem(dialog, pui::IDOK), pui::POINT{3, 3});
    });
    // The dialog ends with IDOK, which is 1.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(callback->events, (std::vector<std::string>{"attach", "create", "ok"}));
    EXPECT_EQ(registered, (std::vector<uint64_t>{kEditId, kButtonId, kLabelId, kSecondEditId, pui::IDOK}));
    EXPECT_NE(focused, nullptr) << "the system focused its default control";
    EXPECT_EQ(callback->commands, (std::vector<uint64_t>{kButtonId, pui::IDOK}));
    // Every edit of the dialog is wrapped, so both report their changes.
    EXPECT_EQ(std::count(callback->editChanges.begin(), callback->editChanges.end(), uint64_t{kEditId}), 1);
    EXPECT_EQ(std::count(callback->editChanges.begin(), callback->editChanges.end(), uint64_t{kSecondEditId}), 1);
}

TEST_F(DialogProcTest, CallbackThatFocusesItselfKeepsItsFocusAndCloseAsksCancel)
{
    auto callback = ZorNew<CDialogCallback>();
    callback->focusesItself = true;
    pui::HWND focused = nullptr;
    // Focus is read in observe, which runs before drive, so drive can check it.
    observe = [&](pui::HWND, CZorUiWindow*) { focused = pui::GetFocus(); };
    const int64_t result = Run(callback.Get(), [&](pui::HWND dialog) {
        EXPECT_EQ(focused, pui::GetDlgItem(dialog, kButtonId));
        // Posted rather than sent, so the modal loop handles the close after drive returns; it
        // goes to OnCancel and the dialog ends with 0.
        pui::PostMessageW(dialog, pui::WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(callback->events.back(), "cancel");
}

} // namespace
