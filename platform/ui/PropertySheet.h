// The property sheet in wizard style: pages made from dialog templates shown
// one at a time in a modal dialog with the buttons Back, Next, Finish and
// Cancel. The sheet asks the shown page through WM_NOTIFY before every move;
// the page answers through DWLP_MSGRESULT.
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Types.h"

namespace zor::platform::ui {

struct HPROPSHEETPAGE__;
using HPROPSHEETPAGE = HPROPSHEETPAGE__*;

// A page: the module's dialog template `pszTemplate` (MAKEINTRESOURCEW id)
// run by `pfnDlgProc`. The page's WM_INITDIALOG carries a pointer to the
// sheet's copy of this record as lParam.
struct PROPSHEETPAGEW {
    HINSTANCE hInstance = nullptr;
    const char16_t* pszTemplate = nullptr;
    DLGPROC pfnDlgProc = nullptr;
    LPARAM lParam = 0;
};

// The sheet: wizard style only (PSH_WIZARD in dwFlags); `hwndParent` owns it
// and is disabled while it runs; `phpage` lists `nPages` page handles, which
// belong to the sheet from then on; `nStartPage` is the index shown first.
struct PROPSHEETHEADERW {
    DWORD dwFlags = 0;
    HWND hwndParent = nullptr;
    HINSTANCE hInstance = nullptr;
    UINT nPages = 0;
    UINT nStartPage = 0;
    HPROPSHEETPAGE* phpage = nullptr;
};

inline constexpr DWORD PSH_WIZARDHASFINISH = 0x10;
inline constexpr DWORD PSH_WIZARD = 0x20;
inline constexpr DWORD PSH_NEWWIZARDSTYLE = 0x4000;

// The sheet's buttons, children of the sheet found with GetDlgItem. Escape
// and closing the sheet press Cancel.
inline constexpr int ID_WIZBACK = 0x3023;
inline constexpr int ID_WIZNEXT = 0x3024;
inline constexpr int ID_WIZFINISH = 0x3025;
inline constexpr int ID_WIZCANCEL = IDCANCEL;

// Messages to the sheet. Each acts after the message being handled when it
// was sent has returned, so a page may send them from inside a notification.
// wParam 0, lParam the flags PSWIZB_*: the buttons named are enabled, the
// other three (Back, Next, Finish) disabled.
inline constexpr UINT PSM_SETWIZBUTTONS = WM_USER + 112;
// wParam the buttons to show, lParam the mask of the buttons concerned
// (PSWIZB_BACK, PSWIZB_NEXT, PSWIZB_FINISH, PSWIZB_CANCEL); the others stay.
inline constexpr UINT PSM_SHOWWIZBUTTONS = WM_USER + 138;
// wParam PSBTN_*: the button is pressed whatever it shows.
inline constexpr UINT PSM_PRESSBUTTON = WM_USER + 113;

inline constexpr LPARAM PSWIZB_BACK = 0x1;
inline constexpr LPARAM PSWIZB_NEXT = 0x2;
inline constexpr LPARAM PSWIZB_FINISH = 0x4;
inline constexpr LPARAM PSWIZB_DISABLEDFINISH = 0x8;
inline constexpr LPARAM PSWIZB_CANCEL = 0x10;

inline constexpr WPARAM PSBTN_BACK = 0;
inline constexpr WPARAM PSBTN_NEXT = 1;
inline constexpr WPARAM PSBTN_FINISH = 2;
inline constexpr WPARAM PSBTN_CANCEL = 5;

// Notifications to the shown page (hwndFrom the sheet, idFrom 0).
// PSN_SETACTIVE: 0 shows the page, -1 skips it in the direction of travel, a
// template id shows that page instead. PSN_KILLACTIVE: non-zero keeps the
// current page. PSN_WIZBACK and PSN_WIZNEXT: -1 stays, 0 goes to the
// neighbouring page, a template id to that page. PSN_WIZFINISH: 0 closes.
inline constexpr std::int32_t PSN_SETACTIVE = -200;
inline constexpr std::int32_t PSN_KILLACTIVE = -201;
inline constexpr std::int32_t PSN_WIZBACK = -206;
inline constexpr std::int32_t PSN_WIZNEXT = -207;
inline constexpr std::int32_t PSN_WIZFINISH = -208;

// 0 when the record is missing or names no template of the module.
HPROPSHEETPAGE CreatePropertySheetPageW(const PROPSHEETPAGEW* page);

// Runs the sheet modally: 1 after Finish, 0 after Cancel, Escape or
// DestroyWindow of the sheet, -1 when it cannot run (no page, not the wizard
// style, or the start page cannot be made). The start page is made and asked
// with PSN_SETACTIVE before the sheet is shown; then the modal-dialog hook
// is called with the sheet. A page is made when it is first shown and lives
// until the sheet ends. Enter presses Next, or Finish when Next is hidden
// or disabled. When no page in the direction of travel accepts, the sheet
// stays where it was.
INT_PTR PropertySheetW(const PROPSHEETHEADERW* header);

} // namespace zor::platform::ui
