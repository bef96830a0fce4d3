/*
 * Drives the layer's input through test windows: each test queues mouse, key or wheel input with
 * the testing helpers, runs the loop until idle, and reads the message log to see which window got
 * which message with which parameters. InputTest's SetUp gives every test a top-level window at
 * screen 50, 60 with a child at 30, 40 inside it, then clears the log so that only the test's own
 * messages count. Further tests cover accelerator tables, cursors and native controls, whose
 * widgets are reached through the layer's internal state.
 */
#include "platform/Text/CodePage.h"
#include "platform/ui/Accelerator.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Internal/UiState.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Resource.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QScrollBar>

#include <string>

namespace zor::platform::ui::tests {
namespace {

using testing::Button;

class InputTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        top_ = TopLevel(50, 60, 400, 300);
        child_ = Child(top_, 30, 40, 100, 80, 11);
        MessageLog().clear();
    }

    HWND top_ = nullptr;
    HWND child_ = nullptr;
};

// GET_X_LPARAM and GET_Y_LPARAM keep the sign, so negative coordinates survive, such as a captured
// point left of the capturing window.
POINT PointOf(LPARAM lParam)
{
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

TEST_F(InputTest, ClickArrivesInClientCoordinatesAfterMouseActivation)
{
    testing::Click(child_, POINT{10, 20});
    EXPECT_TRUE(MessageLog().empty()) << "input waits in the queue until the loop takes it";
    testing::RunUntilIdle();
    const auto down = Logs(WM_LBUTTONDOWN, child_);
    ASSERT_EQ(down.size(), 1u);
    // The low and high words of lParam hold the client point 10, 20; wParam carries MK_LBUTTON
    // while the button is down and nothing once it is up.
    EXPECT_EQ(LOWORD(static_cast<std::uint64_t>(down[0].lParam)), 10);
    EXPECT_EQ(HIWORD(static_cast<std::uint64_t>(down[0].lParam)), 20);
    EXPECT_EQ(down[0].wParam, MK_LBUTTON);
    const auto up = Logs(WM_LBUTTONUP, child_);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].wParam, 0u);
    const auto activate = Logs(WM_MOUSEACTIVATE, child_);
    ASSERT_EQ(activate.size(), 1u);
    // WM_MOUSEACTIVATE carries the top-level window that is being activated.
    EXPECT_EQ(activate[0].wParam, reinterpret_cast<WPARAM>(top_));
    ASSERT_EQ(Logs(WM_MOUSEACTIVATE, top_).size(), 1u) << "a child's WM_MOUSEACTIVATE goes on to its parent";
    POINT cursor;
    GetCursorPos(&cursor);
    // The cursor ends at the screen point of the click: 50 + 30 + 10 = 90 and 60 + 40 + 20 = 120.
    EXPECT_EQ(cursor.x, 50 + 30 + 10);
    EXPECT_EQ(cursor.y, 60 + 40 + 20);
}

TEST_F(InputTest, ClickActivatesAnInactiveTopLevelWindowUnlessRefused)
{
    // Creating other makes it the active window, so top_ starts out inactive.
    const HWND other = TopLevel(500, 0, 100, 100);
    ASSERT_EQ(GetActiveWindow(), other);
    testing::Click(child_, POINT{1, 1});
    testing::RunUntilIdle();
    EXPECT_EQ(GetActiveWindow(), top_);
    ASSERT_FALSE(Logs(WM_ACTIVATE, top_).empty());
    EXPECT_EQ(LOWORD(Logs(WM_ACTIVATE, top_).back().wParam), WA_CLICKACTIVE);
    EXPECT_EQ(GetFocus(), top_);

    // The hook answers every WM_MOUSEACTIVATE with MA_NOACTIVATEANDEAT: other stays inactive and
    // no window gets the press, but the release still reaches other.
    Hook() = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_MOUSEACTIVATE)
            return MA_NOACTIVATEANDEAT;
        return std::nullopt;
    };
    MessageLog().clear();
    testing::Click(other, POINT{5, 5});
    testing::RunUntilIdle();
    EXPECT_EQ(GetActiveWindow(), top_);
    EXPECT_TRUE(Logs(WM_LBUTTONDOWN).empty()) << "the press was eaten";
    EXPECT_EQ(Logs(WM_LBUTTONUP, other).size(), 1u);
}

TEST_F(InputTest, CaptureTakesEveryMouseMessageInItsOwnCoordinates)
{
    const HWND holder = Child(top_, 200, 10, 50, 50, 12);
    ASSERT_EQ(SetCapture(holder), nullptr);
    EXPECT_EQ(GetCapture(), holder);
    testing::Click(child_, POINT{10, 20});
    testing::RunUntilIdle();
    EXPECT_TRUE(Logs(WM_LBUTTONDOWN, child_).empty());
    const auto down = Logs(WM_LBUTTONDOWN, holder);
    ASSERT_EQ(down.size(), 1u);
    // The click lies at 40, 60 in top_'s client area; the holder at 200, 10 sees it at -160, 50.
    EXPECT_EQ(PointOf(down[0].lParam).x, 30 + 10 - 200);
    EXPECT_EQ(PointOf(down[0].lParam).y, 40 + 20 - 10);
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputTest, ConfinedCursorHoldsMousePointsUntilTheCapturingWindowGoes)
{
    const HWND holder = Child(top_, 0, 0, 300, 200, 12);
    SetCapture(holder);
    POINT origin{0, 0};
    ClientToScreen(holder, &origin);
    // The right and bottom edges lie 101 past the origin, so the farthest point the cursor can
    // reach is 100, 100 in holder coordinates.
    const RECT confined{origin.x + 10, origin.y + 10, origin.x + 101, origin.y + 101};
    ASSERT_TRUE(ClipCursor(&confined));
    RECT read;
    GetClipCursor(&read);
    EXPECT_EQ(read.left, confined.left);
    EXPECT_EQ(read.bottom, confined.bottom);
    // The drag to 250, 5 lands on the confinement's right and top edges as 100, 10; the release at
    // 120, 150 lands on its corner at 100, 100.
    testing::Drag(holder, {POINT{50, 50}, POINT{250, 5}, POINT{120, 150}});
    testing::RunUntilIdle();
    std::vector<Logged> moves;
    for (const Logged& move : Logs(WM_MOUSEMOVE, holder))
        if (move.wParam & MK_LBUTTON)
            moves.push_back(move);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(PointOf(moves[0].lParam).x, 100) << "right edge of the confinement is exclusive";
    EXPECT_EQ(PointOf(moves[0].lParam).y, 10);
    const auto up = Logs(WM_LBUTTONUP, holder);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(PointOf(up[0].lParam).x, 100);
    EXPECT_EQ(PointOf(up[0].lParam).y, 100);

    // Destroying the capturing window ends the capture and widens the confinement to the whole
    // desktop.
    DestroyWindow(holder);
    EXPECT_EQ(GetCapture(), nullptr);
    RECT screen;
    GetWindowRect(GetDesktopWindow(), &screen);
    GetClipCursor(&read);
    EXPECT_EQ(read.left, screen.left);
    EXPECT_EQ(read.right, screen.right);
}

TEST_F(InputTest, RightClickOnAChildReachesItsParentAsContextMenu)
{
    testing::Click(child_, POINT{10, 20}, Button::Right);
    testing::RunUntilIdle();
    ASSERT_EQ(Logs(WM_RBUTTONUP, child_).size(), 1u);
    const auto menus = Logs(WM_CONTEXTMENU, top_);
    ASSERT_EQ(menus.size(), 1u);
    // wParam names the clicked child; lParam holds the click as a screen point.
    EXPECT_EQ(menus[0].wParam, reinterpret_cast<WPARAM>(child_));
    POINT screen{10, 20};
    ClientToScreen(child_, &screen);
    EXPECT_EQ(PointOf(menus[0].lParam).x, screen.x);
    EXPECT_EQ(PointOf(menus[0].lParam).y, screen.y);
}

TEST_F(InputTest, KeyboardContextMenuGoesToTheFocusWindow)
{
    struct Case {
        int key;
        unsigned modifiers;
    };
    // Shift+F10 and the application key each ask for a menu; the point -1, -1 marks a menu asked
    // for from the keyboard.
    for (const Case keys : {Case{VK_F10, testing::kShiftKey}, Case{VK_APPS, 0}}) {
        SetFocus(child_);
        MessageLog().clear();
        testing::PressKey(top_, keys.key, keys.modifiers);
        testing::RunUntilIdle();
        const auto menus = Logs(WM_CONTEXTMENU, top_);
        ASSERT_EQ(menus.size(), 1u) << "key " << keys.key;
        EXPECT_EQ(menus[0].wParam, reinterpret_cast<WPARAM>(child_));
        EXPECT_EQ(PointOf(menus[0].lParam).x, -1);
        EXPECT_EQ(PointOf(menus[0].lParam).y, -1);
    }
    MessageLog().clear();
    testing::PressKey(top_, VK_F10);
    testing::RunUntilIdle();
    EXPECT_TRUE(Logs(WM_CONTEXTMENU).empty()) << "F10 without Shift";
}

TEST_F(InputTest, TheSiblingCreatedFirstLiesOnTop)
{
    const HWND first = Child(top_, 200, 100, 100, 100, 21);
    const HWND second = Child(top_, 250, 150, 100, 100, 22);
    // Point 10, 10 of second is 260, 160 in top_, inside first at 60, 60; point 80, 80 is 330,
    // 230, beyond first's right edge at 300.
    testing::Click(second, POINT{10, 10}); // inside both
    testing::Click(second, POINT{80, 80}); // inside the second only
    testing::RunUntilIdle();
    const auto onFirst = Logs(WM_LBUTTONDOWN, first);
    ASSERT_EQ(onFirst.size(), 1u);
    EXPECT_EQ(PointOf(onFirst[0].lParam).x, 60);
    EXPECT_EQ(PointOf(onFirst[0].lParam).y, 60);
    ASSERT_EQ(Logs(WM_LBUTTONDOWN, second).size(), 1u);
    EXPECT_EQ(PointOf(Logs(WM_LBUTTONDOWN, second)[0].lParam).x, 80);

    // Moving second to the top of the order makes it win where the two overlap.
    ASSERT_TRUE(SetWindowPos(second, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    MessageLog().clear();
    testing::Click(second, POINT{10, 10});
    testing::RunUntilIdle();
    EXPECT_EQ(Logs(WM_LBUTTONDOWN, second).size(), 1u) << "raised above its sibling";
    EXPECT_TRUE(Logs(WM_LBUTTONDOWN, first).empty());
}

TEST_F(InputTest, WithoutCaptureTheWindowUnderThePointGetsTheMessage)
{
    const HWND other = Child(top_, 200, 40, 100, 80, 12);
    // The drag runs from 40, 50 in top_ to 230, 50, which is 30, 10 in other; with no capture, the
    // moves and the release follow the pointer there.
    testing::Drag(child_, {POINT{10, 10}, POINT{200, 10}});
    testing::RunUntilIdle();
    EXPECT_EQ(Logs(WM_LBUTTONDOWN, child_).size(), 1u);
    ASSERT_EQ(Logs(WM_LBUTTONUP, other).size(), 1u);
    EXPECT_EQ(PointOf(Logs(WM_LBUTTONUP, other)[0].lParam).x, 30 + 200 - 200);
    EXPECT_FALSE(Logs(WM_MOUSEMOVE, other).empty());
}

TEST_F(InputTest, DoubleClickAndDisabledWindows)
{
    testing::DoubleClick(child_, POINT{3, 4});
    testing::RunUntilIdle();
    std::vector<UINT> buttons;
    for (const Logged& entry : MessageLog())
        if (entry.window == child_ && entry.message >= WM_LBUTTONDOWN && entry.message <= WM_RBUTTONDBLCLK)
            buttons.push_back(entry.message);
    // The second press of a double click arrives as WM_LBUTTONDBLCLK rather than as a second
    // WM_LBUTTONDOWN.
    EXPECT_EQ(buttons, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));

    EnableWindow(child_, FALSE);
    MessageLog().clear();
    testing::Click(child_, POINT{3, 4});
    testing::RunUntilIdle();
    EXPECT_TRUE(Logs(WM_LBUTTONDOWN).empty()) << "a disabled window takes no clicks";
}

TEST_F(InputTest, KeysBecomeVirtualKeyCodesAndCharacters)
{
    SetFocus(child_);
    struct Case {
        int key;
        UINT character; // 0: none
    };
    // Keys that have a character send one WM_CHAR with it: letters come lower case without Shift,
    // and the keypad's add and subtract keys give '+' and '-'; movement keys, Delete and function
    // keys send none.
    const Case cases[] = {{VK_BACK, 8},     {VK_TAB, 9},  {VK_RETURN, 13}, {VK_ESCAPE, 27},     {VK_SPACE, 32},
                          {VK_END, 0},      {VK_HOME, 0}, {VK_LEFT, 0},    {VK_DOWN, 0},        {VK_DELETE, 0},
                          {'7', '7'},       {'Q', 'q'},   {VK_ADD, '+'},   {VK_SUBTRACT, '-'},    {VK_F1, 0},
                          {VK_F12, 0}};
    for (const Case& key : cases) {
        MessageLog().clear();
        testing::PressKey(top_, key.key);
        testing::RunUntilIdle();
        const auto down = Logs(WM_KEYDOWN, child_);
        ASSERT_EQ(down.size(), 1u) << "key " << key.key;
        EXPECT_EQ(down[0].wParam, static_cast<WPARAM>(key.key));
        const auto up = Logs(WM_KEYUP, child_);
        ASSERT_EQ(up.size(), 1u) << "key " << key.key;
        EXPECT_EQ(up[0].wParam, static_cast<WPARAM>(key.key));
        const auto characters = Logs(WM_CHAR, child_);
        if (key.character) {
            ASSERT_EQ(characters.size(), 1u) << "key " << key.key;
            EXPECT_EQ(characters[0].wParam, key.character);
        } else {
            EXPECT_TRUE(characters.empty()) << "key " << key.key;
        }
    }

    MessageLog().clear();
    testing::PressKey(top_, 'S', testing::kControlKey);
    testing::TypeText(top_, u"a.\u00e9");
    testing::RunUntilIdle();
    std::vector<std::pair<UINT, WPARAM>> seen;
    for (const Logged& entry : MessageLog())
        if (entry.window == child_ && (entry.message == WM_KEYDOWN || entry.message == WM_CHAR))
            seen.emplace_back(entry.message, entry.wParam);
    // Ctrl+S gives the control character 0x13, S being the 19th letter; 'a' comes from the A key,
    // while '.' and the accented e each arrive as VK_PACKET followed by their character.
    const std::vector<std::pair<UINT, WPARAM>> expected{{WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, 'S'}, {WM_CHAR, 0x13},
                                                        {WM_KEYDOWN, 'A'},        {WM_CHAR, 'a'},    {WM_KEYDOWN, VK_PACKET},
                                                        {WM_CHAR, '.'},           {WM_KEYDOWN, VK_PACKET}, {WM_CHAR, 0xE9}};
    EXPECT_EQ(seen, expected);
}

TEST_F(InputTest, AcceleratorTurnsKeysIntoCommandsExceptDuringACapture)
{
    const ACCEL entries[] = {{FVIRTKEY | FCONTROL, 'S', 40003}, {FVIRTKEY, VK_F1, 40016}};
    auto resource = std::make_shared<AcceleratorResource>();
    resource->entries.assign(std::begin(entries), std::end(entries));
    const HMODULE module = GetModuleHandleW(nullptr);
    // The table is registered under id 99 for the program's own module; an id already taken is
    // refused.
    ASSERT_TRUE(AddResource(module, ResourceKind::Accelerator, 99, resource));
    EXPECT_FALSE(AddResource(module, ResourceKind::Accelerator, 99, resource)) << "an id is given once";
    const HACCEL table = LoadAcceleratorsW(module, MAKEINTRESOURCEW(99));
    ASSERT_NE(table, nullptr);
    // Loading the same id again answers the same handle; an id never added answers null.
    EXPECT_EQ(LoadAcceleratorsW(module, MAKEINTRESOURCEW(99)), table);
    EXPECT_EQ(LoadAcceleratorsW(module, MAKEINTRESOURCEW(98)), nullptr);

    SetFocus(child_);
    MessageLog().clear();
    testing::PressKey(top_, 'S', testing::kControlKey);
    testing::PressKey(top_, 'S', testing::kControlKey | testing::kShiftKey);
    RunWithAccelerators(top_, table);
    const auto commands = Logs(WM_COMMAND, top_);
    ASSERT_EQ(commands.size(), 1u) << "Ctrl+Shift+S is another key";
    // The high word 1 marks a command that came from an accelerator, and lParam is 0 because no
    // control sent it.
    EXPECT_EQ(commands[0].wParam, MAKEWPARAM(40003, 1));
    EXPECT_EQ(commands[0].lParam, 0);
    const auto keys = Logs(WM_KEYDOWN, child_);
    ASSERT_FALSE(keys.empty());
    // Only the Ctrl+Shift+S press reaches the child as an 'S' key down; the Ctrl+S press became
    // the command instead.
    EXPECT_EQ(std::count_if(keys.begin(), keys.end(), [](const Logged& key) { return key.wParam == 'S'; }), 1);

    // While a window holds the capture, the table is passed over and the key goes to the focus
    // window as a plain 'S'.
    SetCapture(child_);
    MessageLog().clear();
    testing::PressKey(top_, 'S', testing::kControlKey);
    RunWithAccelerators(top_, table);
    EXPECT_TRUE(Logs(WM_COMMAND).empty());
    const auto captured = Logs(WM_KEYDOWN, child_);
    ASSERT_FALSE(captured.empty());
    EXPECT_EQ(captured.back().wParam, 0x53u);
    ReleaseCapture();
}

TEST_F(InputTest, CursorsCountAndRestore)
{
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    const HCURSOR cross = LoadCursorW(nullptr, IDC_CROSS);
    ASSERT_NE(arrow, nullptr);
    EXPECT_NE(arrow, cross);
    EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW), arrow);
    EXPECT_NE(LoadCursorW(nullptr, IDC_SIZEWE), nullptr);
    SetCursor(arrow);
    EXPECT_EQ(SetCursor(cross), arrow);
    EXPECT_EQ(GetCursor(), cross);
    EXPECT_EQ(SetCursor(arrow), cross);
    EXPECT_EQ(GetCursor(), arrow);
    // ShowCursor keeps a count that starts at 0: hiding takes it to -1 and showing brings it back
    // to 0.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);
}

// A native control: the layer's queue takes its input first; the default
// processing hands what the procedure leaves to the widget.
LRESULT EditProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A procedure may keep a key from its control.
    if (message == WM_KEYDOWN && wParam == 'X')
        return 0;
    return DefWindowProcW(window, message, wParam, lParam);
}

// Keys typed right after a click, before the loop has taken the click, go
// where the click put the focus: the window is the focus when the loop takes
// each key, as it is for a wheel turn.
TEST_F(InputTest, KeysTypedBehindAClickFollowTheFocusItGives)
{
    const HWND first = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE, 5, 5, 120, 24, top_, nullptr, nullptr,
                                       nullptr);
    const HWND second = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE, 5, 200, 120, 24, top_, nullptr,
                                        nullptr, nullptr);
    ASSERT_TRUE(first && second);
    SetFocus(first);
    testing::RunUntilIdle();
    // Click and TypeText only queue their input; one run of the loop takes the click and then the
    // keys, so each key follows the focus the click set.
    testing::Click(second, POINT{10, 10});
    testing::TypeText(top_, u"xy");
    testing::RunUntilIdle();
    EXPECT_EQ(GetFocus(), second);
    EXPECT_EQ(WindowText(first), u"");
    EXPECT_EQ(WindowText(second), u"xy");
    DestroyWindow(first);
    DestroyWindow(second);
}

TEST_F(InputTest, NativeControlsGetTheirInputOnlyThroughTheLoop)
{
    // The static local registers the class once per process, however many times the test runs; the
    // factory gives each window of the class a QLineEdit.
    static const ATOM registered = [] {
        WNDCLASSW windowClass;
        windowClass.lpfnWndProc = EditProcedure;
        windowClass.lpszClassName = u"ZorTestEdit";
        return internal::RegisterNativeClass(windowClass, [](HWND, QWidget* parent) { return new QLineEdit(parent); });
    }();
    ASSERT_NE(registered, 0);
    const HWND edit = CreateWindowExW(0, u"ZorTestEdit", u"", WS_CHILD | WS_VISIBLE, 5, 5, 120, 24, top_, nullptr,
                                      nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    auto* lineEdit = qobject_cast<QLineEdit*>(internal::Find(*internal::State(), edit)->widget);
    ASSERT_NE(lineEdit, nullptr);
    SetFocus(edit);
    // The procedure drops the X key, so of "axb" only 'a' and 'b' reach the line edit.
    testing::TypeText(top_, u"axb");
    EXPECT_EQ(lineEdit->text(), QString()) << "the loop sees every key first";
    testing::RunUntilIdle();
    EXPECT_EQ(lineEdit->text(), QString("ab"));
    DestroyWindow(edit);
}

TEST_F(InputTest, WheelGoesToTheFocusWindowAndOnToItsParent)
{
    const HWND other = Child(top_, 200, 40, 100, 80, 12);
    SetFocus(child_);
    MessageLog().clear();
    testing::TurnWheel(other, POINT{10, 10}, -1);
    EXPECT_TRUE(Logs(WM_MOUSEWHEEL).empty()) << "the turn waits in the queue like every input";
    testing::RunUntilIdle();
    const auto turned = Logs(WM_MOUSEWHEEL, child_);
    ASSERT_EQ(turned.size(), 1u) << "the focus window gets the turn, not the window under the pointer";
    // One notch down is -kWheelDelta in the signed high word of wParam.
    EXPECT_EQ(static_cast<std::int16_t>(HIWORD(turned[0].wParam)), -kWheelDelta);
    EXPECT_EQ(PointOf(turned[0].lParam).x, 50 + 200 + 10) << "a screen point";
    EXPECT_EQ(PointOf(turned[0].lParam).y, 60 + 40 + 10);
    EXPECT_TRUE(Logs(WM_MOUSEWHEEL, other).empty());
    EXPECT_EQ(Logs(WM_MOUSEWHEEL, top_).size(), 1u) << "the default processing passes it to the parent";
}

// Each control that shows more rows than fit scrolls on its own default
// processing when it has the focus, wherever the pointer is.
TEST_F(InputTest, WheelScrollsTheFocusedControls)
{
    std::u16string lines;
    // 200 rows are far more than a 100-pixel-high control can show, so each control has room to
    // scroll.
    for (int i = 0; i < 200; ++i)
        lines += u"line\r\n";
    struct Case {
        const char16_t* className;
        DWORD style;
    };
    const Case cases[] = {{u"Edit", ES_MULTILINE}, {u"RichEdit20W", ES_MULTILINE}, {WC_LISTVIEWW, LVS_REPORT | LVS_OWNERDATA},
                          {WC_TREEVIEWW, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.className));
        const HWND control = CreateWindowExW(0, c.className, u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | c.style, 0, 0, 200, 100,
                                             top_, nullptr, nullptr, nullptr);
        ASSERT_NE(control, nullptr);
        // The list view gets one column and 200 owner-data rows, the tree view 200 root items, and
        // the edit controls 200 lines of text.
        if (c.className == std::u16string_view(WC_LISTVIEWW)) {
            LVCOLUMNW column;
            column.mask = LVCF_TEXT | LVCF_WIDTH;
            column.pszText = u"Name";
            column.cx = 150;
            SendMessageW(control, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
            SendMessageW(control, LVM_SETITEMCOUNT, 200, 0);
        } else if (c.className == std::u16string_view(WC_TREEVIEWW)) {
            for (int i = 0; i < 200; ++i) {
                TVINSERTSTRUCTW insert;
                insert.hParent = TVI_ROOT;
                insert.hInsertAfter = TVI_LAST;
                insert.item.mask = TVIF_TEXT;
                insert.item.pszText = const_cast<char16_t*>(u"row");
                SendMessageW(control, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert));
            }
        } else {
            SetWindowTextW(control, lines.c_str());
        }
        auto* area = qobject_cast<QAbstractScrollArea*>(internal::Find(*internal::State(), control)->widget);
        ASSERT_NE(area, nullptr);
        testing::RunUntilIdle();
        ASSERT_EQ(area->verticalScrollBar()->value(), 0);
        SetFocus(control);
        // The wheel turns over child_, not over the control, so only the focus can route the turn
        // to the control.
        testing::TurnWheel(child_, POINT{5, 5}, -2);
        testing::RunUntilIdle();
        EXPECT_GT(area->verticalScrollBar()->value(), 0) << "the turn scrolled nothing";
        DestroyWindow(control);
    }
}

} // namespace
} // namespace zor::platform::ui::tests
