// The layer's own record of every window, class, timer and input state. The
// layer holds the truth; each window's QWidget only shows it. Everything here
// belongs to the UI thread; the thread-safe posted queue is in PostedQueue.h.
//
// A WindowRecord may vanish during any call of a window procedure (the
// procedure may destroy its window): never keep a pointer to one across
// SendMessageW, look it up again by handle.
#pragma once

#include "platform/ui/Accelerator.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class QWidget;
class QEvent;
class QObject;

namespace zor::platform::ui::internal {

// Makes the widget that shows a window of a class; the parent widget is null
// for a top-level window.
using WidgetFactory = std::function<QWidget*(HWND window, QWidget* parentWidget)>;

struct ClassRecord {
    std::u16string name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC procedure = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    // Empty: a plain widget that paints nothing of its own.
    WidgetFactory createWidget;
};

// What a native control keeps beside its window record.
struct WindowExtension {
    virtual ~WindowExtension() = default;
    // The value kept at a non-negative GetWindowLongPtrW index, or null.
    virtual LONG_PTR* ExtraLong(int) { return nullptr; }
};

struct WindowRecord {
    HWND handle = nullptr;
    std::shared_ptr<const ClassRecord> windowClass;
    WNDPROC procedure = nullptr;
    HWND parent = nullptr; // child windows only
    HWND owner = nullptr;  // top-level windows only
    std::vector<HWND> children; // creation order; the desktop's are the top-level windows
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    LONG_PTR id = 0;
    std::u16string text;
    RECT rect; // parent's client coordinates for a child, screen for a top-level window
    std::optional<RECT> restoreRect; // while maximized
    // A top-level window created at the default position: on a display the
    // window manager chooses where its frame goes, until the program moves it.
    bool placedByWindowSystem = false;
    // Whether the window manager was last told, or last told us, that the
    // window is maximized.
    bool windowSystemMaximized = false;
    // Centred by the layer: once the window system has framed it, it is
    // moved as little as keeps its frame inside its owner screen's work area.
    bool keepFrameInside = false;
    int menuBarHeight = 0;
    HMENU menu = nullptr; // the menu bar's
    std::vector<std::pair<std::u16string, HANDLE>> properties;
    HWND lastActivePopup = nullptr;
    bool destroying = false;
    bool destroySent = false;
    bool desktop = false;
    QWidget* widget = nullptr;
    std::unique_ptr<WindowExtension> extension;
    // Bounds of what waits to be repainted, client coordinates.
    std::optional<RECT> update;
    bool eraseAsked = false;
    HANDLE font = nullptr; // WM_SETFONT's
};

struct TimerRecord {
    HWND window = nullptr;
    UINT_PTR id = 0;
    std::int64_t interval = 0;
    std::int64_t dueAt = 0;
};

// The Qt event behind a queued input message, kept so that a native control
// can be handed the original event when the message reaches it.
struct InputDetail {
    std::shared_ptr<QEvent> event;
    QObject* receiver = nullptr; // compared only, may be gone
    std::u16string text;         // characters of a key press
    unsigned modifiers = 0;      // kShift | kControl | kAlt after the event
};

inline constexpr unsigned kShift = 1;
inline constexpr unsigned kControl = 2;
inline constexpr unsigned kAlt = 4;

struct InputMessage {
    MSG msg;
    std::shared_ptr<const InputDetail> detail;
    // A key's or a wheel turn's window is the one with the focus when the
    // loop takes it, not when it was queued: a click still waiting ahead of
    // it may move the focus, and what is typed after it follows.
    bool toFocus = false;
};

struct UiState {
    std::unordered_map<std::uint64_t, std::unique_ptr<WindowRecord>> windows;
    std::unordered_map<const QWidget*, HWND> widgetWindows;
    std::vector<std::shared_ptr<const ClassRecord>> classes;
    ATOM nextAtom = 0xC000;
    HWND desktop = nullptr;
    RECT screen{0, 0, 800, 600};

    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    std::optional<RECT> clipCursor;
    POINT cursorPos;
    HCURSOR cursor = nullptr;
    int cursorShowCount = 0;
    std::vector<std::pair<std::uint16_t, HCURSOR>> systemCursors;

    std::vector<InputMessage> input; // front first
    std::optional<int> quitCode;
    std::vector<TimerRecord> timers;
    // Paint messages come with device contexts; until then nothing is waiting.
    std::function<bool(MSG&, HWND filter, UINT first, UINT last, bool remove)> takePaint;

    // The input message last handed out, for TranslateMessage, GetKeyState and
    // native controls; `dispatching` while DispatchMessageW runs it.
    std::optional<InputMessage> lastInput;
    const InputMessage* dispatching = nullptr;
    unsigned keyState = 0;
    bool forwarding = false; // the input filter lets events through
    // Alt went down with no key or click since: its release alone selects
    // the menu bar.
    bool altAlone = false;
    // Top-level windows the window system moved or resized (a user on a
    // display), whose new geometry the layer takes once Qt's event delivery
    // has returned.
    std::vector<HWND> windowSystemPlacements;
    // Top-level windows the window system showed, whose frame the layer
    // learns once Qt's event delivery has returned, and the most it has
    // drawn around any window on each side.
    std::vector<HWND> windowSystemExposures;
    RECT learnedFrame{0, 0, 0, 0};

    std::unordered_map<std::uint64_t, std::shared_ptr<const std::vector<ACCEL>>> accelerators;
    std::vector<std::pair<std::pair<HINSTANCE, std::uint32_t>, HACCEL>> loadedAccelerators;

    LoopClock* clock = nullptr; // null: the system clock
    // On a display a window manager places, frames and maximizes top-level
    // windows and the mouse can be grabbed; offscreen the layer does it all.
    bool onWindowSystem = false;

    RECT workArea{0, 0, 800, 600};
    POINT iconSpacing{75, 75};
};

// The state, or null on any thread but the UI thread and while no
// UiApplication exists.
UiState* State() noexcept;

std::uint64_t HandleValue(const void* handle) noexcept;
// A value never handed out before in this process.
std::uint64_t NewHandleValue() noexcept;
template <class H>
H NewHandle() noexcept
{
    return reinterpret_cast<H>(static_cast<std::uintptr_t>(NewHandleValue()));
}

WindowRecord* Find(UiState& state, HWND window) noexcept;
// Where keys and wheel turns go: the focus window, else the active one;
// null when neither exists.
HWND KeyboardTarget(UiState& state) noexcept;
// The top-level window that holds the window (itself for a top-level one).
HWND Root(UiState& state, HWND window) noexcept;
// The end of the top-level window's chain of owners (itself when unowned).
HWND RootOwner(UiState& state, HWND window) noexcept;
bool IsDescendantOrSelf(UiState& state, HWND window, HWND ancestor) noexcept;
// Client area within the window rectangle: left, top, right and bottom insets.
RECT NonClientInsets(const WindowRecord& record) noexcept;
// Screen position of the window rectangle's top-left corner.
POINT WindowOrigin(UiState& state, const WindowRecord& record) noexcept;
POINT ClientOrigin(UiState& state, const WindowRecord& record) noexcept;
std::int64_t Now(UiState& state);

bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) noexcept;

// Registers a class whose windows are shown by the factory's widgets (the
// native controls). Answers the atom or 0, as RegisterClassW.
ATOM RegisterNativeClass(const WNDCLASSW& windowClass, WidgetFactory createWidget);

// While DispatchMessageW delivers an input message to `window`, hands the
// Qt event behind it to the window's widget. DefWindowProcW does so for the
// windows of native classes, so that a control's widget gets the keys and
// clicks its procedure leaves to the default processing.
bool ForwardCurrentInput(HWND window);

// Activation and focus moves used by the input path and by destruction.
void Activate(UiState& state, HWND window, WORD how);
// A button press on `target`: WM_MOUSEACTIVATE, then activation of its
// top-level window unless refused; answers the WM_MOUSEACTIVATE result.
LRESULT MouseActivate(UiState& state, HWND target, UINT message);
// Changes the window's rectangle; a top-level window's size is held within
// the tracking sizes its WM_GETMINMAXINFO answers. WM_SIZE follows a change
// of size. False when the window is gone.
bool Place(UiState& state, HWND window, std::optional<POINT> position, std::optional<POINT> size);
MINMAXINFO AskMinMaxInfo(UiState& state, HWND window);
// Takes the capture (with the cursor confinement), the focus and, for the
// active window, the activation away from a window that goes away.
void DropWindowState(UiState& state, HWND window);

// Finds a window waiting for WM_PAINT; the layer's takePaint.
bool TakePaint(MSG& message, HWND filter, UINT first, UINT last, bool remove);
// Marks the whole client area of the window for repainting with erasing.
void InvalidateClient(HWND window);

// Whether a posted or input message waits.
bool MessagesWaiting();
// Runs Qt's pending events without waiting.
void PumpQt();

} // namespace zor::platform::ui::internal
