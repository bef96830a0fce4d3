// Dialog templates: the layout of a dialog and its controls in dialog units,
// kept in the resource registry under ResourceKind::Dialog, and the rules
// that turn dialog units into pixels.
#pragma once

#include "platform/ui/Gdi.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Types.h"

#include <string>
#include <string_view>
#include <vector>

namespace zor::platform::ui {

// One control: class name, text, id (-1 for items that nobody addresses),
// position and size in dialog units and style (WS_CHILD is implied).
struct DialogItemTemplate {
    std::u16string className;
    std::u16string text;
    int id = -1;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
};

// A popup dialog's position counts from its owner's client origin, a child
// dialog's from its parent's; the size is that of the client area. A point
// size of 0 names no font: the dialog gets no WM_SETFONT.
struct DialogTemplate final : ResourceData {
    std::u16string caption;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    int pointSize = 0;
    std::u16string face;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::vector<DialogItemTemplate> items;
};

// number * numerator / denominator, rounded half away from zero; -1 when
// the denominator is 0.
int MulDiv(int number, int numerator, int denominator);

// The dialog font's base units: cx the rounded average width of "A".."Z" and
// "a".."z", cy the font's height.
struct DialogBaseUnits {
    int cx = 0;
    int cy = 0;
};

// The font of a template's point size and face at 96 dots per inch; the
// caller owns it (DeleteObject).
HFONT CreateDialogFont(int pointSize, std::u16string_view face);
DialogBaseUnits MeasureBaseUnits(HFONT font);
// Dialog units to pixels: x = du * cx / 4, y = du * cy / 8.
RECT DialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int cx, int cy);

} // namespace zor::platform::ui
