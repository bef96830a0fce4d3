// The list view ("SysListView32") in report mode with owner data: the parent
// holds the rows and answers their cells on demand; the layer keeps the
// columns, the row count, each row's state and lParam.
#pragma once

#include "platform/ui/ImageList.h"
#include "platform/ui/Types.h"

namespace zor::platform::ui {

inline constexpr const char16_t* WC_LISTVIEWW = u"SysListView32";

inline constexpr DWORD LVS_REPORT = 0x1;
inline constexpr DWORD LVS_SINGLESEL = 0x4;
inline constexpr DWORD LVS_SHAREIMAGELISTS = 0x40;
inline constexpr DWORD LVS_EDITLABELS = 0x200;
inline constexpr DWORD LVS_OWNERDATA = 0x1000;
inline constexpr DWORD LVS_NOSORTHEADER = 0x8000;

inline constexpr DWORD LVS_EX_GRIDLINES = 0x1;
inline constexpr DWORD LVS_EX_FULLROWSELECT = 0x20;

inline constexpr UINT LVM_FIRST = 0x1000;
// wParam LVSIL_SMALL; answers the previous list. Without LVS_SHAREIMAGELISTS the
// list destroys its image list when it goes.
inline constexpr UINT LVM_SETIMAGELIST = LVM_FIRST + 3;
inline constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
inline constexpr UINT LVM_GETNEXTITEM = LVM_FIRST + 12; // wParam: start row or -1; lParam LVNI_SELECTED or LVNI_FOCUSED
inline constexpr UINT LVM_GETITEMRECT = LVM_FIRST + 14; // wParam: row; lParam: RECT whose left holds the LVIR_ code
inline constexpr UINT LVM_HITTEST = LVM_FIRST + 18;
inline constexpr UINT LVM_ENSUREVISIBLE = LVM_FIRST + 19;
inline constexpr UINT LVM_DELETECOLUMN = LVM_FIRST + 28;
inline constexpr UINT LVM_SETITEMSTATE = LVM_FIRST + 43; // wParam: row or -1 for all; lParam: LVITEMW
inline constexpr UINT LVM_GETITEMSTATE = LVM_FIRST + 44; // wParam: row; lParam: state mask
inline constexpr UINT LVM_SETITEMCOUNT = LVM_FIRST + 47;
inline constexpr UINT LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54; // wParam: mask; lParam: value; answers the previous style
inline constexpr UINT LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55;
inline constexpr UINT LVM_GETITEMW = LVM_FIRST + 75;
inline constexpr UINT LVM_SETITEMW = LVM_FIRST + 76;
// wParam: column; lParam: LVCOLUMNW whose mask names the fields to fill
// (the text into pszText, at most cchTextMax - 1 units); FALSE past the last.
inline constexpr UINT LVM_GETCOLUMNW = LVM_FIRST + 95;
inline constexpr UINT LVM_INSERTCOLUMNW = LVM_FIRST + 97;
inline constexpr UINT LVM_EDITLABELW = LVM_FIRST + 118;

inline constexpr WPARAM LVSIL_SMALL = 1;

inline constexpr UINT LVCF_FMT = 0x1;
inline constexpr UINT LVCF_WIDTH = 0x2;
inline constexpr UINT LVCF_TEXT = 0x4;
inline constexpr UINT LVCF_SUBITEM = 0x8;
inline constexpr int LVCFMT_LEFT = 0;
inline constexpr int LVCFMT_RIGHT = 1;

inline constexpr UINT LVIF_TEXT = 0x1;
inline constexpr UINT LVIF_IMAGE = 0x2;
inline constexpr UINT LVIF_PARAM = 0x4;
inline constexpr UINT LVIF_STATE = 0x8;
inline constexpr UINT LVIF_INDENT = 0x10;

inline constexpr UINT LVIS_FOCUSED = 0x1;
inline constexpr UINT LVIS_SELECTED = 0x2;

inline constexpr LPARAM LVNI_FOCUSED = 0x1;
inline constexpr LPARAM LVNI_SELECTED = 0x2;

inline constexpr int LVIR_BOUNDS = 0;
inline constexpr int LVIR_LABEL = 2;

inline constexpr UINT LVHT_NOWHERE = 0x1;
inline constexpr UINT LVHT_ONITEMICON = 0x2;
inline constexpr UINT LVHT_ONITEMLABEL = 0x4;
inline constexpr UINT LVHT_ONITEM = 0xE;

// WM_NOTIFY codes.
inline constexpr std::int32_t LVN_ITEMCHANGING = -100; // non-zero refuses
inline constexpr std::int32_t LVN_ITEMCHANGED = -101;
// The list sends none of its own (it has no row deletion); parents handle it
// as the list's notification all the same.
inline constexpr std::int32_t LVN_DELETEITEM = -103;
inline constexpr std::int32_t LVN_BEGINLABELEDITW = -175; // non-zero refuses
inline constexpr std::int32_t LVN_ENDLABELEDITW = -176;
inline constexpr std::int32_t LVN_GETDISPINFOW = -177;
// Not sent by the list either: the list keeps its rows' states itself.
inline constexpr std::int32_t LVN_SETDISPINFOW = -178;

struct LVCOLUMNW {
    UINT mask = 0;
    int fmt = LVCFMT_LEFT;
    int cx = 0;
    // LVM_GETCOLUMNW writes through it.
    const char16_t* pszText = nullptr;
    int cchTextMax = 0;
    int iSubItem = 0;
};

struct LVITEMW {
    UINT mask = 0;
    int iItem = 0;
    int iSubItem = 0;
    UINT state = 0;
    UINT stateMask = 0;
    char16_t* pszText = nullptr;
    int cchTextMax = 0;
    int iImage = 0;
    LPARAM lParam = 0;
    int iIndent = 0;
};

struct LVHITTESTINFO {
    POINT pt;
    UINT flags = 0;
    int iItem = -1;
    int iSubItem = 0;
};

struct NMLISTVIEW {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
    POINT ptAction;
    LPARAM lParam = 0;
};

struct NMLVDISPINFOW {
    NMHDR hdr;
    LVITEMW item;
};

} // namespace zor::platform::ui
