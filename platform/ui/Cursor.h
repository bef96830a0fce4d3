// Mouse cursors, the cursor's confinement and its last known position.
#pragma once

#include "platform/ui/Types.h"

namespace zor::platform::ui {

inline const char16_t* const IDC_ARROW = MAKEINTRESOURCEW(32512);
inline const char16_t* const IDC_CROSS = MAKEINTRESOURCEW(32515);
inline const char16_t* const IDC_SIZEWE = MAKEINTRESOURCEW(32644);

// The system cursors above (instance null); the same handle on every call.
HCURSOR LoadCursorW(HINSTANCE instance, const char16_t* name);
// Makes the cursor current and answers the previous one.
HCURSOR SetCursor(HCURSOR cursor);
// The current cursor.
HCURSOR GetCursor();
// Raises or lowers the display counter; the cursor shows while it is 0 or more.
int ShowCursor(BOOL show);

// Keeps mouse positions inside the rectangle (screen coordinates, right and
// bottom exclusive); null frees the cursor.
BOOL ClipCursor(const RECT* rect);
// The confinement, or the whole screen when there is none.
BOOL GetClipCursor(RECT* rect);

// The last mouse position the layer saw, in screen coordinates.
BOOL GetCursorPos(POINT* point);

} // namespace zor::platform::ui
