// Fonts and text. Faces come from the layer's own table: the dialog faces
// and any face that is not installed are drawn with "DejaVu Sans".
#pragma once

#include "platform/ui/Gdi.h"

namespace zor::platform::ui {

inline constexpr int LF_FACESIZE = 32;

struct LOGFONTW {
    std::int32_t lfHeight = 0; // < 0: character height in pixels; > 0: cell height
    std::int32_t lfWidth = 0;
    std::int32_t lfEscapement = 0;
    std::int32_t lfOrientation = 0;
    std::int32_t lfWeight = 0; // 100..900; 0: normal
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char16_t lfFaceName[LF_FACESIZE] = {};
};

struct TEXTMETRICW {
    std::int32_t tmHeight = 0;
    std::int32_t tmAscent = 0;
    std::int32_t tmDescent = 0;
    std::int32_t tmAveCharWidth = 0;
    std::int32_t tmWeight = 0;
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
    BYTE tmStruckOut = 0;
    BYTE tmPitchAndFamily = 0;
    BYTE tmCharSet = 0;
};

inline constexpr UINT DT_TOP = 0;
inline constexpr UINT DT_LEFT = 0;
inline constexpr UINT DT_CENTER = 0x1;
inline constexpr UINT DT_RIGHT = 0x2;
inline constexpr UINT DT_VCENTER = 0x4;
inline constexpr UINT DT_BOTTOM = 0x8;
inline constexpr UINT DT_SINGLELINE = 0x20;
inline constexpr UINT DT_NOCLIP = 0x100;
inline constexpr UINT DT_CALCRECT = 0x400;

HFONT CreateFontIndirectW(const LOGFONTW* font);
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
// Copies the face actually used (cut to size - 1 units) and answers its length.
int GetTextFaceW(HDC dc, int size, char16_t* face);
// `count` -1: up to the terminator. DT_CALCRECT sets the rectangle's width
// and height to the text's and draws nothing. Answers the text's height.
int DrawTextW(HDC dc, const char16_t* text, int count, RECT* rect, UINT format);

} // namespace zor::platform::ui
