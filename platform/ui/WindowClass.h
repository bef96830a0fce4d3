// Window classes: a name bound to a window procedure and a few defaults that
// every window of the class shares.
#pragma once

#include "platform/ui/Types.h"

namespace zor::platform::ui {

// The class's atom, or 0 when the name is missing or already registered
// (names compare without regard to ASCII letter case).
ATOM RegisterClassW(const WNDCLASSW* windowClass);

// Copies the class name of the window (cut to size - 1 units, terminated)
// and answers the units copied; 0 for an unknown window or no room.
int GetClassNameW(HWND window, char16_t* buffer, int size);

} // namespace zor::platform::ui
