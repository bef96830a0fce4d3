/*
 * Tests the standard child controls that the layer builds on Qt widgets. It covers class-name
 * spelling, edit notifications, focus on click and typing limits. It also checks how edits and
 * rich edits count \r\n in selections, button checks and radio groups, static text layout and
 * fonts, and when multi-line fields show scroll bars. ControlsTest makes its controls inside a 400
 * by 300 top-level parent and reads the WM_COMMAND notifications logged for that parent.
 * EditScrollBarsTest builds each field from a dialog template and inspects the backing
 * QPlainTextEdit through the layer's internal state.
 */
#include "platform/ui/Controls.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Internal/UiState.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Text.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/tests/DialogTestSupport.h"

#include <QPlainTextEdit>
#include <QScrollBar>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace zor::platform::ui::tests {
namespace {

class ControlsTest : public UiTest {
protected:
    // Every control is made a child of parent_, so its notifications are read from the parent's
    // log.
    void SetUp() override
    {
        UiTest::SetUp();
        parent_ = TopLevel(0, 0, 400, 300);
    }

    // Makes a visible child at `at`, converted to x, y, width and height; the id travels in the
    // HMENU argument, as child windows take it. A null result is recorded as a failure but still
    // returned.
    HWND Control(const char16_t* className, DWORD style, int id, RECT at = RECT{10, 10, 160, 34}, const char16_t* text = u"")
    {
        const HWND control = CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, at.left, at.top,
                                             at.right - at.left, at.bottom - at.top, parent_,
                                             reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
        EXPECT_NE(control, nullptr);
        return control;
    }

    // The notification codes the parent got from the control.
    std::vector<WORD> Notifications(HWND control) const
    {
        // Every WM_COMMAND in the parent's log must come from this control, with its id in the low
        // word and its handle in lParam; only the high-word code is kept. Callers clear the log
        // first when earlier commands would otherwise be counted.
        std::vector<WORD> codes;
        for (const Logged& command : Logs(WM_COMMAND, parent_)) {
            EXPECT_EQ(command.lParam, reinterpret_cast<LPARAM>(control));
            EXPECT_EQ(LOWORD(command.wParam), GetDlgCtrlIDOf(control));
            codes.push_back(HIWORD(command.wParam));
        }
        return codes;
    }

    // Reads the id back from GWLP_ID, cut to the 16 bits that LOWORD(wParam) carries.
    static WORD GetDlgCtrlIDOf(HWND control) { return static_cast<WORD>(GetWindowLongPtrW(control, GWLP_ID)); }

    // Keys are sent to the parent and land in whichever control SetFocus chose; RunUntilIdle lets
    // the posted input be handled before the caller checks the result.
    void Type(HWND control, std::u16string_view text)
    {
        SetFocus(control);
        testing::TypeText(parent_, text);
        testing::RunUntilIdle();
    }

    HWND parent_ = nullptr;
};

TEST_F(ControlsTest, ClassNamesAnswerTheRegisteredSpelling)
{
    for (const auto& [asked, registered] : std::vector<std::pair<const char16_t*, std::u16string>>{
             {u"static", u"Static"}, {u"EDIT", u"Edit"}, {u"button", u"Button"}, {u"richedit20w", u"RichEdit20W"}}) {
        const HWND control = Control(asked, 0, 1);
        char16_t name[32];
        GetClassNameW(control, name, 32);
        EXPECT_EQ(std::u16string(name), registered);
        DestroyWindow(control);
    }
    // Loading the rich-edit library and initialising common controls both report success, although
    // the loop above already made RichEdit20W without either call.
    EXPECT_NE(LoadLibraryW(u"Riched20.dll"), nullptr);
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), 0xFF};
    EXPECT_TRUE(InitCommonControlsEx(&controls));
}

TEST_F(ControlsTest, EditsNotifyEveryChangeOfTheirText)
{
    for (const DWORD style : {DWORD{0}, ES_MULTILINE}) {
        SCOPED_TRACE(style);
        const HWND edit = Control(u"Edit", WS_TABSTOP | style, 21, RECT{10, 10, 160, 34}, u"made with");
        EXPECT_TRUE(Logs(WM_COMMAND, parent_).empty()) << "the text a control is made with is no change";
        SetWindowTextW(edit, u"set");
        // One programmatic SetWindowTextW is one change: EN_UPDATE followed by EN_CHANGE.
        EXPECT_EQ(Notifications(edit), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
        // The caret goes after "set" (position 3) so typed text appends; the log is then cleared
        // so that only typing's notifications are counted.
        SendMessageW(edit, EM_SETSEL, 3, 3);
        MessageLog().clear();
        Type(edit, u"12");
        // Each typed character is its own change, so two characters give two update-and-change
        // pairs.
        EXPECT_EQ(Notifications(edit), (std::vector<WORD>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}));
        EXPECT_EQ(WindowText(edit), u"set12");
        // Clearing before the next round keeps this edit's commands out of the next edit's
        // empty-log check.
        MessageLog().clear();
        DestroyWindow(edit);
    }
}

// A click into an edit gives it the keyboard focus, as the system's edits
// take it: what the user types next goes there, not to the window that had
// the focus before.
TEST_F(ControlsTest, AClickIntoAnEditTakesTheFocusForWhatIsTypedNext)
{
    // This edit holds the focus before every click, and its text must stay empty.
    const HWND before = Control(u"Edit", WS_TABSTOP, 20, RECT{10, 200, 160, 224});
    for (const auto& [className, style] : {std::pair{u"Edit", DWORD{0}}, std::pair{u"Edit", ES_MULTILINE},
                                           std::pair{u"RichEdit20W", ES_MULTILINE}}) {
        SCOPED_TRACE(::testing::PrintToString(style) + (className[0] == u'R' ? " rich" : ""));
        const HWND edit = Control(className, WS_TABSTOP | style, 21, RECT{10, 10, 160, 80});
        // The focus returns to `before` each round, so it is the click, not an earlier round, that
        // moves it.
        SetFocus(before);
        testing::Click(edit, POINT{40, 12});
        testing::RunUntilIdle();
        EXPECT_EQ(GetFocus(), edit);
        testing::TypeText(parent_, u"x");
        testing::RunUntilIdle();
        EXPECT_EQ(WindowText(edit), u"x");
        EXPECT_EQ(WindowText(before), u"");
        DestroyWindow(edit);
    }
}

TEST_F(ControlsTest, EditsLimitWhatCanBeTyped)
{
    // ES_NUMBER drops the letters of "a1b2" and keeps the digits.
    const HWND number = Control(u"Edit", ES_NUMBER, 1);
    Type(number, u"a1b2");
    EXPECT_EQ(WindowText(number), u"12");

    for (const DWORD style : {DWORD{0}, ES_MULTILINE}) {
        SCOPED_TRACE(style);
        const HWND edit = Control(u"Edit", style, 2, RECT{10, 40, 160, 90});
        SendMessageW(edit, EM_SETREADONLY, TRUE, 0);
        // EM_SETREADONLY is reflected in the window style.
        EXPECT_TRUE(GetWindowLongPtrW(edit, GWL_STYLE) & ES_READONLY);
        Type(edit, u"x");
        EXPECT_EQ(WindowText(edit), u"");
        SendMessageW(edit, EM_SETREADONLY, FALSE, 0);
        // Read-only is lifted first, so that only the limit of 3 stops the fourth character of
        // "abcd".
        EXPECT_NE(SendMessageW(edit, EM_LIMITTEXT, 3, 0), 0) << "a limit that took answers success";
        Type(edit, u"abcd");
        EXPECT_EQ(WindowText(edit), u"abc");
        DestroyWindow(edit);
    }
}

TEST_F(ControlsTest, EditSelectionsCountLineBreaksAsTwoUnits)
{
    const HWND line = Control(u"Edit", 0, 1, RECT{10, 10, 160, 34}, u"abcdef");
    SendMessageW(line, EM_SETSEL, 1, 3);
    DWORD start = 0;
    DWORD end = 0;
    // EM_GETSEL fills both pointers and also answers start in the low word and end in the high
    // word.
    const LRESULT both = SendMessageW(line, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(end, 3u);
    EXPECT_EQ(both, MAKELPARAM(1, 3));
    // Selecting 0 to -1 selects everything, so the end equals the length, 6.
    SendMessageW(line, EM_SETSEL, 0, -1);
    SendMessageW(line, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(end, 6u);

    // Each lone \r and lone \n becomes \r\n, so the 10 units given become 12.
    const HWND multi = Control(u"Edit", ES_MULTILINE, 2, RECT{10, 40, 160, 90}, u"ab\r\ncd\rx\ny");
    EXPECT_EQ(WindowText(multi), u"ab\r\ncd\r\nx\r\ny");
    // "cd" starts after "ab" and the break.
    SendMessageW(multi, EM_SETSEL, 4, 6);
    SendMessageW(multi, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 4u);
    EXPECT_EQ(end, 6u);
    // Typing replaces the selection 4 to 6, so "cd" becomes "Z".
    Type(multi, u"Z");
    EXPECT_EQ(WindowText(multi), u"ab\r\nZ\r\nx\r\ny");
}

// One button case: its style, the check set before the click, and the check expected after it.
struct ButtonClick {
    const char* name;
    DWORD type;
    WPARAM before;
    WPARAM after;
};

TEST_F(ControlsTest, ClicksSendBnClickedAndOnlyAutomaticKindsChangeTheirCheck)
{
    const std::vector<ButtonClick> cases = {
        {"automatic check box", BS_AUTOCHECKBOX, BST_UNCHECKED, BST_CHECKED},
        {"automatic check box, checked", BS_AUTOCHECKBOX, BST_CHECKED, BST_UNCHECKED},
        {"check box", BS_CHECKBOX, BST_UNCHECKED, BST_UNCHECKED},
        {"three-state box", BS_3STATE, BST_INDETERMINATE, BST_INDETERMINATE},
        {"automatic three-state box", BS_AUTO3STATE, BST_CHECKED, BST_INDETERMINATE},
        {"radio button", BS_RADIOBUTTON, BST_UNCHECKED, BST_UNCHECKED},
        {"automatic radio button", BS_AUTORADIOBUTTON, BST_UNCHECKED, BST_CHECKED},
        {"push button", BS_PUSHBUTTON, BST_UNCHECKED, BST_UNCHECKED},
    };
    for (const ButtonClick& c : cases) {
        SCOPED_TRACE(c.name);
        MessageLog().clear();
        const HWND button = Control(u"Button", c.type | WS_TABSTOP, 31, RECT{10, 10, 160, 34}, u"&Choice");
        // BM_SETCHECK sets the state directly even for kinds that a click leaves alone; the plain
        // three-state box, for example, stays indeterminate.
        SendMessageW(button, BM_SETCHECK, c.before, 0);
        EXPECT_EQ(SendMessageW(button, BM_GETCHECK, 0, 0), static_cast<LRESULT>(c.before));
        testing::Click(button, POINT{8, 12});
        testing::RunUntilIdle();
        // Every kind sends exactly one BN_CLICKED; only the check after the click differs between
        // them.
        EXPECT_EQ(Notifications(button), (std::vector<WORD>{BN_CLICKED}));
        EXPECT_EQ(SendMessageW(button, BM_GETCHECK, 0, 0), static_cast<LRESULT>(c.after));
        DestroyWindow(button);
    }
}

TEST_F(ControlsTest, AutomaticRadiosUncheckTheOthersOfTheirGroupOnly)
{
    // The group box before the radios, or after them; either way it takes no click.
    for (const bool boxFirst : {true, false}) {
        SCOPED_TRACE(boxFirst);
        std::vector<HWND> made;
        // The group box is itself a Button child with id 40; keeping it in `made` has it destroyed
        // with the rest.
        const auto box = [&] { made.push_back(Control(u"Button", BS_GROUPBOX, 40, RECT{5, 5, 200, 120}, u"Kind")); };
        if (boxFirst)
            box();
        // WS_GROUP starts the group here and again at `otherGroup`, so the box belongs to this
        // group only when it is made between the two.
        const HWND first = Control(u"Button", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 41, RECT{15, 25, 150, 45}, u"One");
        const HWND second = Control(u"Button", BS_AUTORADIOBUTTON, 42, RECT{15, 50, 150, 70}, u"Two");
        // A plain radio inside the group is still unchecked when an automatic one is clicked.
        const HWND third = Control(u"Button", BS_RADIOBUTTON, 43, RECT{15, 75, 150, 95}, u"Three");
        if (!boxFirst)
            box();
        const HWND otherGroup = Control(u"Button", BS_AUTORADIOBUTTON | WS_GROUP, 44, RECT{15, 130, 150, 150}, u"Other");
        made.insert(made.end(), {first, second, third, otherGroup});
        SendMessageW(first, BM_SETCHECK, BST_CHECKED, 0);
        // Three boxes are checked directly: the click must clear `first` and `third` and leave
        // `otherGroup`, which lies past the next WS_GROUP.
        SendMessageW(third, BM_SETCHECK, BST_CHECKED, 0);
        SendMessageW(otherGroup, BM_SETCHECK, BST_CHECKED, 0);
        testing::Click(second, POINT{8, 10});
        testing::RunUntilIdle();
        EXPECT_EQ(SendMessageW(second, BM_GETCHECK, 0, 0), BST_CHECKED);
        EXPECT_EQ(SendMessageW(first, BM_GETCHECK, 0, 0), BST_UNCHECKED);
        EXPECT_EQ(SendMessageW(third, BM_GETCHECK, 0, 0), BST_UNCHECKED);
        EXPECT_EQ(SendMessageW(otherGroup, BM_GETCHECK, 0, 0), BST_CHECKED);
        // Unchecking the other radios sends no WM_COMMAND; only the clicked radio notifies.
        const auto commands = Logs(WM_COMMAND, parent_);
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(commands[0].lParam, reinterpret_cast<LPARAM>(second));
        for (HWND window : made)
            DestroyWindow(window);
        // The next round asserts a single command, so this round's entries must go.
        MessageLog().clear();
    }
}

TEST_F(ControlsTest, StaticsWrapBreakAndAlignTheirText)
{
    struct Case {
        DWORD align;
        int left;  // where the dark pixels must lie: [left, right)
        int right;
    };
    for (const Case& c : {Case{SS_LEFT, 0, 100}, Case{SS_CENTER, 100, 200}, Case{SS_RIGHT, 200, 300}}) {
        SCOPED_TRACE(c.align);
        const HWND label = Control(u"Static", c.align, -1, RECT{0, 0, 300, 60}, u"Wj\r\nWj");
        testing::RunUntilIdle();
        const testing::Snapshot shot(parent_);
        // The first 30 pixel rows are taken as the two text lines, 15 rows each.
        const int height = 30;
        for (const int band : {0, 1}) {
            // Band 0 covers rows 0 to 14 and band 1 rows 15 to 29.
            const RECT rows{0, band * height / 2, 300, (band + 1) * height / 2};
            // All dark pixels of a band must fall within the alignment's third of the 300-pixel
            // width, for example 100 to 199 for SS_CENTER.
            EXPECT_EQ(shot.CountDark(RECT{0, rows.top, 300, rows.bottom}),
                      shot.CountDark(RECT{c.left, rows.top, c.right, rows.bottom}))
                << "line " << band;
            // The band must also hold some ink, so a missing second line fails.
            EXPECT_GT(shot.CountDark(rows), 0) << "line " << band;
        }
        DestroyWindow(label);
    }
    // Words wrap inside the item, and a word wider than the item breaks.
    for (const auto& [what, text] : {std::pair{"words", u"Wide words wrap"}, std::pair{"one word", u"Awordwiderthanitsitem"}}) {
        const HWND narrow = Control(u"Static", SS_LEFT, -1, RECT{0, 0, 60, 60}, text);
        testing::RunUntilIdle();
        // Ink below row 16 of a 60-pixel-wide label shows that the text went on to a further line,
        // by wrapping or by breaking the word.
        EXPECT_GT(testing::Snapshot(parent_).CountDark(RECT{0, 16, 60, 60}), 0) << what;
        DestroyWindow(narrow);
    }
}

TEST_F(ControlsTest, WmSetFontReachesTheControlsWidget)
{
    const HWND label = Control(u"Static", SS_LEFT, -1, RECT{0, 0, 300, 80}, u"H");
    // Counts the pixel rows of the 80-row band that hold any dark pixel, after the repaint that
    // WM_SETFONT requested with TRUE.
    const auto inkHeight = [this] {
        testing::RunUntilIdle();
        const testing::Snapshot shot(parent_);
        int rows = 0;
        for (int y = 0; y < 80; ++y)
            rows += shot.CountDark(RECT{0, y, 300, y + 1}) > 0 ? 1 : 0;
        return rows;
    };
    LOGFONTW small;
    small.lfHeight = -11;
    LOGFONTW large;
    large.lfHeight = -40;
    const HFONT smallFont = CreateFontIndirectW(&small);
    const HFONT largeFont = CreateFontIndirectW(&large);
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(smallFont), TRUE);
    const int smallRows = inkHeight();
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(largeFont), TRUE);
    const int largeRows = inkHeight();
    // WM_GETFONT answers the handle that was set last.
    EXPECT_EQ(SendMessageW(label, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(largeFont));
    EXPECT_GT(smallRows, 4);
    // The 40-pixel font's "H" must stand more than three times as tall as the 11-pixel one's.
    EXPECT_GT(largeRows, 3 * smallRows);
    DestroyWindow(label);
    DeleteObject(smallFont);
    DeleteObject(largeFont);
}

TEST_F(ControlsTest, RichEditsCountABreakOnceAndUndoWhatTheyWereAskedTo)
{
    const HWND rich = Control(u"RichEdit20W", ES_MULTILINE, 50, RECT{10, 10, 300, 120});
    SetWindowTextW(rich, u"a\r\nb");
    // The length keeps \r\n as 2 units, while positions inside the control count the break once.
    EXPECT_EQ(GetWindowTextLengthW(rich), 4);
    EXPECT_EQ(WindowText(rich), u"a\r\nb");

    // Range {2, 3} is "b": "a" is at 0 and the break at 1.
    CHARRANGE range{2, 3};
    SendMessageW(rich, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    CHARRANGE read;
    SendMessageW(rich, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&read));
    EXPECT_EQ(read.cpMin, 2);
    EXPECT_EQ(read.cpMax, 3);
    char16_t units[8] = {};
    TEXTRANGEW all{CHARRANGE{0, -1}, units};
    // EM_GETTEXTRANGE over 0 to -1 copies three positions, the break as a lone \r, and answers 3.
    EXPECT_EQ(SendMessageW(rich, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&all)), 3);
    EXPECT_EQ(std::u16string(units), u"a\rb");

    // Lone carriage returns and line feeds are breaks as well.
    SetWindowTextW(rich, u"x\ry\nz");
    EXPECT_EQ(WindowText(rich), u"x\r\ny\r\nz");
    range = CHARRANGE{2, 3};
    SendMessageW(rich, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    // Replaces "y" at positions 2 to 3; wParam TRUE makes the replacement undoable, so Ctrl+Z
    // brings "y" back.
    SendMessageW(rich, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"new\r\nline"));
    EXPECT_EQ(WindowText(rich), u"x\r\nnew\r\nline\r\nz");
    SetFocus(rich);
    testing::PressKey(parent_, 'Z', testing::kControlKey);
    testing::RunUntilIdle();
    EXPECT_EQ(WindowText(rich), u"x\r\ny\r\nz");
}

TEST_F(ControlsTest, RichEditsAnswerTheEditMessagesWithABreakCountedOnce)
{
    // Read-only comes from the style given at creation, so typing changes nothing.
    const HWND rich = Control(u"RichEdit20W", ES_MULTILINE | ES_READONLY, 51, RECT{10, 10, 300, 120}, u"ab\r\ncd");
    EXPECT_EQ(GetWindowTextLengthW(rich), 6) << "the text keeps its \\r\\n";
    Type(rich, u"x");
    EXPECT_EQ(WindowText(rich), u"ab\r\ncd") << "read-only from the style";
    EXPECT_NE(GetWindowLongPtrW(rich, GWL_STYLE) & ES_READONLY, 0);

    SendMessageW(rich, EM_SETREADONLY, FALSE, 0);
    EXPECT_EQ(GetWindowLongPtrW(rich, GWL_STYLE) & ES_READONLY, 0);
    // In "ab\r\ncd" the break is position 2, so 1 to 4 covers "b", the break and "c"; EM_GETSEL
    // answers in the same counting.
    CHARRANGE range{1, 4};
    SendMessageW(rich, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    DWORD start = 0;
    DWORD end = 0;
    const LRESULT both = SendMessageW(rich, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(end, 4u);
    EXPECT_EQ(both, MAKELPARAM(1, 4));

    // Five positions with the break as one: a limit of 6 takes one more
    // character, typed over nothing selected.
    range = CHARRANGE{5, 5};
    SendMessageW(rich, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    EXPECT_NE(SendMessageW(rich, EM_LIMITTEXT, 6, 0), 0);
    Type(rich, u"xyz");
    EXPECT_EQ(WindowText(rich), u"ab\r\ncdx");
    // A selection is replaced, so it makes room.
    range = CHARRANGE{0, 2};
    SendMessageW(rich, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    // "q" replaces the two positions of "ab", leaving 5 of the 6 allowed.
    Type(rich, u"q");
    EXPECT_EQ(WindowText(rich), u"q\r\ncdx");
    // After EM_LIMITTEXT 0, both characters of "rs" go in, though the count reaches 7.
    SendMessageW(rich, EM_LIMITTEXT, 0, 0);
    Type(rich, u"rs");
    EXPECT_EQ(WindowText(rich), u"qrs\r\ncdx");
}

// A multi-line field shows the scroll bars its style asks for and no other;
// without them its text still follows the caret and the wheel.
class EditScrollBarsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Fields come from dialogs, so each test starts with an empty dialog log.
        DialogLog().clear();
    }

    // The field, made from a dialog template as the program's dialogs make
    // theirs, in the dialog font; its widget in `area`.
    HWND Field(const char16_t* className, DWORD style, int cx, int cy)
    {
        // The id of the template's only item, used to find it again with GetDlgItem.
        constexpr int kField = 1029;
        // A template stays as first registered: one for each field made.
        static std::vector<std::tuple<std::u16string, DWORD, int, int>> made;
        // An equal request reuses its template; a new one is appended and registered as
        // kFirstTemplate plus its index, so the third distinct field gets 9702.
        const auto key = std::make_tuple(std::u16string(className), style, cx, cy);
        auto at = std::find(made.begin(), made.end(), key);
        const auto id = static_cast<std::uint16_t>(kFirstTemplate + (at - made.begin()));
        if (at == made.end()) {
            made.push_back(key);
            // A 171 by 108 popup holding the field at 78,7 in dialog units, sized cx by cy.
            RegisterTemplate(id, ShellDialog(171, 108, WS_POPUP | WS_CAPTION | WS_VISIBLE,
                                             {{className, u"", kField, 78, 7, cx, cy, WS_VISIBLE | WS_BORDER | style}}));
        }
        dialog_ =
            CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), nullptr, LoggingDialogProcedure, 0);
        EXPECT_NE(dialog_, nullptr);
        const HWND field = GetDlgItem(dialog_, kField);
        // The field's widget is looked up through the layer's internal state; area_ stays null
        // when the widget is not a QPlainTextEdit, which the next check records.
        area_ = qobject_cast<QPlainTextEdit*>(internal::Find(*internal::State(), field)->widget);
        EXPECT_NE(area_, nullptr);
        testing::RunUntilIdle();
        return field;
    }

    // Destroys the dialog and forgets it, so that TearDown after a loop's last CloseField does
    // nothing more.
    void CloseField()
    {
        if (dialog_)
            DestroyWindow(dialog_);
        dialog_ = nullptr;
    }

    void TearDown() override
    {
        CloseField();
        UiTest::TearDown();
    }

    // The visibility of Qt's own scroll bars stands for the bars the field shows.
    bool VerticalShown() const { return area_->verticalScrollBar()->isVisible(); }
    bool HorizontalShown() const { return area_->horizontalScrollBar()->isVisible(); }
    // The caret counts as in view only when its whole rectangle lies inside the viewport.
    bool CaretInView() const { return area_->viewport()->rect().contains(area_->cursorRect()); }

    // Template ids from here upwards belong to this fixture's fields.
    static constexpr std::uint16_t kFirstTemplate = 9700;
    HWND dialog_ = nullptr;
    QPlainTextEdit* area_ = nullptr;
};

// Each scroll-bar case runs once for each of these classes.
const char16_t* const kScrollingFields[] = {u"Edit", u"RichEdit20W"};

// The first letter is enough to tell the two classes apart in trace output.
std::string FieldKind(const char16_t* className)
{
    return className[0] == u'E' ? "edit" : "rich edit";
}

// The symbol box of the new-stock dialog: one line, multi-line with
// automatic sideways scrolling (0x84), no scroll-bar style.
TEST_F(EditScrollBarsTest, AOneLineBoxWithoutBarsFollowsTheCaretThrough200TypedCharacters)
{
    constexpr DWORD kSymbolBox = ES_MULTILINE | ES_AUTOHSCROLL | WS_TABSTOP;
    static_assert((kSymbolBox & 0xFF) == 0x84);
    std::u16string typed;
    // 200 characters cycling through A to Z, far wider than a box 56 units across.
    for (int i = 0; i < 200; ++i)
        typed += static_cast<char16_t>(u'A' + i % 26);
    for (const char16_t* className : kScrollingFields) {
        SCOPED_TRACE(FieldKind(className));
        const HWND box = Field(className, kSymbolBox, 56, 12);
        EXPECT_FALSE(VerticalShown());
        EXPECT_FALSE(HorizontalShown());
        SetFocus(box);
        testing::TypeText(dialog_, typed);
        testing::RunUntilIdle();
        EXPECT_EQ(WindowText(box), typed);
        EXPECT_FALSE(VerticalShown()) << "a bar the style did not ask for";
        EXPECT_FALSE(HorizontalShown()) << "a bar the style did not ask for";
        // A positive horizontal offset shows that the view scrolled with the caret although no bar
        // is shown.
        EXPECT_GT(area_->horizontalScrollBar()->value(), 0) << "the text did not follow the caret";
        EXPECT_TRUE(CaretInView()) << "caret at " << area_->cursorRect().x() << "," << area_->cursorRect().y() << " "
                                   << area_->cursorRect().width() << "x" << area_->cursorRect().height() << " in "
                                   << area_->viewport()->width() << "x" << area_->viewport()->height();
        CloseField();
    }
}

// A bar that the style asks for shows once the text needs it; the other
// does not. A field that does not scroll sideways wraps its words.
TEST_F(EditScrollBarsTest, OnlyTheBarsTheStyleAsksForShow)
{
    // Forty lines, each wider than a 100-unit box, so the field overflows both ways unless it
    // wraps.
    std::u16string lines;
    for (int i = 0; i < 40; ++i)
        lines += u"a line of words to read that is wider than the box\r\n";
    struct Row {
        const char* name;
        DWORD style;
        bool vertical;
        bool horizontal;
        bool wraps;
    };
    // A style without WS_HSCROLL or ES_AUTOHSCROLL wraps, which shows as a horizontal range of 0.
    const Row rows[] = {
        {"vertical", ES_MULTILINE | WS_VSCROLL, true, false, true},
        {"horizontal", ES_MULTILINE | WS_HSCROLL, false, true, false},
        {"both", ES_MULTILINE | WS_VSCROLL | WS_HSCROLL | ES_AUTOHSCROLL, true, true, false},
        {"none, scrolling both ways", ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL, false, false, false},
        {"none, wrapping", ES_MULTILINE | ES_AUTOVSCROLL, false, false, true},
    };
    for (const char16_t* className : kScrollingFields) {
        for (const Row& row : rows) {
            SCOPED_TRACE(FieldKind(className) + ", " + row.name);
            const HWND field = Field(className, row.style, 100, 40);
            SetWindowTextW(field, lines.c_str());
            testing::RunUntilIdle();
            EXPECT_EQ(VerticalShown(), row.vertical);
            EXPECT_EQ(HorizontalShown(), row.horizontal);
            EXPECT_EQ(area_->horizontalScrollBar()->maximum() == 0, row.wraps);
            // The wheel scrolls with a bar or without.
            ASSERT_EQ(area_->verticalScrollBar()->value(), 0);
            SetFocus(field);
            // Two notches of -2 turn the wheel towards the end of the text, moving the vertical
            // offset off 0.
            testing::TurnWheel(field, POINT{5, 5}, -2);
            testing::RunUntilIdle();
            EXPECT_GT(area_->verticalScrollBar()->value(), 0) << "the wheel scrolled nothing";
            CloseField();
        }
    }
}

} // namespace
} // namespace zor::platform::ui::tests
