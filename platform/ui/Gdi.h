// Device contexts and the objects they draw with: pens, brushes, fonts and
// bitmaps. Device coordinates: y grows downward, whole pixels. Colours are
// 0x00BBGGRR. UI thread only.
#pragma once

#include "platform/ui/Types.h"

namespace zor::platform::ui {

struct HDC__;
struct HGDIOBJ__;
using HDC = HDC__*;
using HGDIOBJ = HGDIOBJ__*;
using HPEN = HGDIOBJ;
using HFONT = HGDIOBJ;
using HBITMAP = HGDIOBJ;
using COLORREF = DWORD;

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b)
{
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

inline constexpr COLORREF CLR_DEFAULT = 0xFF000000;
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Pen styles.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_NULL = 5;
inline constexpr DWORD PS_ENDCAP_FLAT = 0x200;
inline constexpr DWORD PS_GEOMETRIC = 0x10000;

inline constexpr UINT BS_SOLID = 0;
struct LOGBRUSH {
    UINT lbStyle = BS_SOLID;
    COLORREF lbColor = 0;
    std::uintptr_t lbHatch = 0;
};

// Stock objects.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int SYSTEM_FIXED_FONT = 16;

// System colours.
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_BTNFACE = 15;

// GetDCEx.
inline constexpr DWORD DCX_PARENTCLIP = 0x20;

HPEN CreatePen(int style, int width, COLORREF color);
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles);
HBRUSH CreateSolidBrush(COLORREF color);
// From a monochrome bitmap: 0 bits show the DC's text colour, 1 bits its
// background colour; the pattern is aligned to the DC's origin.
HBRUSH CreatePatternBrush(HBITMAP bitmap);
// Owned by the system: DeleteObject leaves it alone.
HBRUSH GetSysColorBrush(int index);
COLORREF GetSysColor(int index);
HGDIOBJ GetStockObject(int which);
// Answers the object of the same kind that was selected before.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
// Brushes keep the window class's own handle type.
inline HGDIOBJ SelectObject(HDC dc, HBRUSH brush) { return SelectObject(dc, reinterpret_cast<HGDIOBJ>(brush)); }
inline BOOL DeleteObject(HBRUSH brush) { return DeleteObject(reinterpret_cast<HGDIOBJ>(brush)); }

// A window's client area; no window: a screen context for measuring, on
// which drawing goes nowhere.
HDC GetDC(HWND window);
// DCX_PARENTCLIP: drawing reaches over the window's children, through the
// overlay that shows XOR marks above every widget.
HDC GetDCEx(HWND window, HANDLE clipRegion, DWORD flags);
int ReleaseDC(HWND window, HDC dc);

HDC CreateCompatibleDC(HDC dc);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
BOOL DeleteDC(HDC dc);
// A bitmap resource of the module.
HBITMAP LoadBitmapW(HINSTANCE instance, const char16_t* name);


} // namespace zor::platform::ui
