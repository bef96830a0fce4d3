// Menus: popups loaded from the module's menu tables, item states, popups
// tracked at a screen point and the menu bar of a top-level window.
#pragma once

#include "platform/ui/Types.h"

namespace zor::platform::ui {

inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT MF_BYPOSITION = 0x0400;

inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_RETURNCMD = 0x0100;

// The module's menu table (MAKEINTRESOURCEW id) as a new menu whose items
// are popups; DestroyMenu frees it with its popups.
HMENU LoadMenuW(HINSTANCE instance, const char16_t* name);
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
// The popup opened by the item at the position, or null.
HMENU GetSubMenu(HMENU menu, int position);
// -1 for no menu.
int GetMenuItemCount(HMENU menu);
// 0xFFFFFFFF for a popup item or no item, 0 for a separator.
UINT GetMenuItemID(HMENU menu, int position);
// Both answer the item's previous MF_GRAYED | MF_DISABLED (or MF_CHECKED)
// bits, 0xFFFFFFFF when there is no such item. By command, the item is looked
// for in the nested popups too.
DWORD EnableMenuItem(HMENU menu, UINT item, UINT flags);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);

// The menu bar of a top-level window, shown in its non-client area: the
// window rectangle stays, the client area changes and WM_SIZE follows. Opening
// one of its popups sends WM_INITMENU and WM_INITMENUPOPUP; a choice posts
// WM_COMMAND. The bar's menu stays the caller's to destroy.
BOOL SetMenu(HWND window, HMENU menu);
HMENU GetMenu(HWND window);

// Sends WM_INITMENUPOPUP (menu, 0) to the owner, shows the popup at the screen
// point and waits for a choice; a nested popup gets its own WM_INITMENUPOPUP
// when it opens. With TPM_RETURNCMD answers the chosen id or 0 (nothing
// chosen); otherwise posts WM_COMMAND (the id, high word 0, lParam 0) for a
// choice and answers whether one was made. Grayed and disabled items cannot
// be chosen.
int TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* unused);

} // namespace zor::platform::ui
