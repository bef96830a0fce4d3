// Creating and destroying windows, their stored values, text and properties,
// and walking the window tree.
#pragma once

#include "platform/ui/Types.h"

namespace zor::platform::ui {

// For a child (WS_CHILD) `parent` is the parent and `menu` carries the control
// id; for a top-level window `parent` names the owner. Sends, in order,
// WM_GETMINMAXINFO (top-level windows only), WM_NCCREATE, WM_CREATE and
// WM_SIZE; a visible top-level window is then activated. WM_NCCREATE
// answering 0 or WM_CREATE answering -1 fails the creation (handle 0).
HWND CreateWindowExW(DWORD exStyle, const char16_t* className, const char16_t* windowName, DWORD style,
                     int x, int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     void* param);

// Owned windows first; then WM_DESTROY to the window and its descendants
// (parent first) and WM_NCDESTROY (descendants first, the window last).
BOOL DestroyWindow(HWND window);

BOOL IsWindow(HWND window);

// The default processing of a message.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// GWL_STYLE, GWL_EXSTYLE and GWLP_ID; the setter answers the previous value.
LONG_PTR GetWindowLongPtrW(HWND window, int index);
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);

BOOL SetWindowTextW(HWND window, const char16_t* text);
int GetWindowTextW(HWND window, char16_t* buffer, int size);
int GetWindowTextLengthW(HWND window);

// Property names compare without regard to ASCII letter case.
BOOL SetPropW(HWND window, const char16_t* name, HANDLE data);
HANDLE GetPropW(HWND window, const char16_t* name);
HANDLE RemovePropW(HWND window, const char16_t* name);

// Every descendant, depth first, siblings in creation order, until the
// callback answers FALSE.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM lParam);

// GA_PARENT: the parent of a child, the desktop window for a top-level window.
HWND GetAncestor(HWND window, UINT flags);
// GW_OWNER: the owner of a top-level window.
HWND GetWindow(HWND window, UINT command);
// The popup owned by the window that was active last, else the window itself.
HWND GetLastActivePopup(HWND window);
HWND GetDesktopWindow();

} // namespace zor::platform::ui
