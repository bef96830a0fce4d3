/*
 * Tests dialogs built from in-memory templates. It covers layout in the dialog font's base units,
 * centring on the owner or the work area, and child panels. It checks the modal loop's handling of
 * Enter, Escape, closing and Tab, list label editing inside a dialog, owner timers during the
 * loop, failed creation and DWLP_MSGRESULT. Templates are registered under fixed ids and held in
 * static locals, so each is registered once per run. Modal cases act through SetModalDialogHook,
 * which runs once the dialog exists, and through testing::WhenIdle callbacks that run one after
 * another inside the loop.
 */
#include "platform/ui/Controls.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ListView.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/Timer.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/tests/DialogTestSupport.h"

#include <QApplication>
#include <QPalette>

#include <cstdlib>
#include <functional>
#include <string>

namespace zor::platform::ui::tests {
namespace {

class DialogTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Each test reads only the messages its own dialogs received.
        DialogLog().clear();
    }

    static std::vector<Logged> DialogLogs(UINT message)
    {
        std::vector<Logged> found;
        for (const Logged& entry : DialogLog())
            if (entry.message == message)
                found.push_back(entry);
        return found;
    }
};

// A visible popup with a caption, the style shared by the top-level templates.
constexpr DWORD kPopup = WS_POPUP | WS_CAPTION | WS_VISIBLE;

// The face colour expected wherever a dialog erases: the Qt palette's window colour as a COLORREF.
COLORREF DialogColour()
{
    const QColor colour = QApplication::palette().color(QPalette::Window);
    return RGB(static_cast<BYTE>(colour.red()), static_cast<BYTE>(colour.green()), static_cast<BYTE>(colour.blue()));
}

// Converts a window's screen rectangle into its parent's client coordinates by subtracting the
// screen position of the parent's client origin.
RECT RectInParent(HWND window)
{
    RECT rect;
    GetWindowRect(window, &rect);
    POINT origin{0, 0};
    ClientToScreen(GetAncestor(window, GA_PARENT), &origin);
    return RECT{rect.left - origin.x, rect.top - origin.y, rect.right - origin.x, rect.bottom - origin.y};
}

TEST_F(DialogTest, TemplatesLayOutInTheDialogFontsBaseUnits)
{
    // The 8-point shell font gives base units of 7 by 13; every pixel number below is derived from
    // them.
    const HFONT font = CreateDialogFont(8, u"MS Shell Dlg");
    const DialogBaseUnits units = MeasureBaseUnits(font);
    DeleteObject(font);
    EXPECT_EQ(units.cx, 7);
    EXPECT_EQ(units.cy, 13);

    static const char16_t* const name = RegisterTemplate(
        9001, ShellDialog(171, 108, kPopup, {{u"Edit", u"", 10, 78, 7, 56, 12, WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL}}));
    const HWND owner = TopLevel(50, 40, 400, 300, WS_VISIBLE | WS_BORDER);
    const HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), name, owner, LoggingDialogProcedure, 0);
    ASSERT_NE(dialog, nullptr);
    RECT client;
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, 299); // 171 * 7 / 4
    EXPECT_EQ(client.bottom, 176); // 108 * 13 / 8 = 175.5, rounded away from zero
    RECT window;
    GetWindowRect(dialog, &window);
    POINT ownerOrigin{0, 0};
    ClientToScreen(owner, &ownerOrigin);
    // The owned popup's top left corner lands on the owner's client origin.
    EXPECT_EQ(window.left, ownerOrigin.x);
    EXPECT_EQ(window.top, ownerOrigin.y);

    const HWND edit = GetDlgItem(dialog, 10);
    const RECT at = RectInParent(edit);
    // The edit at 78,7 units, 56 by 12: 78*7/4 = 136.5 → 137, 7*13/8 = 11.375 → 11, 56*7/4 = 98,
    // and 12*13/8 = 19.5 → 20.
    EXPECT_EQ(at.left, 137);
    EXPECT_EQ(at.top, 11);
    EXPECT_EQ(at.right - at.left, 98);
    EXPECT_EQ(at.bottom - at.top, 20);

    // The dialog gets exactly one WM_SETFONT, and both the dialog and the edit answer that same
    // font.
    const auto fonts = DialogLogs(WM_SETFONT);
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(SendMessageW(dialog, WM_GETFONT, 0, 0), static_cast<LRESULT>(fonts[0].wParam));
    EXPECT_EQ(SendMessageW(edit, WM_GETFONT, 0, 0), static_cast<LRESULT>(fonts[0].wParam));

    testing::RunUntilIdle();
    const testing::Snapshot shot(dialog);
    shot.Save("dialog-layout");
    constexpr COLORREF kWhite = RGB(255, 255, 255);
    const COLORREF face = DialogColour();
    // The pixel checks below only mean something if the face colour differs from the edit's white.
    ASSERT_NE(face, kWhite);
    // Inside the corners, clear of the frame and its inner shadow.
    EXPECT_EQ(shot.Pixel(143, 15), kWhite);
    EXPECT_EQ(shot.Pixel(230, 27), kWhite);
    // Just outside the edit, which spans 137 to 234 across and 11 to 30 down, the dialog face
    // shows.
    EXPECT_EQ(shot.Pixel(135, 9), face);
    EXPECT_EQ(shot.Pixel(237, 33), face);
    EXPECT_EQ(shot.Pixel(20, 150), face) << "dialogs erase with the dialog colour";
    DestroyWindow(dialog);
}

// A centred template ignores its position: the dialog sits in the middle of
// its owner's window, or of the work area without an owner.
TEST_F(DialogTest, CentredDialogsSitInTheMiddleOfTheirOwner)
{
    // The template asks for position 40,30, which DS_CENTER must override.
    static const char16_t* const name = RegisterTemplate(9011, [] {
        DialogTemplate centred = ShellDialog(100, 60, kPopup | DS_CENTER, {});
        centred.x = 40;
        centred.y = 30;
        return centred;
    }());
    const HWND owner = TopLevel(200, 100, 600, 400, WS_VISIBLE | WS_CAPTION);
    // HWND{} makes an unowned dialog, which is centred on the work area instead.
    for (const HWND around : {owner, HWND{}}) {
        const HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), name, around, LoggingDialogProcedure, 0);
        ASSERT_NE(dialog, nullptr);
        RECT expected{};
        if (around)
            GetWindowRect(around, &expected);
        else
            SystemParametersInfoW(SPI_GETWORKAREA, 0, &expected, 0);
        RECT window;
        GetWindowRect(dialog, &window);
        // Integer halving can leave the two centres one pixel apart.
        EXPECT_LE(std::abs((window.left + window.right) / 2 - (expected.left + expected.right) / 2), 1) << (around ? "owner" : "work area");
        EXPECT_LE(std::abs((window.top + window.bottom) / 2 - (expected.top + expected.bottom) / 2), 1) << (around ? "owner" : "work area");
        DestroyWindow(dialog);
    }
    // Of an owner that hangs off the work area's bottom right corner, the
    // dialog keeps to the area, the frame that the window system draws
    // around it touching the area's edges.
    const RECT area{0, 20, 800, 580};
    // The owner at 650,500, sized 400 by 300, runs past the area's bottom right corner at 800,580.
    testing::SetWorkArea(area);
    const HWND off = TopLevel(650, 500, 400, 300, WS_VISIBLE | WS_CAPTION);
    const HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), name, off, LoggingDialogProcedure, 0);
    ASSERT_NE(dialog, nullptr);
    ShowWindow(dialog, SW_SHOW);
    testing::RunUntilIdle();
    const RECT framed = testing::FramedRectangle(dialog);
    EXPECT_EQ(framed.right, area.right);
    EXPECT_EQ(framed.bottom, area.bottom);
    DestroyWindow(dialog);
}

// Before the window system has framed any window, a centred dialog is
// placed without a frame; once it is framed, it moves as little as keeps
// its frame inside the work area. Here the area is shorter than the dialog,
// whose frame's top left corner then stays in view.
TEST_F(DialogTest, ACentredDialogMovesInsideTheWorkAreaOnceItsFrameIsKnown)
{
    static const char16_t* const name = RegisterTemplate(9012, ShellDialog(100, 60, kPopup | DS_CENTER, {}));
    // A work area 60 pixels tall, shorter than the dialog's 98-pixel client area (60*13/8 = 97.5).
    const RECT area{0, 40, 800, 100};
    testing::SetWorkArea(area);
    const HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), name, nullptr, LoggingDialogProcedure, 0);
    ASSERT_NE(dialog, nullptr);
    RECT placed{};
    GetWindowRect(dialog, &placed);
    // Before any frame is known, the window itself is pulled up to the area's top.
    EXPECT_EQ(placed.top, area.top) << "placed before any frame was known";
    testing::RunUntilIdle();
    const RECT framed = testing::FramedRectangle(dialog);
    RECT moved{};
    GetWindowRect(dialog, &moved);
    EXPECT_EQ(framed.top, area.top) << RectText(framed);
    // Once framed, the frame's top meets the area's top, so the window rectangle moves down by the
    // height of the frame above it.
    EXPECT_GT(moved.top, placed.top) << "the layer's rectangle follows the move";
    EXPECT_EQ(moved.left - framed.left, framed.right - moved.right) << "still centred";
    DestroyWindow(dialog);
}

TEST_F(DialogTest, ChildDialogsSitInTheirParentsClientAreaAndGetNoDialogKeys)
{
    static const char16_t* const name = RegisterTemplate(
        9002, [] {
            DialogTemplate panel = ShellDialog(100, 50, WS_CHILD | WS_VISIBLE, {{u"Edit", u"", 10, 4, 4, 60, 12, WS_VISIBLE | WS_TABSTOP}});
            panel.x = 10;
            panel.y = 5;
            return panel;
        }());
    const HWND parent = TopLevel(0, 0, 400, 300);
    const HWND panel = CreateDialogParamW(GetModuleHandleW(nullptr), name, parent, LoggingDialogProcedure, 0);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(GetAncestor(panel, GA_PARENT), parent);
    const RECT at = RectInParent(panel);
    EXPECT_EQ(at.left, 18); // 10 * 7 / 4 = 17.5
    // 5*13/8 = 8.125 → 8.
    EXPECT_EQ(at.top, 8);
    // A child dialog takes a control id like any other child window.
    SetWindowLongPtrW(panel, GWLP_ID, 77);
    EXPECT_EQ(GetDlgCtrlID(panel), 77);
    EXPECT_EQ(GetFocus(), GetDlgItem(panel, 10)) << "WM_INITDIALOG answered TRUE";

    // The program's main loop has no dialog navigation.
    testing::PressKey(parent, VK_ESCAPE);
    testing::PressKey(parent, VK_RETURN);
    testing::PressKey(parent, VK_TAB);
    testing::RunUntilIdle();
    // No key reached the dialog procedure as a command, and Tab did not move the focus.
    EXPECT_TRUE(DialogLogs(WM_COMMAND).empty());
    EXPECT_EQ(GetFocus(), GetDlgItem(panel, 10));
    testing::RunUntilIdle();
    // A pixel just inside the panel's bottom left corner.
    EXPECT_EQ(testing::Snapshot(parent).Pixel(at.left + 2, at.bottom - 2), DialogColour()) << "panels erase with the dialog colour";
}

// Items in template order; the Tab stops are 10, 13, 14 and the Cancel button.
const char16_t* KeysTemplate()
{
    // Edit 11 lacks WS_VISIBLE and 12 is disabled, so Tab skips both, and the static has no
    // WS_TABSTOP; 13 is multi-line without ES_WANTRETURN, while 14 has it.
    static const char16_t* const name = RegisterTemplate(
        9003, ShellDialog(200, 150, kPopup,
                          {{u"Edit", u"", 10, 7, 7, 100, 12, WS_VISIBLE | WS_TABSTOP},
                           {u"Edit", u"", 11, 7, 21, 100, 12, WS_TABSTOP},
                           {u"Edit", u"", 12, 7, 35, 100, 12, WS_VISIBLE | WS_TABSTOP | WS_DISABLED},
                           {u"Static", u"Notes", -1, 7, 49, 100, 8, WS_VISIBLE},
                           {u"Edit", u"", 13, 7, 59, 100, 24, WS_VISIBLE | WS_TABSTOP | ES_MULTILINE},
                           {u"Edit", u"", 14, 7, 87, 100, 24, WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN},
                           {u"Button", u"Cancel", IDCANCEL, 143, 129, 50, 14, WS_VISIBLE | WS_TABSTOP}}));
    return name;
}

TEST_F(DialogTest, TheModalLoopTurnsEnterEscapeAndCloseIntoCommandsAndEndsWithTheResult)
{
    struct Case {
        const char* name;
        std::function<void(HWND)> act;
        INT_PTR result;
        int command; // the WM_COMMAND the dialog gets, 0 for none
    };
    const std::vector<Case> cases = {
        {"Enter in a line edit", [](HWND dialog) { testing::PressKey(dialog, VK_RETURN); }, IDOK, IDOK},
        {"Enter in a multi-line edit without ES_WANTRETURN",
         [](HWND dialog) {
             SetFocus(GetDlgItem(dialog, 13));
             testing::PressKey(dialog, VK_RETURN);
         },
         IDOK, IDOK},
        {"Escape", [](HWND dialog) { testing::PressKey(dialog, VK_ESCAPE); }, IDCANCEL, IDCANCEL},
        {"closing the window", [](HWND dialog) { PostMessageW(dialog, WM_CLOSE, 0, 0); }, IDCANCEL, IDCANCEL},
        {"EndDialog", [](HWND dialog) { EndDialog(dialog, 7); }, 7, 0},
    };
    const HWND owner = TopLevel(0, 0, 400, 300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogLog().clear();
        HWND shown = nullptr;
        HWND cancel = nullptr;
        BOOL ownerEnabled = TRUE;
        // The hook runs inside DialogBoxParamW once the dialog is made, so the owner's state and
        // the messages so far are read mid-loop; act then makes the loop end.
        SetModalDialogHook([&](HWND dialog) {
            shown = dialog;
            cancel = GetDlgItem(dialog, IDCANCEL);
            ownerEnabled = IsWindowEnabled(owner);
            // WM_SETFONT comes first, then WM_INITDIALOG, whose wParam is the first Tab stop and
            // whose lParam is the 42 passed to DialogBoxParamW.
            ASSERT_GE(DialogLog().size(), 2u);
            EXPECT_EQ(DialogLog()[0].message, WM_SETFONT);
            EXPECT_EQ(DialogLog()[1].message, WM_INITDIALOG);
            EXPECT_EQ(DialogLog()[1].wParam, reinterpret_cast<WPARAM>(GetDlgItem(dialog, 10)));
            EXPECT_EQ(DialogLog()[1].lParam, 42);
            EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 10));
            c.act(dialog);
        });
        EXPECT_EQ(DialogBoxParamW(GetModuleHandleW(nullptr), KeysTemplate(), owner, LoggingDialogProcedure, 42), c.result);
        EXPECT_FALSE(IsWindow(shown));
        EXPECT_FALSE(ownerEnabled) << "the owner is disabled during the loop";
        EXPECT_TRUE(IsWindowEnabled(owner));
        // After the loop the owner is enabled again and is the active window.
        EXPECT_EQ(GetActiveWindow(), owner);
        const auto commands = DialogLogs(WM_COMMAND);
        if (c.command == 0) {
            EXPECT_TRUE(commands.empty());
            continue;
        }
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(LOWORD(commands[0].wParam), c.command);
        // Cancel's command carries the Cancel button's handle; this template has no IDOK button,
        // so IDOK carries null.
        EXPECT_EQ(commands[0].lParam, reinterpret_cast<LPARAM>(c.command == IDCANCEL ? cancel : nullptr));
    }
}

TEST_F(DialogTest, TabMovesOverEnabledVisibleTabStopsAndWantReturnEditsBreakLines)
{
    const HWND owner = TopLevel(0, 0, 400, 300);
    struct Step {
        int key;
        unsigned modifiers;
        int focused; // control id after the key
    };
    // Focus starts at 10; Tab runs 13, 14, Cancel and wraps to 10; Shift+Tab wraps back to Cancel
    // and then reaches 14.
    static const std::vector<Step> steps = {
        {VK_TAB, 0, 13}, {VK_TAB, 0, 14}, {VK_TAB, 0, IDCANCEL}, {VK_TAB, 0, 10}, {VK_TAB, testing::kShiftKey, IDCANCEL},
        {VK_TAB, testing::kShiftKey, 14},
    };
    std::vector<int> focused;
    std::u16string typed;
    // Each step records the focus before pressing its key, so the extra step after them records
    // where the last key left it.
    SetModalDialogHook([&](HWND dialog) {
        for (const Step& step : steps)
            testing::WhenIdle([&focused, dialog, step] {
                focused.push_back(GetDlgCtrlID(GetFocus()));
                testing::PressKey(dialog, step.key, step.modifiers);
            });
        testing::WhenIdle([&focused, dialog] {
            focused.push_back(GetDlgCtrlID(GetFocus()));
            // The focus ends on 14, which has ES_WANTRETURN, so Enter breaks the line instead of
            // ending the dialog.
            testing::TypeText(dialog, u"a");
            testing::PressKey(dialog, VK_RETURN);
            testing::TypeText(dialog, u"b");
        });
        testing::WhenIdle([&typed, dialog] {
            char16_t buffer[32];
            GetWindowTextW(GetDlgItem(dialog, 14), buffer, 32);
            typed = buffer;
            EndDialog(dialog, 5);
        });
    });
    EXPECT_EQ(DialogBoxParamW(GetModuleHandleW(nullptr), KeysTemplate(), owner, LoggingDialogProcedure, 0), 5);
    EXPECT_EQ(focused, (std::vector<int>{10, 13, 14, IDCANCEL, 10, IDCANCEL, 14}));
    EXPECT_EQ(typed, u"a\r\nb");
    // Any WM_COMMAND must be one of edit 14's notifications; in particular, Enter produced no
    // IDOK.
    for (const Logged& command : DialogLogs(WM_COMMAND))
        EXPECT_EQ(LOWORD(command.wParam), 14) << "only the edit's notifications";
}

TEST_F(DialogTest, EnterAndEscapeEndAListLabelEditInsteadOfTheDialog)
{
    static const char16_t* const name = RegisterTemplate(
        9006, ShellDialog(200, 150, kPopup,
                          {{u"SysListView32", u"", 10, 7, 7, 180, 100,
                            WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_EDITLABELS},
                           {u"Button", u"OK", IDOK, 85, 129, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
                           {u"Button", u"Cancel", IDCANCEL, 143, 129, 50, 14, WS_VISIBLE | WS_TABSTOP}}));
    const HWND owner = TopLevel(0, 0, 400, 300);
    std::vector<bool> openAfterKey;
    SetModalDialogHook([&](HWND dialog) {
        const HWND list = GetDlgItem(dialog, 10);
        LVCOLUMNW column;
        column.mask = LVCF_WIDTH;
        column.cx = 150;
        SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
        // An owner-data report list with 3 items and one column 150 pixels wide.
        SendMessageW(list, LVM_SETITEMCOUNT, 3, 0);
        for (const int key : {VK_RETURN, VK_ESCAPE}) {
            testing::WhenIdle([list, dialog, key] {
                // Starts editing item 1's label, types "x", then presses the key under test.
                SendMessageW(list, LVM_EDITLABELW, 1, 0);
                testing::TypeText(dialog, u"x");
                testing::PressKey(dialog, key);
            });
            // Checked in the next idle step: the key must have ended the edit and left the dialog
            // open.
            testing::WhenIdle([&openAfterKey, dialog] { openAfterKey.push_back(IsWindow(dialog) != 0); });
        }
        // With the editor gone Enter is the dialog's again.
        testing::WhenIdle([dialog] { testing::PressKey(dialog, VK_RETURN); });
    });
    // Whether each ended edit kept its text.
    static std::vector<bool> ended;
    // The list is static so the capture-less procedure below can reach it, and cleared because it
    // outlives each test.
    ended.clear();
    // Without captures, the lambda converts to a plain procedure pointer. It records each
    // LVN_ENDLABELEDITW, where a null pszText marks a cancelled edit, and passes every message on
    // to the logging procedure.
    const auto procedure = [](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
        if (message == WM_NOTIFY) {
            const auto* info = reinterpret_cast<const NMLVDISPINFOW*>(lParam);
            if (info->hdr.code == LVN_ENDLABELEDITW)
                ended.push_back(info->item.pszText != nullptr);
        }
        return LoggingDialogProcedure(dialog, message, wParam, lParam);
    };
    // The last Enter, with no editor open, ends the dialog through the default OK button.
    EXPECT_EQ(DialogBoxParamW(GetModuleHandleW(nullptr), name, owner, procedure, 0), IDOK);
    EXPECT_EQ(openAfterKey, (std::vector<bool>{true, true}));
    EXPECT_EQ(ended, (std::vector<bool>{true, false})) << "Enter keeps the text, Escape cancels";
}

TEST_F(DialogTest, OtherWindowsTimersTickInsideTheLoop)
{
    const HWND owner = TopLevel(0, 0, 400, 300);
    // A 100 ms timer with id 5 on the owner.
    SetTimer(owner, 5, 100, nullptr);
    SetModalDialogHook([](HWND dialog) {
        // Each step advances the test clock by one period, so two ticks reach the owner while the
        // modal loop runs.
        testing::WhenIdle([] { testing::AdvanceClock(100); });
        testing::WhenIdle([] { testing::AdvanceClock(100); });
        testing::WhenIdle([dialog] { EndDialog(dialog, 3); });
    });
    EXPECT_EQ(DialogBoxParamW(GetModuleHandleW(nullptr), KeysTemplate(), owner, LoggingDialogProcedure, 0), 3);
    EXPECT_EQ(Logs(WM_TIMER, owner).size(), 2u);
    KillTimer(owner, 5);
}

TEST_F(DialogTest, DialogsThatCannotBeMadeAnswerMinusOne)
{
    // A template naming an unregistered class cannot be made.
    static const char16_t* const broken =
        RegisterTemplate(9004, ShellDialog(100, 50, kPopup, {{u"NoSuchClass", u"", 10, 4, 4, 60, 12, WS_VISIBLE}}));
    // The hook must never run, since no dialog exists.
    SetModalDialogHook([](HWND) { ADD_FAILURE() << "no loop for a dialog that was not made"; });
    EXPECT_EQ(DialogBoxParamW(GetModuleHandleW(nullptr), broken, nullptr, LoggingDialogProcedure, 0), -1);
    // No template here registers id 9999, so this creation fails too.
    EXPECT_EQ(DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(9999), nullptr, LoggingDialogProcedure, 0), -1);
    EXPECT_EQ(CreateDialogParamW(GetModuleHandleW(nullptr), broken, nullptr, LoggingDialogProcedure, 0), nullptr);
}

// Handles WM_USER by storing 1234 in DWLP_MSGRESULT and answering TRUE; every other message
// answers FALSE and is left to the default processing.
INT_PTR AnsweringProcedure(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (message == WM_USER) {
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 1234);
        return TRUE;
    }
    return FALSE;
}

TEST_F(DialogTest, SentMessagesAnswerTheMessageResultWhenTheProcedureHandledThem)
{
    static const char16_t* const name = RegisterTemplate(9005, ShellDialog(100, 50, kPopup, {}));
    const HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), name, nullptr, AnsweringProcedure, 0);
    ASSERT_NE(dialog, nullptr);
    // Because the procedure answered TRUE, SendMessageW returns the stored result instead of the
    // procedure's own return value.
    EXPECT_EQ(SendMessageW(dialog, WM_USER, 0, 0), 1234);
    EXPECT_EQ(GetWindowLongPtrW(dialog, DWLP_MSGRESULT), 1234);
    // Left to the default processing.
    SetWindowTextW(dialog, u"Caption");
    EXPECT_EQ(GetWindowTextLengthW(dialog), 7);
    DestroyWindow(dialog);
}

} // namespace
} // namespace zor::platform::ui::tests
