// What the program reads of the primary screen.
#pragma once

#include "platform/ui/Text.h"

namespace zor::platform::ui {

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXDRAG = 68;
inline constexpr int SM_CYDRAG = 69;

inline constexpr UINT SPI_GETICONMETRICS = 0x2D;
inline constexpr UINT SPI_GETWORKAREA = 0x30;

// The 108-byte record; the font is left empty, which describes the default font.
struct ICONMETRICSW {
    UINT cbSize = sizeof(ICONMETRICSW);
    int iHorzSpacing = 0;
    int iVertSpacing = 0;
    int iTitleWrap = 0;
    LOGFONTW lfFont;
};
static_assert(sizeof(ICONMETRICSW) == 108);

int GetSystemMetrics(int index);
// SPI_GETWORKAREA fills a RECT, SPI_GETICONMETRICS an ICONMETRICSW.
BOOL SystemParametersInfoW(UINT action, UINT uiParam, void* pvParam, UINT winIni);

} // namespace zor::platform::ui
