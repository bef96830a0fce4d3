// The open and save file dialogs: Qt's own (widget-based) file dialog run in
// the layer's modal loop with the owner disabled.
#pragma once

#include "platform/ui/Types.h"

namespace zor::platform::ui {

struct OPENFILENAMEW {
    DWORD lStructSize = 0;
    HWND hwndOwner = nullptr;
    HINSTANCE hInstance = nullptr;
    // Description and pattern pairs, each ended by a zero unit, then one
    // more zero unit; patterns are separated by ';'.
    const char16_t* lpstrFilter = nullptr;
    DWORD nFilterIndex = 0; // 1-based; 0 takes the first
    // In: the initial file name; out: the chosen path.
    char16_t* lpstrFile = nullptr;
    DWORD nMaxFile = 0; // units, the terminator included
    const char16_t* lpstrInitialDir = nullptr;
    DWORD Flags = 0; // none is read
};

// True with the chosen path in the buffer; false when cancelled, when the
// path does not fit the buffer, or when the record is unusable. The save
// dialog asks no question about an existing file.
BOOL GetOpenFileNameW(OPENFILENAMEW* record);
BOOL GetSaveFileNameW(OPENFILENAMEW* record);

} // namespace zor::platform::ui
