// The tree view ("SysTreeView32"): rows the layer keeps, any text, image or
// child count of which the parent may answer on demand.
#pragma once

#include "platform/ui/ImageList.h"
#include "platform/ui/Types.h"

namespace zor::platform::ui {

// Only declared, so an HTREEITEM is an opaque handle that code here cannot dereference.
struct HTREEITEM__;
using HTREEITEM = HTREEITEM__*;

inline constexpr const char16_t* WC_TREEVIEWW = u"SysTreeView32";

inline constexpr DWORD TVS_HASBUTTONS = 0x1;
inline constexpr DWORD TVS_HASLINES = 0x2;
inline constexpr DWORD TVS_LINESATROOT = 0x4;
inline constexpr DWORD TVS_EDITLABELS = 0x8;
inline constexpr DWORD TVS_SHOWSELALWAYS = 0x20;
inline constexpr DWORD TVS_NOTOOLTIPS = 0x80;
inline constexpr DWORD TVS_FULLROWSELECT = 0x1000;

inline constexpr UINT TV_FIRST = 0x1100;
inline constexpr UINT TVM_DELETEITEM = TV_FIRST + 1;
inline constexpr UINT TVM_EXPAND = TV_FIRST + 2;
inline constexpr UINT TVM_GETITEMRECT = TV_FIRST + 4; // wParam TRUE: the text part; lParam: RECT holding the item handle first
inline constexpr UINT TVM_GETCOUNT = TV_FIRST + 5;
inline constexpr UINT TVM_SETIMAGELIST = TV_FIRST + 9;
inline constexpr UINT TVM_GETNEXTITEM = TV_FIRST + 10;
inline constexpr UINT TVM_SELECTITEM = TV_FIRST + 11;
inline constexpr UINT TVM_HITTEST = TV_FIRST + 17;
// lParam: the item; answers a new image list (the caller destroys it) holding the row's icon and text.
inline constexpr UINT TVM_CREATEDRAGIMAGE = TV_FIRST + 18;
inline constexpr UINT TVM_GETITEMSTATE = TV_FIRST + 39;
inline constexpr UINT TVM_INSERTITEMW = TV_FIRST + 50;
inline constexpr UINT TVM_GETITEMW = TV_FIRST + 62;
inline constexpr UINT TVM_SETITEMW = TV_FIRST + 63;
inline constexpr UINT TVM_EDITLABELW = TV_FIRST + 65; // lParam: the item; answers the editor or 0

// These insert positions are negative values cast to handles (-65536, -65535 and -65534), so they
// differ from each other and from null.
inline HTREEITEM const TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x10000));
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFF));
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFE));

inline constexpr UINT TVIF_TEXT = 0x1;
inline constexpr UINT TVIF_IMAGE = 0x2;
inline constexpr UINT TVIF_PARAM = 0x4;
inline constexpr UINT TVIF_STATE = 0x8;
inline constexpr UINT TVIF_SELECTEDIMAGE = 0x20;
// The TVIF flags are separate bits that combine into TVITEMW::mask, e.g. TVIF_TEXT | TVIF_PARAM is
// 0x5.
inline constexpr UINT TVIF_CHILDREN = 0x40;

inline constexpr UINT TVIS_SELECTED = 0x2;
inline constexpr UINT TVIS_DROPHILITED = 0x8;
inline constexpr UINT TVIS_EXPANDED = 0x20;
// The overlay mask covers four bits (8 to 11) above the single-bit states.
inline constexpr UINT TVIS_OVERLAYMASK = 0xF00;

// "Ask the parent" through TVN_GETDISPINFOW.
inline char16_t* const LPSTR_TEXTCALLBACKW = reinterpret_cast<char16_t*>(static_cast<std::intptr_t>(-1));
// Each TVITEMW field has its own ask-the-parent marker: a text pointer of -1, an image of -1, or a
// child count of -1.
inline constexpr int I_IMAGECALLBACK = -1;
inline constexpr int I_CHILDRENCALLBACK = -1;

inline constexpr WPARAM TVE_COLLAPSE = 0x1;
inline constexpr WPARAM TVE_EXPAND = 0x2;
// TVE_COLLAPSERESET is a high bit that combines with TVE_COLLAPSE, e.g. 0x8001.
inline constexpr WPARAM TVE_COLLAPSERESET = 0x8000;

// The TVGN values pick which relative TVM_GETNEXTITEM answers; they run from 0 to 9 and are not
// bits, so they are not combined.
inline constexpr WPARAM TVGN_ROOT = 0;
inline constexpr WPARAM TVGN_NEXT = 1;
inline constexpr WPARAM TVGN_PREVIOUS = 2;
inline constexpr WPARAM TVGN_PARENT = 3;
inline constexpr WPARAM TVGN_CHILD = 4;
inline constexpr WPARAM TVGN_FIRSTVISIBLE = 5;
inline constexpr WPARAM TVGN_NEXTVISIBLE = 6;
inline constexpr WPARAM TVGN_PREVIOUSVISIBLE = 7;
inline constexpr WPARAM TVGN_DROPHILITE = 8;
inline constexpr WPARAM TVGN_CARET = 9;

inline constexpr WPARAM TVSIL_NORMAL = 0;

// TVM_HITTEST's answers in `flags`.
inline constexpr UINT TVHT_NOWHERE = 0x1;
inline constexpr UINT TVHT_ONITEMICON = 0x2;
inline constexpr UINT TVHT_ONITEMLABEL = 0x4;
inline constexpr UINT TVHT_ONITEMBUTTON = 0x10;
inline constexpr UINT TVHT_ONITEMRIGHT = 0x20;
// TVHT_ONITEM is 0x6, so flags & TVHT_ONITEM matches a hit on the icon or the label, but not on
// the button or to the right of the row.
inline constexpr UINT TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL;

// WM_NOTIFY codes.
inline constexpr std::int32_t NM_RCLICK = -5;
// The codes are negative and are read as signed through NMHDR's int32 code.
inline constexpr std::int32_t TVN_KEYDOWN = -412;
inline constexpr std::int32_t TVN_SELCHANGINGW = -450; // non-zero refuses
inline constexpr std::int32_t TVN_SELCHANGEDW = -451;
inline constexpr std::int32_t TVN_GETDISPINFOW = -452;
inline constexpr std::int32_t TVN_ITEMEXPANDINGW = -454; // non-zero vetoes
inline constexpr std::int32_t TVN_ITEMEXPANDEDW = -455;
inline constexpr std::int32_t TVN_BEGINDRAGW = -456;
inline constexpr std::int32_t TVN_BEGINRDRAGW = -457;
inline constexpr std::int32_t TVN_DELETEITEMW = -458;
inline constexpr std::int32_t TVN_BEGINLABELEDITW = -459; // non-zero refuses
inline constexpr std::int32_t TVN_ENDLABELEDITW = -460;   // non-zero accepts the text

// Actions in the tree header.
inline constexpr UINT TVC_UNKNOWN = 0;
inline constexpr UINT TVC_BYMOUSE = 1;
inline constexpr UINT TVC_BYKEYBOARD = 2;

// One record serves insert, get, set and display-info requests; mask says which of the later
// fields are read or filled, e.g. TVIF_TEXT | TVIF_IMAGE for pszText and iImage.
struct TVITEMW {
    UINT mask = 0;
    HTREEITEM hItem = nullptr;
    UINT state = 0;
    UINT stateMask = 0;
    // On a get, pszText is a buffer of cchTextMax units; on insert or set it may be
    // LPSTR_TEXTCALLBACKW.
    char16_t* pszText = nullptr;
    int cchTextMax = 0;
    // iImage defaults to 0, unlike TCITEMW's -1, so an image left unset means image 0 and not the
    // callback.
    int iImage = 0;
    int iSelectedImage = 0;
    int cChildren = 0;
    LPARAM lParam = 0;
};

// hInsertAfter takes a sibling, TVI_FIRST or TVI_LAST; hParent takes an item or TVI_ROOT.
struct TVINSERTSTRUCTW {
    HTREEITEM hParent = nullptr;
    HTREEITEM hInsertAfter = nullptr;
    TVITEMW item;
};

struct TVHITTESTINFO {
    POINT pt;
    UINT flags = 0;
    HTREEITEM hItem = nullptr;
};

// itemOld and itemNew carry the item before and after the change, and ptDrag carries the point of
// a drag notification.
struct NMTREEVIEWW {
    NMHDR hdr;
    UINT action = 0;
    TVITEMW itemOld;
    TVITEMW itemNew;
    POINT ptDrag;
};

// item.mask names the fields the parent must fill for TVN_GETDISPINFOW.
struct NMTVDISPINFOW {
    NMHDR hdr;
    TVITEMW item;
};

// TVN_KEYDOWN's record, carrying the virtual key in wVKey.
struct NMTVKEYDOWN {
    NMHDR hdr;
    WORD wVKey = 0;
    UINT flags = 0;
};

} // namespace zor::platform::ui
