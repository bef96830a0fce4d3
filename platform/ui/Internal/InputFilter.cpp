#include "platform/ui/Internal/Menus.h"
#include "platform/ui/Internal/QtSession.h"
#include "platform/ui/Internal/UiState.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Styles.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace zor::platform::ui::internal {
namespace {

unsigned ModifiersOf(Qt::KeyboardModifiers modifiers)
{
    unsigned bits = 0;
    if (modifiers & Qt::ShiftModifier)
        bits |= kShift;
    if (modifiers & Qt::ControlModifier)
        bits |= kControl;
    if (modifiers & Qt::AltModifier)
        bits |= kAlt;
    return bits;
}

// The MK_ key state a mouse or wheel message carries.
WPARAM MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    WPARAM flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

// The window shown by the widget or by its nearest ancestor within its
// top-level widget; none for a widget of no window.
HWND WindowOfWidget(UiState& state, QWidget* widget)
{
    while (widget) {
        if (const auto found = state.widgetWindows.find(widget); found != state.widgetWindows.end())
            return Find(state, found->second) ? found->second : nullptr;
        widget = widget->isWindow() ? nullptr : widget->parentWidget();
    }
    return nullptr;
}

bool AcceptsMouse(UiState& state, HWND window)
{
    for (const WindowRecord* record = Find(state, window); record; record = Find(state, record->parent))
        if ((record->style & WS_DISABLED) || !(record->style & WS_VISIBLE))
            return false;
    return true;
}

void QueueMouse(UiState& state, HWND shownWindow, QWidget* shown, QWidget* receiver, QMouseEvent* event)
{
    const WindowRecord* shownRecord = Find(state, shownWindow);
    const QPoint local = receiver->mapTo(shown, event->position().toPoint());
    const POINT origin = WindowOrigin(state, *shownRecord);
    POINT screen{origin.x + local.x(), origin.y + local.y()};
    if (state.clipCursor) {
        const RECT& clip = *state.clipCursor;
        screen.x = std::clamp(screen.x, clip.left, std::max(clip.left, clip.right - 1));
        screen.y = std::clamp(screen.y, clip.top, std::max(clip.top, clip.bottom - 1));
    }
    state.cursorPos = screen;

    const bool captured = Find(state, state.capture) != nullptr;
    HWND target = state.capture;
    if (!captured) {
        // Qt keeps sending to the pressed widget until the release; without a
        // capture the message belongs to the window under the point.
        QWidget* top = shown->window();
        const QPoint inTop = receiver->mapTo(top, event->position().toPoint());
        if (!top->rect().contains(inTop))
            return;
        target = WindowOfWidget(state, top->childAt(inTop) ? top->childAt(inTop) : top);
        if (!target || !AcceptsMouse(state, target))
            return;
    }
    const bool left = event->button() == Qt::LeftButton;
    const bool right = event->button() == Qt::RightButton;
    UINT message = 0;
    switch (event->type()) {
    case QEvent::MouseMove:
        message = WM_MOUSEMOVE;
        break;
    case QEvent::MouseButtonPress:
        message = left ? WM_LBUTTONDOWN : right ? WM_RBUTTONDOWN : 0;
        break;
    case QEvent::MouseButtonRelease:
        message = left ? WM_LBUTTONUP : right ? WM_RBUTTONUP : 0;
        break;
    case QEvent::MouseButtonDblClick: {
        const WindowRecord* record = Find(state, target);
        if (!record || !record->windowClass || !(record->windowClass->style & CS_DBLCLKS))
            return; // the second press already went out as a press
        const UINT down = left ? WM_LBUTTONDOWN : right ? WM_RBUTTONDOWN : 0;
        // Qt announces the double click right after the second press: that
        // press becomes the double click.
        if (!state.input.empty() && state.input.back().msg.message == down && state.input.back().msg.hwnd == target &&
            down) {
            state.input.back().msg.message = down + 2;
            return;
        }
        message = down ? down + 2 : 0;
        break;
    }
    default:
        break;
    }
    if (!message)
        return;

    POINT client = screen;
    const POINT clientOrigin = ClientOrigin(state, *Find(state, target));
    client.x -= clientOrigin.x;
    client.y -= clientOrigin.y;
    const WPARAM flags = MouseKeyFlags(event->buttons(), event->modifiers());

    auto detail = std::make_shared<InputDetail>();
    detail->event.reset(event->clone());
    detail->receiver = receiver;
    detail->modifiers = ModifiersOf(event->modifiers());
    state.input.push_back(InputMessage{
        MSG{target, message, flags, MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y)), 0, screen},
        std::move(detail)});
}

void QueueKey(UiState& state, QKeyEvent* event)
{
    const bool press = event->type() == QEvent::KeyPress;
    int key = VirtualKeyOfQtKey(event->key(), (event->modifiers() & Qt::KeypadModifier) != 0);
    const QString text = press ? event->text() : QString();
    if (!key && event->text().isEmpty())
        return;
    if (!key)
        key = VK_PACKET;
    const HWND target = KeyboardTarget(state);
    if (!target)
        return;

    unsigned modifiers = ModifiersOf(event->modifiers());
    // A modifier key's own press already counts, its release no longer does.
    const unsigned own = key == VK_SHIFT ? kShift : key == VK_CONTROL ? kControl : key == VK_MENU ? kAlt : 0;
    modifiers = press ? (modifiers | own) : (modifiers & ~own);

    auto detail = std::make_shared<InputDetail>();
    detail->event.reset(event->clone());
    detail->text.assign(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
    detail->modifiers = modifiers;
    const LPARAM flags = press ? (1 | (event->isAutoRepeat() ? (LPARAM{1} << 30) : 0)) : LPARAM{0xC0000001};
    state.input.push_back(
        InputMessage{MSG{target, press ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(key), flags, 0, state.cursorPos},
                     std::move(detail), true});
}

// A wheel turn goes to the window with the focus, as a key does, whichever
// window lies under the pointer; the control's default processing scrolls.
void QueueWheel(UiState& state, QWheelEvent* event)
{
    const HWND target = KeyboardTarget(state);
    const int turn = event->angleDelta().y();
    if (!target || turn == 0)
        return;
    const QPoint global = event->globalPosition().toPoint();
    const WPARAM flags = MouseKeyFlags(event->buttons(), event->modifiers());
    const WPARAM wParam = MAKEWPARAM(static_cast<WORD>(flags), static_cast<WORD>(static_cast<std::int16_t>(turn)));
    auto detail = std::make_shared<InputDetail>();
    detail->event.reset(event->clone());
    detail->modifiers = ModifiersOf(event->modifiers());
    state.input.push_back(InputMessage{
        MSG{target, WM_MOUSEWHEEL, wParam, MAKELPARAM(static_cast<WORD>(global.x()), static_cast<WORD>(global.y())), 0,
            state.cursorPos},
        std::move(detail), true});
}

// The menu bar stands in the window's non-client area: the user's clicks on
// it open its popups as Qt does for the keyboard, and no window sees them.
bool OnMenuBar(QObject* object)
{
    for (QObject* at = object; at; at = at->parent()) {
        if (qobject_cast<QMenuBar*>(at))
            return true;
        if (at->isWidgetType() && static_cast<QWidget*>(at)->isWindow())
            return false;
    }
    return false;
}

// A top-level window the window system shows has the frame it drew around
// it; the layer reads it once Qt's delivery of events has returned.
void NoteExposed(UiState& state, QObject* object)
{
    auto* window = qobject_cast<QWindow*>(object);
    if (!window || !window->isExposed())
        return;
    const auto found = state.widgetWindows.find(QWidget::find(window->winId()));
    const WindowRecord* record = found == state.widgetWindows.end() ? nullptr : Find(state, found->second);
    if (!record || record->parent)
        return;
    if (std::find(state.windowSystemExposures.begin(), state.windowSystemExposures.end(), record->handle) ==
        state.windowSystemExposures.end())
        state.windowSystemExposures.push_back(record->handle);
}

// What the window system does to a top-level window (a user closing, moving
// or resizing it on a display) reaches the layer as WM_CLOSE or as a change
// of the window's rectangle.
bool FromWindowSystem(UiState& state, QObject* object, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Expose) {
        NoteExposed(state, object);
        return false;
    }
    // The layer never closes a widget itself (it deletes them), so every
    // close is the window system's; its own moves are not spontaneous.
    const bool placed = (type == QEvent::Resize || type == QEvent::Move) && event->spontaneous();
    const bool restyled = type == QEvent::WindowStateChange && event->spontaneous();
    if ((type != QEvent::Close && !placed && !restyled) || !object->isWidgetType() ||
        !static_cast<QWidget*>(object)->isWindow())
        return false;
    auto* widget = static_cast<QWidget*>(object);
    const auto found = state.widgetWindows.find(widget);
    WindowRecord* record = found == state.widgetWindows.end() ? nullptr : Find(state, found->second);
    if (!record)
        return false;
    if (type == QEvent::Close) {
        event->ignore();
        PostMessageW(record->handle, WM_CLOSE, 0, 0);
        return true;
    }
    if (restyled) {
        // The user maximized or restored the window through its frame.
        record->windowSystemMaximized = (widget->windowState() & Qt::WindowMaximized) != 0;
        if (record->windowSystemMaximized) {
            if (!(record->style & WS_MAXIMIZE))
                record->restoreRect = record->rect;
            record->style |= WS_MAXIMIZE;
        } else {
            record->style &= ~WS_MAXIMIZE;
            record->restoreRect.reset();
        }
        return false;
    }
    // Only the window's latest geometry counts, read once delivery returns:
    // a move may come with the size from before a resize still on its way.
    if (std::find(state.windowSystemPlacements.begin(), state.windowSystemPlacements.end(), record->handle) ==
        state.windowSystemPlacements.end())
        state.windowSystemPlacements.push_back(record->handle);
    return false;
}

// Turns mouse and key events on the layer's widgets into queued messages and
// swallows them; the loop then sees every key before any widget does.
class InputFilter final : public QObject {
protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (UiState* state = State(); state && FromWindowSystem(*state, object, event))
            return true;
        const QEvent::Type type = event->type();
        const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                           type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
        const bool key = type == QEvent::KeyPress || type == QEvent::KeyRelease;
        const bool wheel = type == QEvent::Wheel;
        const bool dropped = type == QEvent::ContextMenu;
        // Events on a QWindow go on to its widgets, where they are taken.
        if ((!mouse && !key && !wheel && !dropped) || !object->isWidgetType())
            return false;
        // The menus work by Qt's own keys once the bar has the keyboard or
        // a popup is open; no window behind them sees a key meanwhile.
        if ((mouse || key) && OnMenuBar(object))
            return false;
        if (key && QApplication::activePopupWidget())
            return false;
        UiState* state = State();
        if (!state || state->forwarding)
            return false;
        auto* receiver = static_cast<QWidget*>(object);
        const HWND window = WindowOfWidget(*state, receiver);
        if (!window)
            return false;
        QWidget* shown = Find(*state, window)->widget;
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
            LeaveMenuBarKeyboardMode(*state);
        if (mouse)
            QueueMouse(*state, window, shown, receiver, static_cast<QMouseEvent*>(event));
        else if (key)
            QueueKey(*state, static_cast<QKeyEvent*>(event));
        else if (wheel)
            QueueWheel(*state, static_cast<QWheelEvent*>(event));
        return true;
    }
};

std::unique_ptr<InputFilter> g_filter;

} // namespace

void InstallInputFilter()
{
    g_filter = std::make_unique<InputFilter>();
    QCoreApplication::instance()->installEventFilter(g_filter.get());
}

void RemoveInputFilter()
{
    if (g_filter && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(g_filter.get());
    g_filter.reset();
}

bool ForwardCurrentInput(HWND window)
{
    UiState* state = State();
    if (!state || !state->dispatching || state->dispatching->msg.hwnd != window || !state->dispatching->detail ||
        !state->dispatching->detail->event)
        return false;
    const WindowRecord* record = Find(*state, window);
    if (!record || !record->widget)
        return false;
    const InputDetail& detail = *state->dispatching->detail;
    QObject* receiver = record->widget;
    // A click goes back to the inner widget it was made on, when that still
    // exists (compared, never followed, until found among the children).
    if (detail.receiver && detail.receiver != record->widget) {
        const auto inner = record->widget->findChildren<QWidget*>();
        if (std::find(inner.begin(), inner.end(), detail.receiver) != inner.end() &&
            detail.event->type() != QEvent::KeyPress && detail.event->type() != QEvent::KeyRelease)
            receiver = detail.receiver;
    }
    // A scroll area takes the wheel on its viewport, as Qt delivers it.
    if (detail.event->type() == QEvent::Wheel)
        if (auto* area = qobject_cast<QAbstractScrollArea*>(record->widget))
            receiver = area->viewport();
    std::unique_ptr<QEvent> copy(detail.event->clone());
    state->forwarding = true;
    QCoreApplication::sendEvent(receiver, copy.get());
    state->forwarding = false;
    return true;
}

} // namespace zor::platform::ui::internal
