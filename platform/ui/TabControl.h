// The tab control ("SysTabControl32"): a strip of tabs over a display area
// that other windows fill.
#pragma once

#include "platform/ui/ImageList.h"
#include "platform/ui/Types.h"

namespace zor::platform::ui {

inline constexpr const char16_t* WC_TABCONTROLW = u"SysTabControl32";

inline constexpr UINT TCM_FIRST = 0x1300;
inline constexpr UINT TCM_GETIMAGELIST = TCM_FIRST + 2;
inline constexpr UINT TCM_SETIMAGELIST = TCM_FIRST + 3; // lParam: the list; answers the previous one
inline constexpr UINT TCM_GETITEMCOUNT = TCM_FIRST + 4;
inline constexpr UINT TCM_GETITEMRECT = TCM_FIRST + 10; // wParam: index, lParam: RECT in client coordinates
inline constexpr UINT TCM_GETCURSEL = TCM_FIRST + 11;   // -1 with no tab
inline constexpr UINT TCM_SETCURSEL = TCM_FIRST + 12;   // answers the previous index; notifies nothing
inline constexpr UINT TCM_ADJUSTRECT = TCM_FIRST + 40;  // wParam FALSE: window to display area; TRUE: back
inline constexpr UINT TCM_INSERTITEMW = TCM_FIRST + 62; // wParam: index, lParam: TCITEMW; answers the index or -1

inline constexpr UINT TCIF_TEXT = 0x1;
inline constexpr UINT TCIF_IMAGE = 0x2;

// WM_NOTIFY codes; a non-zero answer to TCN_SELCHANGING keeps the old tab.
inline constexpr std::int32_t TCN_SELCHANGE = -551;
inline constexpr std::int32_t TCN_SELCHANGING = -552;

struct TCITEMW {
    UINT mask = 0;
    DWORD dwState = 0;
    DWORD dwStateMask = 0;
    const char16_t* pszText = nullptr;
    int cchTextMax = 0;
    int iImage = -1;
    LPARAM lParam = 0;
};

} // namespace zor::platform::ui
