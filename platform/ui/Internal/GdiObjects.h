// The records behind GDI handles: pens, brushes, fonts, bitmaps and device
// contexts, all owned by the UI thread's store and found by handle.
#pragma once

#include "platform/ui/Gdi.h"
#include "platform/ui/Text.h"

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

class QImage;

namespace zor::platform::ui::internal {

struct PenObject {
    int style = 0; // PS_SOLID, PS_DASH, PS_DOT or PS_NULL
    int width = 1; // 0 draws one pixel wide
    COLORREF color = 0;
    bool flatCap = false;
};

struct BrushObject {
    bool null = false;
    COLORREF color = 0;
    // A monochrome pattern: rows of bits, 1 showing the background colour.
    int patternWidth = 0;
    int patternHeight = 0;
    std::vector<std::uint8_t> pattern;
};

struct FontObject {
    LOGFONTW log;
    std::u16string face; // the face drawn with
    int pixelSize = 11;
    int cellHeight = 0; // the cell asked for, 0 when the character height was
};

struct BitmapObject {
    std::shared_ptr<QImage> image; // 32-bit
    bool monochrome = false;
};

using GdiObject = std::variant<PenObject, BrushObject, FontObject, BitmapObject>;

struct DcObject {
    HWND window = nullptr;
    bool screen = false;     // measuring only
    bool overlay = false;    // drawing goes into the window's XOR overlay
    bool memory = false;
    HGDIOBJ pen = nullptr;
    HGDIOBJ brush = nullptr;
    HGDIOBJ font = nullptr;
    HGDIOBJ bitmap = nullptr;
    int rop = 13;
    int bkMode = 2;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    UINT textAlign = 0;
    POINT current;
    POINT windowOrg;
    POINT viewportOrg;
};

// Null for an unknown handle or another kind.
template <class T>
T* FindObject(HGDIOBJ handle);
GdiObject* FindGdiObject(HGDIOBJ handle);
HGDIOBJ AddObject(GdiObject object);
DcObject* FindDc(HDC dc);
HDC AddDc(DcObject dc);

// The stock objects, selected into every new DC.
HGDIOBJ StockPen(int which);
HGDIOBJ StockBrush(int which);
HGDIOBJ StockFont(int which);

} // namespace zor::platform::ui::internal

namespace zor::platform::ui::internal {

FontObject MakeFont(const LOGFONTW& log);

} // namespace zor::platform::ui::internal
