/*
 * Tests of the window layer. Each test makes windows through the fixture's TopLevel and Child,
 * whose class procedure appends every message to the shared log and lets the test's hook answer
 * it. The test then checks handles, message order, geometry, class data, the tree, activation, and
 * the Qt widgets that internal::Find returns for top-level windows. A test sets the hook before
 * the calls whose messages it must answer, and clears the log before the part it checks. The
 * fixture resets both and destroys the top-level windows it made, which takes their children with
 * them.
 */
#include "platform/ui/Focus.h"
#include "platform/ui/Internal/UiState.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <QWidget>
#include <QWindow>

#include <string>
#include <unordered_set>

namespace zor::platform::ui::tests {
namespace {

using WindowTest = UiTest;

// Keeps the log's order and returns only message ids for one window, so comparing with an expected
// vector checks both which messages came and their sequence; a repeated message appears twice.
std::vector<UINT> MessagesOf(HWND window, std::initializer_list<UINT> kept)
{
    std::vector<UINT> found;
    for (const Logged& entry : MessageLog())
        if (entry.window == window && std::find(kept.begin(), kept.end(), entry.message) != kept.end())
            found.push_back(entry.message);
    return found;
}

// Windows are made with CreateWindowExW directly, so the fixture does not track them. A repeated
// handle makes insert return false in its second member, which stops the test at that cycle.
TEST_F(WindowTest, HandlesAreNeverReusedAndDeadHandlesReachNoWindow)
{
    std::unordered_set<HWND> seen;
    HWND last = nullptr;
    for (int i = 0; i < 10000; ++i) {
        const HWND window = CreateWindowExW(0, LoggingClass(), nullptr, 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(seen.insert(window).second) << "handle given twice at cycle " << i;
        ASSERT_TRUE(DestroyWindow(window));
        last = window;
    }
    // Clearing here drops the loop's creation and destruction messages, and the clear after
    // TopLevel drops alive's own, so the empty-log check sees only what the calls on the dead
    // handle delivered.
    MessageLog().clear();
    const HWND alive = TopLevel();
    MessageLog().clear();
    EXPECT_FALSE(IsWindow(last));
    // A message sent to a dead handle reaches no procedure and yields 0.
    EXPECT_EQ(SendMessageW(last, WM_USER, 1, 2), 0);
    EXPECT_FALSE(DestroyWindow(last));
    EXPECT_EQ(SetWindowTextW(last, u"x"), FALSE);
    EXPECT_TRUE(MessageLog().empty());
    EXPECT_TRUE(IsWindow(alive));
}

TEST_F(WindowTest, CreationSendsItsMessagesInOrder)
{
    const HWND top = TopLevel();
    const HWND child = Child(top, 5, 5, 50, 40);
    // Only the top-level window is asked for WM_GETMINMAXINFO, and it is asked before WM_NCCREATE;
    // a child's sequence starts at WM_NCCREATE.
    const std::initializer_list<UINT> creation{WM_GETMINMAXINFO, WM_NCCREATE, WM_CREATE, WM_SIZE};
    EXPECT_EQ(MessagesOf(top, creation), (std::vector<UINT>{WM_GETMINMAXINFO, WM_NCCREATE, WM_CREATE, WM_SIZE}));
    EXPECT_EQ(MessagesOf(child, creation), (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE}));
    const auto sizes = Logs(WM_SIZE, child);
    ASSERT_EQ(sizes.size(), 1u);
    // The child has no border, so its client area is the full 50 by 40; WM_SIZE packs width in the
    // low word and height in the high word.
    EXPECT_EQ(sizes[0].lParam, MAKELPARAM(50, 40));
    EXPECT_EQ(GetActiveWindow(), top) << "a visible top-level window is activated";
    EXPECT_EQ(GetFocus(), top);
}

TEST_F(WindowTest, RefusedCreationGivesNoHandle)
{
    struct Case {
        UINT message;
        LRESULT answer;
    };
    // Answering WM_NCCREATE with 0 or WM_CREATE with -1 refuses the window. The log is cleared on
    // each pass so that back() is the refused window's last message.
    for (const Case refusal : {Case{WM_NCCREATE, 0}, Case{WM_CREATE, -1}}) {
        MessageLog().clear();
        Hook() = [refusal](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message == refusal.message)
                return refusal.answer;
            return std::nullopt;
        };
        EXPECT_EQ(TopLevel(), nullptr) << "refused by message " << refusal.message;
        ASSERT_FALSE(MessageLog().empty());
        EXPECT_EQ(MessageLog().back().message, WM_NCDESTROY) << "the refused window still gets its last message";
        // The last logged message names a handle that is already dead.
        EXPECT_FALSE(IsWindow(MessageLog().back().window));
    }
}

TEST_F(WindowTest, DestructionOrderAndNothingAfterTheLastMessage)
{
    // The parent is a top-level window owned by owner, with the tree parent → c1 → g1 and parent →
    // c2 beneath it.
    const HWND owner = TopLevel();
    const HWND parent = TopLevel(0, 0, 400, 300, WS_VISIBLE, owner);
    const HWND c1 = Child(parent, 0, 0, 10, 10);
    const HWND g1 = Child(c1, 0, 0, 5, 5);
    const HWND c2 = Child(parent, 20, 0, 10, 10);
    // A message posted to a window during its destruction is never delivered.
    Hook() = [](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_DESTROY)
            PostMessageW(window, WM_USER, 0, 0);
        return std::nullopt;
    };
    MessageLog().clear();
    ASSERT_TRUE(DestroyWindow(owner));
    std::vector<std::pair<UINT, HWND>> order;
    for (const Logged& entry : MessageLog())
        if (entry.message == WM_DESTROY || entry.message == WM_NCDESTROY)
            order.emplace_back(entry.message, entry.window);
    // WM_DESTROY runs top-down and depth first: parent, c1, g1, c2. WM_NCDESTROY runs children
    // first: g1, c1, c2, parent. The owner's own pair comes only after everything it owns.
    const std::vector<std::pair<UINT, HWND>> expected{
        {WM_DESTROY, parent}, {WM_DESTROY, c1},     {WM_DESTROY, g1},     {WM_DESTROY, c2},     {WM_NCDESTROY, g1},
        {WM_NCDESTROY, c1},   {WM_NCDESTROY, c2},   {WM_NCDESTROY, parent}, {WM_DESTROY, owner}, {WM_NCDESTROY, owner}};
    EXPECT_EQ(order, expected) << "owned windows go first, then the window's tree";
    for (HWND gone : {owner, parent, c1, g1, c2})
        EXPECT_FALSE(IsWindow(gone));
    MessageLog().clear();
    // Running the queue after the log is cleared shows that none of the WM_USER posts made during
    // destruction was delivered.
    testing::RunUntilIdle();
    EXPECT_TRUE(MessageLog().empty());
}

TEST_F(WindowTest, MinimumTrackingSizeHoldsAtEverySizeChange)
{
    // The hook is set before creation, so every WM_GETMINMAXINFO, including the one at creation,
    // raises the minimum to 640 by 480.
    Hook() = [](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_GETMINMAXINFO)
            reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT{640, 480};
        return std::nullopt;
    };
    const HWND window = TopLevel(10, 10, 700, 500);
    // A request for 300 by 200 keeps its position (20, 30) but grows to the 640 by 480 minimum,
    // and the last WM_SIZE reports that size.
    ASSERT_TRUE(MoveWindow(window, 20, 30, 300, 200, TRUE));
    RECT rect;
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 20);
    EXPECT_EQ(rect.top, 30);
    EXPECT_EQ(rect.right - rect.left, 640);
    EXPECT_EQ(rect.bottom - rect.top, 480);
    const auto sizes = Logs(WM_SIZE, window);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back().lParam, MAKELPARAM(640, 480));
    // The maximum is the layer's screen unless the window says otherwise.
    RECT screen;
    GetWindowRect(GetDesktopWindow(), &screen);
    // A 5000 by 5000 request shrinks to the desktop rectangle's size.
    MoveWindow(window, 0, 0, 5000, 5000, TRUE);
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.right - rect.left, screen.right - screen.left);
    EXPECT_EQ(rect.bottom - rect.top, screen.bottom - screen.top);
}

TEST_F(WindowTest, DefaultPlacementAndNonClientArea)
{
    // These windows bypass TopLevel and are destroyed at the end of the test. CW_USEDEFAULT gives
    // the top-level window (0, 0, 800, 600).
    const HWND top = CreateWindowExW(WS_EX_CLIENTEDGE, LoggingClass(), u"t", WS_CAPTION, CW_USEDEFAULT, CW_USEDEFAULT,
                                     CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    const HWND child = CreateWindowExW(0, LoggingClass(), u"", WS_CHILD | WS_BORDER, 10, 20, 100, 50, top, nullptr,
                                       nullptr, nullptr);
    const HWND defaulted = CreateWindowExW(0, LoggingClass(), u"", WS_CHILD, CW_USEDEFAULT, CW_USEDEFAULT,
                                           CW_USEDEFAULT, CW_USEDEFAULT, top, nullptr, nullptr, nullptr);
    RECT rect;
    GetWindowRect(top, &rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 800);
    EXPECT_EQ(rect.bottom, 600);
    GetClientRect(top, &rect);
    // 3 pixels per side, 6 in all, both across and down, so the caption adds no height here.
    EXPECT_EQ(rect.right, 800 - 6) << "1 pixel of border and 2 of client edge on each side";
    EXPECT_EQ(rect.bottom, 600 - 6);
    GetWindowRect(child, &rect);
    // The child's position is taken in the parent's client area, which starts 3 pixels inside the
    // parent's rectangle: 3 + 10 = 13 and 3 + 20 = 23.
    EXPECT_EQ(rect.left, 3 + 10);
    EXPECT_EQ(rect.top, 3 + 20);
    GetClientRect(child, &rect);
    // The child's WS_BORDER takes 1 pixel per side: 100 - 2 = 98.
    EXPECT_EQ(rect.right, 98);
    POINT point{0, 0};
    ClientToScreen(child, &point);
    // The client origin is 13 + 1 = 14 and 23 + 1 = 24 on the screen; 14 - 3 gives 11 in the
    // parent's client coordinates.
    EXPECT_EQ(point.x, 14);
    EXPECT_EQ(point.y, 24);
    ScreenToClient(top, &point);
    EXPECT_EQ(point.x, 11) << "the child's client origin lies 1 border pixel inside its rectangle";
    GetWindowRect(defaulted, &rect);
    // A child created with CW_USEDEFAULT gets zero width.
    EXPECT_EQ(rect.right - rect.left, 0);
    DestroyWindow(top);
}

TEST_F(WindowTest, ClassesStoredValuesTextAndProperties)
{
    // TopLevel registers the logging class first, so the case-insensitive name clash below is
    // certain.
    const HWND top = TopLevel();
    WNDCLASSW windowClass;
    windowClass.lpfnWndProc = LoggingProcedure;
    windowClass.lpszClassName = u"zortestlogging"; // same name, other case
    // Class names match without regard to case. Registering ZorTestOther once succeeds and a
    // second time fails.
    EXPECT_EQ(RegisterClassW(&windowClass), 0);
    windowClass.lpszClassName = u"ZorTestOther";
    EXPECT_NE(RegisterClassW(&windowClass), 0);
    EXPECT_EQ(RegisterClassW(&windowClass), 0);

    const HWND child = Child(top, 0, 0, 10, 10, 1234, WS_VISIBLE | WS_TABSTOP);
    char16_t buffer[64];
    // GetClassNameW returns the count without the terminator and cuts the name to fit the buffer:
    // a buffer of 4 holds 3 characters and a null.
    EXPECT_EQ(GetClassNameW(child, buffer, 64), 14);
    EXPECT_EQ(std::u16string(buffer), u"ZorTestLogging");
    EXPECT_EQ(GetClassNameW(child, buffer, 4), 3);
    EXPECT_EQ(std::u16string(buffer), u"Zor");

    // The id passed to Child comes back through GWLP_ID. SetWindowLongPtrW returns the previous
    // value: 0 for the extended style, 1234 for the id.
    EXPECT_EQ(GetWindowLongPtrW(child, GWLP_ID), 1234);
    EXPECT_EQ(GetWindowLongPtrW(child, GWL_STYLE), static_cast<LONG_PTR>(WS_CHILD | WS_VISIBLE | WS_TABSTOP));
    EXPECT_EQ(SetWindowLongPtrW(child, GWL_EXSTYLE, 0x12345), 0);
    EXPECT_EQ(GetWindowLongPtrW(child, GWL_EXSTYLE), 0x12345) << "styles the layer does not read are kept";
    EXPECT_EQ(SetWindowLongPtrW(child, GWLP_ID, 7), 1234);

    // TopLevel's text is "top", 3 characters.
    EXPECT_EQ(GetWindowTextLengthW(top), 3);
    EXPECT_TRUE(SetWindowTextW(top, u"Velmora"));
    EXPECT_EQ(GetWindowTextW(top, buffer, 64), 7);
    EXPECT_EQ(std::u16string(buffer), u"Velmora");
    EXPECT_EQ(internal::Find(*internal::State(), top)->widget->windowTitle(), QString("Velmora")) << "shown as the title";
    EXPECT_EQ(GetWindowTextW(top, buffer, 4), 3);
    EXPECT_EQ(std::u16string(buffer), u"Vel");
    // A null text leaves the window with empty text.
    SetWindowTextW(top, nullptr);
    EXPECT_EQ(GetWindowTextLengthW(top), 0);

    int data = 0;
    // Property names match without regard to case and belong to one window. RemovePropW returns
    // the stored pointer, then null once the property is gone.
    EXPECT_TRUE(SetPropW(child, u"ZORPROP", &data));
    EXPECT_EQ(GetPropW(child, u"zorprop"), &data);
    EXPECT_EQ(GetPropW(top, u"ZORPROP"), nullptr);
    EXPECT_EQ(RemovePropW(child, u"ZORPROP"), &data);
    EXPECT_EQ(GetPropW(child, u"ZORPROP"), nullptr);
    EXPECT_EQ(RemovePropW(child, u"ZORPROP"), nullptr);
}

// Appends each enumerated window and returns FALSE on the third one, which stops the enumeration.
// The fourth child made below is never reached, so the count stays 3.
BOOL CollectWindow(HWND window, LPARAM lParam)
{
    auto* found = reinterpret_cast<std::vector<HWND>*>(lParam);
    found->push_back(window);
    return found->size() < 3 ? TRUE : FALSE;
}

TEST_F(WindowTest, TreeOwnersAndPopups)
{
    const HWND top = TopLevel();
    const HWND c1 = Child(top, 0, 0, 10, 10);
    const HWND g1 = Child(c1, 0, 0, 5, 5);
    const HWND c2 = Child(top, 0, 0, 10, 10);
    std::vector<HWND> found;
    EnumChildWindows(top, CollectWindow, reinterpret_cast<LPARAM>(&found));
    EXPECT_EQ(found, (std::vector<HWND>{c1, g1, c2})) << "depth first, in creation order, until FALSE";
    found.clear();
    (void)Child(top, 0, 0, 1, 1);
    EnumChildWindows(top, CollectWindow, reinterpret_cast<LPARAM>(&found));
    EXPECT_EQ(found.size(), 3u);

    EXPECT_EQ(GetAncestor(g1, GA_PARENT), c1);
    // A top-level window's parent is the desktop, which is 800 wide and cannot be destroyed.
    EXPECT_EQ(GetAncestor(top, GA_PARENT), GetDesktopWindow());
    RECT desktop;
    ASSERT_TRUE(GetWindowRect(GetDesktopWindow(), &desktop));
    EXPECT_EQ(desktop.right, 800);
    EXPECT_FALSE(DestroyWindow(GetDesktopWindow()));

    EXPECT_EQ(GetLastActivePopup(top), top);
    // The popup names child c1 as its owner; the owner recorded is c1's top-level window. Showing
    // the popup activates it.
    const HWND popup = TopLevel(0, 0, 100, 100, WS_VISIBLE | WS_POPUP, c1);
    EXPECT_EQ(GetWindow(popup, GW_OWNER), top) << "a child named as owner gives its top-level window";
    EXPECT_EQ(GetActiveWindow(), popup);
    EXPECT_EQ(GetLastActivePopup(top), popup);
    SetActiveWindow(top);
    EXPECT_EQ(GetLastActivePopup(top), top) << "the owner itself was active last";
    SetActiveWindow(popup);
    // The popup is active when it is destroyed, so activation returns to its owner.
    DestroyWindow(popup);
    EXPECT_EQ(GetLastActivePopup(top), top);
    EXPECT_EQ(GetActiveWindow(), top) << "the owner takes the activation of a closed popup";
}

TEST_F(WindowTest, ShowEnableAndMaximize)
{
    // Style 0 leaves the window hidden, so its child is not visible and nothing is active.
    const HWND top = TopLevel(10, 10, 200, 100, 0);
    const HWND child = Child(top, 0, 0, 10, 10);
    EXPECT_FALSE(IsWindowVisible(child)) << "the parent is hidden";
    EXPECT_EQ(GetActiveWindow(), nullptr);
    // ShowWindow returns whether the window was visible before: FALSE the first time, TRUE after.
    EXPECT_FALSE(ShowWindow(top, SW_SHOWNORMAL));
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_EQ(GetActiveWindow(), top);
    EXPECT_TRUE(ShowWindow(top, SW_SHOWMAXIMIZED));
    RECT rect;
    RECT screen;
    GetWindowRect(GetDesktopWindow(), &screen);
    GetWindowRect(top, &rect);
    EXPECT_EQ(rect.right - rect.left, screen.right - screen.left);
    EXPECT_EQ(Logs(WM_SIZE, top).back().wParam, SIZE_MAXIMIZED);
    // Restoring from the maximized state returns the window to x = 10 and a width of 200.
    ShowWindow(top, SW_SHOWNORMAL);
    GetWindowRect(top, &rect);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.right - rect.left, 200);
    // Hiding the active window leaves no active window and no focus.
    EXPECT_TRUE(ShowWindow(top, SW_HIDE));
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);

    // EnableWindow returns whether the window was disabled before: FALSE while it was enabled,
    // TRUE once it had been disabled.
    EXPECT_FALSE(EnableWindow(child, FALSE));
    EXPECT_FALSE(IsWindowEnabled(child));
    EXPECT_TRUE(EnableWindow(child, TRUE));
    EXPECT_TRUE(IsWindowEnabled(child));
}

// On a display the window manager maximizes a top-level window and the
// mouse is grabbed for a capture; offscreen the layer does without both.
TEST_F(WindowTest, OnAWindowSystemItsManagerMaximizesAndACaptureGrabsTheMouse)
{
    // The window system is switched before each window is made. Each pass destroys its own window,
    // so the fixture's later DestroyWindow on that handle only fails.
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present ? "window system" : "offscreen");
        testing::SetWindowSystem(present);
        const HWND top = TopLevel(10, 10, 200, 100, WS_VISIBLE | WS_CAPTION | WS_THICKFRAME | WS_MAXIMIZEBOX);
        QWidget* const shown = internal::Find(*internal::State(), top)->widget;
        ShowWindow(top, SW_SHOWMAXIMIZED);
        // Only with a window system does the widget itself carry the maximized state, and only
        // then does a capture grab the mouse.
        EXPECT_EQ((shown->windowState() & Qt::WindowMaximized) != 0, present);
        ShowWindow(top, SW_SHOWNORMAL);
        EXPECT_FALSE(shown->windowState() & Qt::WindowMaximized);
        SetCapture(top);
        EXPECT_EQ(QWidget::mouseGrabber(), present ? shown : nullptr);
        ReleaseCapture();
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        DestroyWindow(top);
    }
}

TEST_F(WindowTest, FocusAndActivationMessages)
{
    const HWND first = TopLevel();
    const HWND child = Child(first, 0, 0, 10, 10);
    const HWND second = TopLevel(0, 0, 100, 100);
    EXPECT_EQ(GetActiveWindow(), second);
    MessageLog().clear();
    // SetFocus returns the previous focus, which was the second window, active since it was made
    // last.
    EXPECT_EQ(SetFocus(child), second);
    EXPECT_EQ(GetActiveWindow(), first) << "focusing a window activates its top-level window";
    EXPECT_EQ(GetFocus(), child);
    // The window losing activation gets exactly one WM_ACTIVATE, with WA_INACTIVE in the low word.
    const auto deactivated = Logs(WM_ACTIVATE, second);
    ASSERT_EQ(deactivated.size(), 1u);
    EXPECT_EQ(LOWORD(deactivated[0].wParam), WA_INACTIVE);
    ASSERT_EQ(Logs(WM_SETFOCUS, child).size(), 1u);
    // Activation first focuses the first window, and focus then moves to the child. The child's
    // WM_SETFOCUS therefore names the first window, not the second.
    EXPECT_EQ(Logs(WM_SETFOCUS, child)[0].wParam, reinterpret_cast<WPARAM>(first));
    ASSERT_EQ(Logs(WM_KILLFOCUS, first).size(), 1u);
    EXPECT_EQ(Logs(WM_KILLFOCUS, first)[0].wParam, reinterpret_cast<WPARAM>(child));
    // Destroying the focused window leaves no focus.
    DestroyWindow(child);
    EXPECT_EQ(GetFocus(), nullptr);
}

// The window system draws the frame a top-level window's style asks for;
// an owned window stays above its owner and enabled when the owner is not.
TEST_F(WindowTest, TopLevelWindowsGetTheFrameTheirStylesAsk)
{
    // framed means the Qt widget has a frame, closes means it has a close button, and sized means
    // the user can resize it.
    struct Case {
        const char* name;
        DWORD style;
        bool framed;
        bool closes;
        bool sized; // by the user
    };
    const Case cases[] = {
        {"popup", WS_POPUP, false, false, false},
        {"caption", WS_CAPTION, true, false, false},
        {"main", WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, true, true, true},
        {"fixed main", WS_CAPTION | WS_SYSMENU, true, true, false},
    };
    for (const Case& c : cases) {
        const HWND window = TopLevel(10, 10, 300, 200, WS_VISIBLE | c.style);
        const QWidget* widget = internal::Find(*internal::State(), window)->widget;
        const Qt::WindowFlags flags = widget->windowFlags();
        EXPECT_EQ(!(flags & Qt::FramelessWindowHint), c.framed) << c.name;
        EXPECT_EQ((flags & Qt::WindowCloseButtonHint) != 0, c.closes) << c.name;
        EXPECT_EQ((flags & Qt::WindowMaximizeButtonHint) != 0, (c.style & WS_MAXIMIZEBOX) != 0) << c.name;
        // Minimum and maximum sizes differ, so the widget can be resized, only when the style has
        // WS_THICKFRAME or the window is frameless.
        EXPECT_EQ(widget->minimumSize() != widget->maximumSize(), c.sized || !c.framed) << c.name;
        EXPECT_EQ(widget->size(), QSize(300, 200)) << c.name << ": the frame lies outside the window's rectangle";
    }

    const HWND owner = TopLevel(0, 0, 400, 300, WS_VISIBLE | WS_CAPTION);
    const HWND owned = TopLevel(20, 20, 100, 100, WS_VISIBLE | WS_POPUP | WS_CAPTION, owner);
    QWidget* ownerWidget = internal::Find(*internal::State(), owner)->widget;
    QWidget* ownedWidget = internal::Find(*internal::State(), owned)->widget;
    ASSERT_NE(ownedWidget->windowHandle(), nullptr);
    // The owned window's Qt window takes its owner's Qt window as transient parent.
    EXPECT_EQ(ownedWidget->windowHandle()->transientParent(), ownerWidget->windowHandle());
    EnableWindow(owner, FALSE);
    // The owned widget stays enabled while its owner is disabled.
    EXPECT_TRUE(ownedWidget->isEnabled()) << "disabled with its owner";
    EnableWindow(owner, TRUE);
}

TEST_F(WindowTest, TheWindowSystemResizesAndClosesThroughTheLayer)
{
    // The same hook sets a 300 by 200 minimum for resizes that come from the Qt window.
    Hook() = [](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_GETMINMAXINFO)
            reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT{300, 200};
        return std::nullopt;
    };
    const HWND window = TopLevel(10, 20, 400, 300);
    QWindow* shown = internal::Find(*internal::State(), window)->widget->windowHandle();
    ASSERT_NE(shown, nullptr);
    // A resize from the Qt side reaches the layer only after the queue runs, and it then shows in
    // the window rectangle and in WM_SIZE.
    shown->resize(500, 350);
    testing::RunUntilIdle();
    RECT rect;
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.right - rect.left, 500);
    EXPECT_EQ(rect.bottom - rect.top, 350);
    EXPECT_EQ(Logs(WM_SIZE, window).back().lParam, MAKELPARAM(500, 350));
    shown->resize(100, 100);
    testing::RunUntilIdle();
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.right - rect.left, 300) << "the tracking sizes hold here too";
    // Closing the Qt window queues the close; the handle dies only once the queue runs.
    shown->close();
    EXPECT_TRUE(IsWindow(window)) << "the close waits in the queue";
    testing::RunUntilIdle();
    EXPECT_FALSE(IsWindow(window));
}

} // namespace
} // namespace zor::platform::ui::tests
