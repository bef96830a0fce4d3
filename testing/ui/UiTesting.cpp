/*
 * Drives UI tests by hand. A manual clock shared by the whole process replaces the message loop's
 * clock: it gives a time the test advances, and it runs one scripted step each time a loop goes
 * idle. Input helpers turn clicks, drags, wheel turns, keys and text into Qt test events at the
 * window's top-level QWindow. InstallManualClock must come before any loop idles, and
 * ResetLoopScript clears the script, the failure flag and the idle limit between tests.
 */
#include "testing/ui/UiTesting.h"

#include "platform/ui/Internal/QtSession.h"
#include "platform/ui/Internal/UiState.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/Timer.h"
#include "platform/ui/WindowPlacement.h"

#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <deque>

namespace zor::platform::ui::testing {
namespace {

// The time starts at 1000000 ms and moves only through AdvanceClock. idleLimit is the real time,
// in ms, that an unscripted idle waits for messages.
class ManualClock final : public LoopClock {
public:
    std::int64_t now = 1'000'000;
    std::deque<std::function<void()>> script;
    std::int64_t idleLimit = 2000;
    bool failed = false;

    std::int64_t NowMilliseconds() override { return now; }

    // With no step scripted, the clock waits up to idleLimit for a message. If none comes, it
    // fails the test once and posts a quit with kIdleExitCode. Once failed, later idles quit at
    // once without waiting.
    void Idle(std::optional<std::int64_t>) override
    {
        if (!script.empty()) {
            // The step is popped before it runs, so a loop that idles inside the step takes the
            // next step, not this one again.
            const auto step = std::move(script.front());
            script.pop_front();
            step();
            return;
        }
        if (!failed) {
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(idleLimit);
            for (;;) {
                // The time left is measured again on each pass, so wakeups without messages do not
                // stretch the wait past idleLimit.
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now());
                if (left.count() <= 0)
                    break;
                WaitForEvents(left.count());
                // It returns as soon as a message waits, so the loop can dispatch it.
                if (internal::MessagesWaiting())
                    return;
            }
            failed = true;
            ADD_FAILURE() << "a message loop went idle with nothing scripted";
        }
        PostQuitMessage(kIdleExitCode);
    }
};

ManualClock& Clock()
{
    // One clock serves the whole process, and it is made on first use.
    static ManualClock clock;
    return clock;
}

Qt::KeyboardModifiers QtModifiers(unsigned modifiers)
{
    Qt::KeyboardModifiers result;
    if (modifiers & kShiftKey)
        result |= Qt::ShiftModifier;
    if (modifiers & kControlKey)
        result |= Qt::ControlModifier;
    if (modifiers & kAltKey)
        result |= Qt::AltModifier;
    return result;
}

Qt::MouseButton QtButton(Button button)
{
    // Any button other than Left becomes the right button.
    return button == Button::Left ? Qt::LeftButton : Qt::RightButton;
}

// Where input for the window goes: its top-level window's QWindow and the
// point there, or, while that is not shown, the window's own widget.
struct InputTarget {
    QWindow* window = nullptr;
    QWidget* widget = nullptr;
    QPoint point;
};

// The point is taken to screen and then to the shown top-level window. For example, client (10,
// 20) of a child at screen (100, 200) gives screen (110, 220), and a top whose rect starts at
// (100, 180) gets (10, 40).
InputTarget TargetOf(HWND window, POINT client)
{
    InputTarget target;
    internal::UiState* state = internal::State();
    const internal::WindowRecord* record = state ? internal::Find(*state, window) : nullptr;
    // This is not fatal, so the empty target is returned and callers send nothing.
    EXPECT_TRUE(record && record->widget) << "input for a window that does not exist";
    if (!record || !record->widget)
        return target;
    const internal::WindowRecord* top = internal::Find(*state, internal::Root(*state, window));
    POINT screen = client;
    ClientToScreen(window, &screen);
    // If the top-level window is not shown, the point is taken relative to the window's own origin
    // and goes to its widget.
    if (top && top->widget && top->widget->windowHandle() && top->widget->isVisible()) {
        target.window = top->widget->windowHandle();
        target.point = QPoint(screen.x - top->rect.left, screen.y - top->rect.top);
        return target;
    }
    const POINT origin = internal::WindowOrigin(*state, *record);
    target.widget = record->widget;
    target.point = QPoint(screen.x - origin.x, screen.y - origin.y);
    return target;
}

} // namespace

void AdvanceClock(std::int64_t milliseconds)
{
    Clock().now += milliseconds;
}

std::int64_t ClockNow()
{
    return Clock().now;
}

void InstallManualClock()
{
    SetLoopClock(&Clock());
}

int RunUntilIdle()
{
    int dispatched = 0;
    MSG message;
    // The queue is drained without waiting, and the call answers how many messages were
    // dispatched.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // The quit is posted again, so the enclosing loop still sees it. Draining stops here.
            PostQuitMessage(static_cast<int>(static_cast<std::int64_t>(message.wParam)));
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
        // After 1000000 dispatches the drain gives up and fails the test, rather than spinning on
        // messages that keep coming.
        if (++dispatched > 1'000'000) {
            ADD_FAILURE() << "the message queue never ran empty";
            break;
        }
    }
    return dispatched;
}

void WhenIdle(std::function<void()> step)
{
    Clock().script.push_back(std::move(step));
}

void SetIdleLimit(std::int64_t milliseconds)
{
    Clock().idleLimit = milliseconds;
}

void ResetLoopScript()
{
    Clock().script.clear();
    Clock().failed = false;
    // 2000 matches the field's starting value.
    Clock().idleLimit = 2000;
}

// Hands the input to the top-level window under the point, or to the widget
// when it shows in no window of its own.
template <class Send>
void AtTarget(HWND window, POINT client, Send send)
{
    const InputTarget target = TargetOf(window, client);
    // A generic lambda serves both receivers, the QWindow and the QWidget.
    if (target.window)
        send(target.window, target.point);
    else if (target.widget)
        send(target.widget, target.point);
}

void Click(HWND window, POINT client, Button button, unsigned modifiers)
{
    AtTarget(window, client,
             [&](auto* receiver, QPoint at) { QTest::mouseClick(receiver, QtButton(button), QtModifiers(modifiers), at); });
}

bool ClickTab(HWND tabControl, int index)
{
    RECT tab{};
    if (!tabControl ||
        !SendMessageW(tabControl, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&tab)))
        return false;
    // The click lands in the middle of the tab's rectangle: left 10, right 70, top 0 and bottom 20
    // give (40, 10). The function returns false without a control or when the rectangle could not
    // be read.
    Click(tabControl, POINT{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
    return true;
}

void DoubleClick(HWND window, POINT client, Button button)
{
    AtTarget(window, client, [&](auto* receiver, QPoint at) {
        QTest::mouseDClick(receiver, QtButton(button), Qt::KeyboardModifiers(), at);
    });
}

void MoveMouse(HWND window, POINT client)
{
    AtTarget(window, client, [](auto* receiver, QPoint at) { QTest::mouseMove(receiver, at); });
}

void PressMouse(HWND window, POINT client, Button button)
{
    AtTarget(window, client, [&](auto* receiver, QPoint at) {
        QTest::mousePress(receiver, QtButton(button), Qt::KeyboardModifiers(), at);
    });
}

void ReleaseMouse(HWND window, POINT client, Button button)
{
    AtTarget(window, client, [&](auto* receiver, QPoint at) {
        QTest::mouseRelease(receiver, QtButton(button), Qt::KeyboardModifiers(), at);
    });
}

void TurnWheel(HWND window, POINT client, int notches)
{
    internal::UiState* state = internal::State();
    const internal::WindowRecord* top = state ? internal::Find(*state, internal::Root(*state, window)) : nullptr;
    if (!top || !top->widget) {
        ADD_FAILURE() << "a wheel turned over a window that does not exist";
        return;
    }
    POINT screen = client;
    ClientToScreen(window, &screen);
    const QPoint inTop(screen.x - top->rect.left, screen.y - top->rect.top);
    QWidget* under = top->widget->childAt(inTop);
    QWidget* receiver = under ? under : top->widget;
    // The event goes straight to the child under the point, or to the top widget, with the point
    // in that child's coordinates. The angle is notches * kWheelDelta, upward when positive.
    QWheelEvent event(QPointF(receiver->mapFrom(top->widget, inTop)), QPointF(screen.x, screen.y), QPoint(),
                      QPoint(0, notches * kWheelDelta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(receiver, &event);
}

void Drag(HWND window, const std::vector<POINT>& path, Button button)
{
    if (path.empty())
        return;
    // Press at the first point, move through the rest, release at the last. A one-point path
    // presses and releases at the same point with no move.
    PressMouse(window, path.front(), button);
    for (std::size_t i = 1; i < path.size(); ++i)
        MoveMouse(window, path[i]);
    ReleaseMouse(window, path.back(), button);
}

void PressKey(HWND window, int virtualKey, unsigned modifiers)
{
    const auto [qtKey, keypad] = internal::QtKeyOfVirtualKey(virtualKey);
    // ASSERT_NE leaves this function at once on a code with no Qt key, so nothing is sent.
    ASSERT_NE(qtKey, 0) << "no key for virtual-key code " << virtualKey;
    Qt::KeyboardModifiers qtModifiers = QtModifiers(modifiers);
    if (keypad)
        qtModifiers |= Qt::KeypadModifier;
    // Key input goes to the target found at the client origin, since keys have no position.
    const InputTarget target = TargetOf(window, POINT{0, 0});
    if (target.window)
        QTest::keyClick(target.window, static_cast<Qt::Key>(qtKey), qtModifiers);
    else if (target.widget)
        QTest::keyClick(target.widget, static_cast<Qt::Key>(qtKey), qtModifiers);
}

void TypeText(HWND window, std::u16string_view text)
{
    const InputTarget target = TargetOf(window, POINT{0, 0});
    for (char16_t unit : text) {
        const QString typed = QString(QChar(unit));
        // Each UTF-16 unit is its own click, and the unit itself travels as the event's text. A
        // unit of 0x80 or above has no key, and a character outside the basic plane arrives as two
        // events.
        const Qt::Key key = unit < 0x80 ? QTest::asciiToKey(static_cast<char>(unit)) : Qt::Key_unknown;
        if (target.window)
            QTest::sendKeyEvent(QTest::Click, target.window, key, typed, Qt::NoModifier);
        else if (target.widget)
            QTest::sendKeyEvent(QTest::Click, target.widget, key, typed, Qt::NoModifier);
    }
}

} // namespace zor::platform::ui::testing
