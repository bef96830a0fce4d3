// What the menu bar, accelerators and test hooks need of the menus.
#pragma once

#include "platform/ui/Types.h"

namespace zor::platform::ui::internal {

struct UiState;

// Shows the popup (test hook, else a user's choice); answers the chosen id or 0.
UINT ShowPopup(HMENU menu, HWND owner, POINT at);
// For a command that is an item of the window's menu bar: WM_INITMENU and
// WM_INITMENUPOPUP for the popup that holds it, then whether it is enabled.
// True for any other command.
bool CommandAllowedByMenuBar(HWND window, UINT command);
// Opens the popup at the position of the window's menu bar as a click would;
// a choice posts WM_COMMAND. Answers the chosen id or 0.
UINT OpenMenuBarPopup(HWND window, int position);
// Alt pressed and released alone: the menu bar of the window's top-level
// window selects its first title, and the arrows, Enter and Escape work the
// menus until it is left. Nothing while a menu is open already.
void SelectMenuBarByKeyboard(HWND window);
// A click outside the menu bar while it holds the keyboard (Alt alone, or
// Escape out of a popup) leaves it, as the platform's menu mode ends: the
// keyboard goes back to the window with the focus.
void LeaveMenuBarKeyboardMode(UiState& state);

} // namespace zor::platform::ui::internal
