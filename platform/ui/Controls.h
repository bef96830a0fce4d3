// The layer's controls, registered under their usual class names ("Static",
// "Edit", "Button", "RichEdit20W") and shown by Qt widgets: their styles,
// messages and notifications.
#pragma once

#include "platform/ui/Types.h"

namespace zor::platform::ui {

// Static styles.
inline constexpr DWORD SS_LEFT = 0;
inline constexpr DWORD SS_CENTER = 1;
inline constexpr DWORD SS_RIGHT = 2;

// Edit styles.
inline constexpr DWORD ES_MULTILINE = 0x4;
inline constexpr DWORD ES_AUTOVSCROLL = 0x40;
inline constexpr DWORD ES_AUTOHSCROLL = 0x80;
inline constexpr DWORD ES_NOHIDESEL = 0x100;
inline constexpr DWORD ES_READONLY = 0x800;
inline constexpr DWORD ES_WANTRETURN = 0x1000;
inline constexpr DWORD ES_NUMBER = 0x2000;

// Edit messages; EM_GETSEL answers start and end in its low and high word
// and fills the two DWORDs its parameters point at, when given.
inline constexpr UINT EM_GETSEL = 0xB0;
inline constexpr UINT EM_SETSEL = 0xB1;
inline constexpr UINT EM_SCROLLCARET = 0xB7;
inline constexpr UINT EM_REPLACESEL = 0xC2;
inline constexpr UINT EM_LIMITTEXT = 0xC5;
inline constexpr UINT EM_SETREADONLY = 0xCF;
inline constexpr UINT EM_EXGETSEL = 0x434;
inline constexpr UINT EM_EXSETSEL = 0x437;
inline constexpr UINT EM_GETTEXTRANGE = 0x44B;

// Edit notifications (high word of WM_COMMAND's wParam).
inline constexpr WORD EN_CHANGE = 0x300;
inline constexpr WORD EN_UPDATE = 0x400;

// Button types (style bits 0 to 3).
inline constexpr DWORD BS_PUSHBUTTON = 0;
inline constexpr DWORD BS_DEFPUSHBUTTON = 1;
inline constexpr DWORD BS_CHECKBOX = 2;
inline constexpr DWORD BS_AUTOCHECKBOX = 3;
inline constexpr DWORD BS_RADIOBUTTON = 4;
inline constexpr DWORD BS_3STATE = 5;
inline constexpr DWORD BS_AUTO3STATE = 6;
inline constexpr DWORD BS_GROUPBOX = 7;
inline constexpr DWORD BS_AUTORADIOBUTTON = 9;
inline constexpr DWORD BS_TYPEMASK = 0xF;

inline constexpr UINT BM_GETCHECK = 0xF0;
inline constexpr UINT BM_SETCHECK = 0xF1;
inline constexpr WPARAM BST_UNCHECKED = 0;
inline constexpr WPARAM BST_CHECKED = 1;
inline constexpr WPARAM BST_INDETERMINATE = 2;

inline constexpr WORD BN_CLICKED = 0;

// Rich-edit records. Positions count a line break as one.
struct CHARRANGE {
    std::int32_t cpMin = 0;
    std::int32_t cpMax = 0; // -1: the end of the text
};

struct TEXTRANGEW {
    CHARRANGE chrg;
    char16_t* lpstrText = nullptr; // room for the range and a terminator
};

// The libraries and common controls of the system: present from the start.
struct INITCOMMONCONTROLSEX {
    DWORD dwSize = 0;
    DWORD dwICC = 0;
};

HMODULE LoadLibraryW(const char16_t* name);
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* controls);

} // namespace zor::platform::ui
