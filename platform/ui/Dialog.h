// Dialogs made from templates: modeless (CreateDialogParamW) and modal
// (DialogBoxParamW, run in a nested message loop with the dialog keys).
#pragma once

#include "platform/ui/Types.h"

namespace zor::platform::ui {

using INT_PTR = std::int64_t;
// Answers TRUE for a message it handled (the result then comes from
// DWLP_MSGRESULT), FALSE for the default processing. For WM_INITDIALOG,
// TRUE lets the layer focus the control named by wParam.
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// The dialog's message result, with GetWindowLongPtrW / SetWindowLongPtrW.
inline constexpr int DWLP_MSGRESULT = 0;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// A dialog of the module's template `templateName` (MAKEINTRESOURCEW id).
// The procedure first sees WM_SETFONT (when the template names a font), then
// WM_INITDIALOG with wParam the first enabled, visible Tab stop and lParam
// `initParam`, once every control exists. A template with WS_CHILD makes a
// child of `parent`; otherwise `parent` owns the dialog.
HWND CreateDialogParamW(HINSTANCE instance, const char16_t* templateName, HWND parent, DLGPROC procedure,
                        LPARAM initParam);

// Runs the dialog modally with `owner` disabled and answers what EndDialog
// was given, or -1 when the dialog could not be made. Enter sends WM_COMMAND
// with the default push button's id (IDOK without one), Escape IDCANCEL, Tab
// and Shift+Tab move the focus over the Tab stops.
INT_PTR DialogBoxParamW(HINSTANCE instance, const char16_t* templateName, HWND owner, DLGPROC procedure,
                        LPARAM initParam);

// The default processing of a dialog's messages; WM_CLOSE becomes IDCANCEL.
LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// A modal dialog's loop ends after the current message, the dialog is
// destroyed and DialogBoxParamW answers `result`.
BOOL EndDialog(HWND dialog, INT_PTR result);

// The dialog's child with the control id, or 0.
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);

} // namespace zor::platform::ui
