// Accelerator tables: keys with modifiers that become commands.
#pragma once

#include "platform/ui/Types.h"

namespace zor::platform::ui {

inline constexpr BYTE FVIRTKEY = 0x01;
inline constexpr BYTE FSHIFT = 0x04;
inline constexpr BYTE FCONTROL = 0x08;
inline constexpr BYTE FALT = 0x10;

struct ACCEL {
    BYTE fVirt = FVIRTKEY;
    WORD key = 0;
    WORD cmd = 0;
};

HACCEL CreateAcceleratorTableW(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
// The table registered as a resource of the module (see Resource.h); the same
// handle on every call.
HACCEL LoadAcceleratorsW(HINSTANCE instance, const char16_t* name);

// A WM_KEYDOWN whose key and Shift, Ctrl and Alt state match an entry sends
// WM_COMMAND (the command in the low word, 1 in the high word, lParam 0) to
// the window and answers TRUE. Nothing is translated while a window holds the
// mouse capture, so that keys reach a window that is dragging, nor while a
// list or tree label is edited in place, so that Escape cancels the edit
// and no shortcut takes a key typed into the label.
int TranslateAcceleratorW(HWND window, HACCEL table, const MSG* message);

} // namespace zor::platform::ui
