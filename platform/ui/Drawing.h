// Drawing on a device context. Lines and fills are not antialiased and keep
// GDI's pixel rules: a line leaves out its last pixel; a rectangle covers
// columns left..right-1 and rows top..bottom-1, its outermost ring drawn by
// the pen and the inside by the brush.
#pragma once

#include "platform/ui/Gdi.h"

namespace zor::platform::ui {

inline constexpr int R2_XORPEN = 7;
inline constexpr int R2_COPYPEN = 13;
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
inline constexpr UINT TA_LEFT = 0;
inline constexpr UINT TA_TOP = 0;
inline constexpr int MM_TEXT = 1;
inline constexpr DWORD SRCCOPY = 0x00CC0020;

// Each answers the previous value.
int SetROP2(HDC dc, int mode);
int SetBkMode(HDC dc, int mode);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF SetBkColor(HDC dc, COLORREF color);
UINT SetTextAlign(HDC dc, UINT align);
int SetMapMode(HDC dc, int mode);
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
// Filled by the alternate (even-odd) rule.
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop);

} // namespace zor::platform::ui
