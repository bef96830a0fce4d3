// Where windows are, how big, and whether they are shown and enabled. Child
// rectangles are kept in the parent's client coordinates, top-level ones in
// screen coordinates; y counts downward.
#pragma once

#include "platform/ui/Types.h"

namespace zor::platform::ui {

// The window rectangle (non-client area included) in screen coordinates.
BOOL GetWindowRect(HWND window, RECT* rect);
// (0, 0, client width, client height).
BOOL GetClientRect(HWND window, RECT* rect);
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);

// Sizes and positions take the parent's client coordinates for a child.
// Every change of size sends WM_SIZE; a top-level window stays within the
// tracking sizes that WM_GETMINMAXINFO answers at that moment.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);

// Answers whether the window was visible before.
BOOL ShowWindow(HWND window, int command);
// Answers whether the window was disabled before.
BOOL EnableWindow(HWND window, BOOL enable);
// The window and all its ancestors carry WS_VISIBLE.
BOOL IsWindowVisible(HWND window);
BOOL IsWindowEnabled(HWND window);

} // namespace zor::platform::ui
