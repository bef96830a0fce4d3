// The message box: a dialog of the layer with a text and up to three
// buttons, run in the modal loop with its owner disabled.
#pragma once

#include "platform/ui/Types.h"

namespace zor::platform::ui {

inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_OKCANCEL = 0x1;
inline constexpr UINT MB_YESNOCANCEL = 0x3;
inline constexpr UINT MB_YESNO = 0x4;
inline constexpr UINT MB_ICONERROR = 0x10;
inline constexpr UINT MB_ICONWARNING = 0x30;
inline constexpr UINT MB_ICONINFORMATION = 0x40;
inline constexpr UINT MB_DEFBUTTON2 = 0x100;
inline constexpr UINT MB_DEFBUTTON3 = 0x200;
inline constexpr UINT MB_DEFBUTTON4 = 0x300;

// Answers IDOK, IDCANCEL, IDYES or IDNO; 0 when no box could be shown.
// Escape answers IDCANCEL where there is a Cancel button, IDOK where OK is
// the only one, and does nothing for Yes and No.
int MessageBoxW(HWND owner, const char16_t* text, const char16_t* caption, UINT style);

} // namespace zor::platform::ui
