// The keyboard focus, the active top-level window and the mouse capture.
#pragma once

#include "platform/ui/Types.h"

namespace zor::platform::ui {

// Sends WM_KILLFOCUS to the window losing the focus and WM_SETFOCUS to the
// one gaining it, activating its top-level window first; answers the window
// that had the focus.
HWND SetFocus(HWND window);
HWND GetFocus();

// Sends WM_ACTIVATE (WA_INACTIVE) to the window losing activation and
// WM_ACTIVATE (WA_ACTIVE) to the new one; answers the previous one.
HWND SetActiveWindow(HWND window);
HWND GetActiveWindow();

// While a window holds the capture it receives every mouse message, in its
// own client coordinates.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();

} // namespace zor::platform::ui
