// What UI tests drive the window layer with: a manual clock for every timer,
// a loop runner, scripted steps for nested loops, and user input that goes
// through Qt's own event path by window handle and client point.
#pragma once

#include "platform/ui/Types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zor::platform::ui::testing {

// The manual clock of the test process; nothing ticks until it is advanced.
// The test main installs it as the loop's clock.
void InstallManualClock();
void AdvanceClock(std::int64_t milliseconds);
std::int64_t ClockNow();

// Dispatches posted messages, input, Qt events and due timers until nothing
// is left; answers how many messages were dispatched. A pending WM_QUIT stops
// it and stays pending.
int RunUntilIdle();

// Steps that a loop waiting in GetMessageW runs, one per time it finds
// nothing to do. A loop that goes idle with no step left waits up to the
// idle limit (wall clock) for messages from other threads, then fails the
// test and posts WM_QUIT with kIdleExitCode, so that no test hangs.
void WhenIdle(std::function<void()> step);
void SetIdleLimit(std::int64_t milliseconds);
inline constexpr int kIdleExitCode = -7;

// Forgets scripted steps and the idle failure; the test main calls it before
// every test.
void ResetLoopScript();

enum class Button { Left, Right };

inline constexpr unsigned kShiftKey = 1;
inline constexpr unsigned kControlKey = 2;
inline constexpr unsigned kAltKey = 4;

// Mouse input at a point of the window's client area, delivered to its
// top-level window as a user's input is, so that Qt picks the window under
// the point.
void Click(HWND window, POINT client, Button button = Button::Left, unsigned modifiers = 0);
void DoubleClick(HWND window, POINT client, Button button = Button::Left);
void MoveMouse(HWND window, POINT client);
// Presses at the first point, moves through the others and releases at the last.
void Drag(HWND window, const std::vector<POINT>& path, Button button = Button::Left);
// A press and a release on their own, for input that must be dispatched in
// between (a drag that takes the mouse once it has started).
void PressMouse(HWND window, POINT client, Button button = Button::Left);
void ReleaseMouse(HWND window, POINT client, Button button = Button::Left);

// The mouse wheel turned by notches (positive away from the user) with the
// pointer at a point of the window's client area, delivered to the widget
// under the point as Qt delivers it.
void TurnWheel(HWND window, POINT client, int notches);

// A key (virtual-key code) with Shift, Ctrl and Alt pressed around it, and
// typed text, delivered to the window's top-level window.
void PressKey(HWND window, int virtualKey, unsigned modifiers = 0);
void TypeText(HWND window, std::u16string_view text);

// Clicks the middle of a tab control's tab; false when it has no such tab.
bool ClickTab(HWND tabControl, int index);

} // namespace zor::platform::ui::testing

namespace zor::platform::ui::testing {

// What a window shows, its children and XOR overlays included, in client
// coordinates.
class Snapshot {
public:
    explicit Snapshot(HWND window);
    int Width() const { return width_; }
    int Height() const { return height_; }
    // 0x00BBGGRR; 0xFFFFFFFF outside.
    std::uint32_t Pixel(int x, int y) const;
    // Pixels of the rectangle darker than the threshold (0..255 grey).
    int CountDark(RECT area, int threshold = 128) const;
    // Saves as PNG in VELMORA_UI_SNAPSHOTS, else VELMORA_TEST_HOME, else the
    // temporary folder; answers the path.
    std::string Save(std::string_view name) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_; // 0xAARRGGBB rows
};

// The primary screen that the layer reports: its rectangle (the desktop
// window's too), its work area and its icon spacings, and whether a window
// system with a window manager shows the windows (as on a display) or none
// does (offscreen). The test main restores the platform's own values (icon
// spacings 75 and 75) before every test, and the layer forgets the frames
// the window system drew, as at the program's start.
void SetScreen(RECT screen);
void SetWorkArea(RECT area);
void SetIconSpacing(int horizontal, int vertical);
void SetWindowSystem(bool present);
void RestoreScreenSettings();

// A top-level window's rectangle with the frame and title bar that the
// window system drew around it, in screen coordinates; empty for a window
// not shown.
RECT FramedRectangle(HWND window);

// Opens the popup at the position of the window's menu bar as a click would
// (the menu hook answers it); a choice posts WM_COMMAND. Answers the choice.
UINT OpenMenuBarPopup(HWND window, int position);

// Another program puts plain text on the desktop's clipboard.
void AnotherProgramCopiesText(std::u16string_view text);

} // namespace zor::platform::ui::testing
