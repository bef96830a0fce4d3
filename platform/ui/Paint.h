// The update region of a window and WM_PAINT. WM_PAINT is made for a window
// with something to repaint only when no posted message or input waits, and
// before any WM_TIMER. The update region is kept as its bounding rectangle.
#pragma once

#include "platform/ui/Gdi.h"

namespace zor::platform::ui {

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE;
    RECT rcPaint;
};

// A null rectangle: the whole client area.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
// Sends WM_PAINT at once when something waits to be repainted.
BOOL UpdateWindow(HWND window);
// Whether something waits; the rectangle receives its bounds.
BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);
// Sends WM_ERASEBKGND first when erasing was asked; validates the window.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

// Fills with the brush (or system colour index + 1) in the DC's coordinates.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);

} // namespace zor::platform::ui
