/*
 * Keeps every pen, brush, font, bitmap and device context in process-wide hash maps keyed by the
 * handle's value, so a handle is only a number to look up, and a stale one simply fails to be
 * found. A DC records the handles selected into it. SelectObject swaps one slot and answers the
 * old handle, and DeleteObject refuses an object that is still selected in any DC. Stock objects
 * and system colour brushes are built on first request, cached under an integer key, and survive
 * DeleteObject. Window DCs from GetDC end with ReleaseDC, which tells the widget it changed;
 * memory DCs from CreateCompatibleDC end with DeleteDC.
 */
#include "platform/ui/Gdi.h"

#include "platform/ui/Internal/Backing.h"
#include "platform/ui/Internal/GdiObjects.h"
#include "platform/ui/Internal/UiState.h"
#include "platform/ui/Resource.h"
#include "platform/ui/TestHooks.h"

#include <QImage>

#include <unordered_map>

namespace zor::platform::ui {
namespace internal {
namespace {

struct GdiStore {
    std::unordered_map<std::uint64_t, GdiObject> objects;
    std::unordered_map<std::uint64_t, DcObject> dcs;
    std::unordered_map<int, HGDIOBJ> stock; // stock objects and system colour brushes, never deleted
};

// Function-local static, built on its first use.
GdiStore& Store()
{
    static GdiStore store;
    return store;
}

// Stock keys: the stock object numbers, 1000 + a system colour index, and this.
constexpr int kDefaultBitmapKey = 2000;

// Answers the handle cached under key and calls make only the first time; for example, two
// GetStockObject(WHITE_PEN) calls give the same handle.
HGDIOBJ Stock(int key, const auto& make)
{
    GdiStore& store = Store();
    if (const auto found = store.stock.find(key); found != store.stock.end())
        return found->second;
    const HGDIOBJ made = AddObject(make());
    store.stock.emplace(key, made);
    return made;
}

// A linear scan over the cached stock handles.
bool IsStock(HGDIOBJ object)
{
    for (const auto& [key, stock] : Store().stock)
        if (stock == object)
            return true;
    return false;
}

// Scans the four slots of every live DC, so each delete costs one pass over all DCs.
bool SelectedAnywhere(HGDIOBJ object)
{
    for (const auto& [value, dc] : Store().dcs)
        if (dc.pen == object || dc.brush == object || dc.font == object || dc.bitmap == object)
            return true;
    return false;
}

// COLORREF is 0x00BBGGRR and QRgb is 0xAARRGGBB; RGB(255, 0, 0), which is 0x000000FF, becomes
// 0xFFFF0000, opaque red.
QRgb Rgb(COLORREF color)
{
    return qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
}

} // namespace

// The pointer is to a map node, so it stays valid across other insertions until this entry is
// erased.
GdiObject* FindGdiObject(HGDIOBJ handle)
{
    const auto found = Store().objects.find(HandleValue(handle));
    return found == Store().objects.end() ? nullptr : &found->second;
}

// Null when the handle is unknown or holds another kind, for example FindObject<PenObject> on a
// brush handle.
template <class T>
T* FindObject(HGDIOBJ handle)
{
    GdiObject* object = FindGdiObject(handle);
    return object ? std::get_if<T>(object) : nullptr;
}
// Explicit instantiations, so other files can call it with only its declaration.
template PenObject* FindObject<PenObject>(HGDIOBJ);
template BrushObject* FindObject<BrushObject>(HGDIOBJ);
template FontObject* FindObject<FontObject>(HGDIOBJ);
template BitmapObject* FindObject<BitmapObject>(HGDIOBJ);

HGDIOBJ AddObject(GdiObject object)
{
    const HGDIOBJ handle = NewHandle<HGDIOBJ>();
    Store().objects.emplace(HandleValue(handle), std::move(object));
    return handle;
}

DcObject* FindDc(HDC dc)
{
    const auto found = Store().dcs.find(HandleValue(dc));
    return found == Store().dcs.end() ? nullptr : &found->second;
}

// Every new DC starts with the black pen, the white brush and the fixed font, and the pen, brush
// and font the caller put in dc are overwritten; the bitmap slot is kept, which CreateCompatibleDC
// relies on.
HDC AddDc(DcObject dc)
{
    dc.pen = StockPen(BLACK_PEN);
    dc.brush = StockBrush(WHITE_BRUSH);
    dc.font = StockFont(SYSTEM_FIXED_FONT);
    const HDC handle = NewHandle<HDC>();
    Store().dcs.emplace(HandleValue(handle), dc);
    return handle;
}

HGDIOBJ StockPen(int which)
{
    return Stock(which, [which] {
        PenObject pen;
        // Only NULL_PEN gets PS_NULL; WHITE_PEN is white and the others are black.
        pen.style = which == NULL_PEN ? PS_NULL : PS_SOLID;
        pen.color = which == WHITE_PEN ? RGB(255, 255, 255) : 0;
        return GdiObject(pen);
    });
}

HGDIOBJ StockBrush(int which)
{
    return Stock(which, [which] {
        BrushObject brush;
        // Every stock brush is white; NULL_BRUSH differs only by its null mark.
        brush.null = which == NULL_BRUSH;
        brush.color = RGB(255, 255, 255);
        return GdiObject(brush);
    });
}

HGDIOBJ StockFont(int which)
{
    // The lambda ignores which, so every font key builds the same 16-unit face, though each key
    // caches its own object.
    return Stock(which, [] {
        LOGFONTW log;
        log.lfHeight = 16;
        const std::u16string face = u"DejaVu Sans Mono";
        std::copy(face.begin(), face.end(), log.lfFaceName);
        return GdiObject(MakeFont(log));
    });
}

} // namespace internal

using namespace internal;

HPEN CreatePen(int style, int width, COLORREF color)
{
    // Unsupported styles answer null, a negative width becomes 0, and the colour's top byte is
    // dropped.
    if (style != PS_SOLID && style != PS_DASH && style != PS_DOT && style != PS_NULL)
        return nullptr;
    return AddObject(PenObject{style, width < 0 ? 0 : width, color & 0xFFFFFF, false});
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD, const DWORD*)
{
    if (!brush || brush->lbStyle != BS_SOLID)
        return nullptr;
    // The low four bits hold the line style. A cosmetic pen is always one pixel wide whatever
    // width says, and only a geometric pen with PS_ENDCAP_FLAT in bits 8 to 11 gets flat ends.
    const int lineStyle = static_cast<int>(style & 0xF);
    if (lineStyle != PS_SOLID && lineStyle != PS_DASH && lineStyle != PS_DOT && lineStyle != PS_NULL)
        return nullptr;
    const bool geometric = (style & PS_GEOMETRIC) != 0;
    return AddObject(PenObject{lineStyle, geometric ? static_cast<int>(width) : 1, brush->lbColor & 0xFFFFFF,
                               geometric && (style & 0xF00) == PS_ENDCAP_FLAT});
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    BrushObject brush;
    brush.color = color & 0xFFFFFF;
    return reinterpret_cast<HBRUSH>(AddObject(brush));
}

// Reads at most the top-left 8×8 pixels, each becoming 1 when its grey level is at least 128; a
// 16×4 bitmap gives an 8×4 pattern of 32 values.
HBRUSH CreatePatternBrush(HBITMAP bitmap)
{
    const BitmapObject* source = FindObject<BitmapObject>(bitmap);
    if (!source || !source->image || source->image->isNull())
        return nullptr;
    BrushObject brush;
    brush.patternWidth = std::min(source->image->width(), 8);
    brush.patternHeight = std::min(source->image->height(), 8);
    for (int y = 0; y < brush.patternHeight; ++y)
        for (int x = 0; x < brush.patternWidth; ++x)
            brush.pattern.push_back(qGray(source->image->pixel(x, y)) >= 128 ? 1 : 0);
    return reinterpret_cast<HBRUSH>(AddObject(brush));
}

// Only COLOR_WINDOW is white; every other index, COLOR_BTNFACE included, is grey 240,240,240.
COLORREF GetSysColor(int index)
{
    if (index == COLOR_WINDOW)
        return RGB(255, 255, 255);
    return RGB(240, 240, 240);
}

HBRUSH GetSysColorBrush(int index)
{
    // Cached under 1000 + index, so each index has one brush, which DeleteObject keeps while
    // answering TRUE.
    return reinterpret_cast<HBRUSH>(Stock(1000 + index, [index] {
        BrushObject brush;
        brush.color = GetSysColor(index);
        return GdiObject(brush);
    }));
}

// Numbers not listed answer null.
HGDIOBJ GetStockObject(int which)
{
    switch (which) {
    case WHITE_BRUSH:
    case NULL_BRUSH:
        return StockBrush(which);
    case WHITE_PEN:
    case BLACK_PEN:
    case NULL_PEN:
        return StockPen(which);
    case SYSTEM_FIXED_FONT:
        return StockFont(which);
    default:
        return nullptr;
    }
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    DcObject* record = FindDc(dc);
    GdiObject* selected = FindGdiObject(object);
    if (!record || !selected)
        return nullptr;
    HGDIOBJ* slot = nullptr;
    // Picks the slot for the object's kind. A bitmap fits only a memory DC, so selecting one into
    // a window DC answers null and changes nothing.
    if (std::holds_alternative<PenObject>(*selected))
        slot = &record->pen;
    else if (std::holds_alternative<BrushObject>(*selected))
        slot = &record->brush;
    else if (std::holds_alternative<FontObject>(*selected))
        slot = &record->font;
    else if (record->memory)
        slot = &record->bitmap;
    if (!slot)
        return nullptr;
    return std::exchange(*slot, object);
}

BOOL DeleteObject(HGDIOBJ object)
{
    // An unknown or already deleted handle answers FALSE.
    if (!FindGdiObject(object))
        return FALSE;
    // The system's objects stay; one selected into a DC stays until it is
    // deselected, as its drawing would otherwise lose its tool.
    if (IsStock(object))
        return TRUE;
    if (SelectedAnywhere(object))
        return FALSE;
    Store().objects.erase(HandleValue(object));
    return TRUE;
}

HDC GetDC(HWND window)
{
    return GetDCEx(window, nullptr, 0);
}

HDC GetDCEx(HWND window, HANDLE, DWORD flags)
{
    UiState* state = State();
    if (!state)
        return nullptr;
    DcObject dc;
    // A null window gives a screen DC, tied to no window.
    if (!window) {
        dc.screen = true;
        return AddDc(dc);
    }
    const WindowRecord* record = Find(*state, window);
    if (!record)
        return nullptr;
    dc.window = window;
    // Drawing goes to the overlay when the caller asks to reach over children, or when the widget
    // has no backing image.
    dc.overlay = (flags & DCX_PARENTCLIP) != 0 || !BackingImage(record->widget);
    return AddDc(dc);
}

int ReleaseDC(HWND, HDC dc)
{
    // Memory DCs are refused with 0 and belong to DeleteDC. The window argument is not read; the
    // DC's own window is used.
    const DcObject* record = FindDc(dc);
    if (!record || record->memory)
        return 0;
    // If the window still exists, its widget is told it changed so the drawing shows; the selected
    // objects stay with the caller.
    if (UiState* state = State())
        if (const WindowRecord* window = Find(*state, record->window))
            ShowChanged(window->widget);
    Store().dcs.erase(HandleValue(dc));
    return 1;
}

HDC CreateCompatibleDC(HDC)
{
    DcObject dc;
    dc.memory = true;
    // A new memory DC holds the one-pixel monochrome bitmap that all memory
    // DCs share, as on the screen; being a stock object it outlives the DC,
    // which deletes nothing it selected.
    dc.bitmap = Stock(kDefaultBitmapKey, [] {
        BitmapObject bitmap{std::make_shared<QImage>(1, 1, QImage::Format_RGB32), true};
        bitmap.image->fill(Qt::black);
        return GdiObject(bitmap);
    });
    return AddDc(dc);
}

// The DC argument is not consulted: the bitmap is always 32-bit, black and not monochrome, and a
// size of zero or less answers null.
HBITMAP CreateCompatibleBitmap(HDC, int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    BitmapObject bitmap{std::make_shared<QImage>(width, height, QImage::Format_RGB32), false};
    bitmap.image->fill(Qt::black);
    return AddObject(bitmap);
}

// Removes only the DC; the objects selected into it are no longer blocked from DeleteObject.
BOOL DeleteDC(HDC dc)
{
    const DcObject* record = FindDc(dc);
    if (!record)
        return FALSE;
    Store().dcs.erase(HandleValue(dc));
    return TRUE;
}

HBITMAP LoadBitmapW(HINSTANCE instance, const char16_t* name)
{
    // Only integer resource ids are looked up; a string name answers null.
    if (!IS_INTRESOURCE(name))
        return nullptr;
    const auto resource = FindResourceOf<BitmapResource>(
        instance, ResourceKind::Bitmap, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(name)));
    // The pixel count must equal width × height; a 4×3 bitmap needs exactly 12 values.
    if (!resource || resource->width <= 0 || resource->height <= 0 ||
        resource->pixels.size() != static_cast<std::size_t>(resource->width) * resource->height)
        return nullptr;
    BitmapObject bitmap{std::make_shared<QImage>(resource->width, resource->height, QImage::Format_RGB32),
                        resource->monochrome};
    for (int y = 0; y < resource->height; ++y)
        for (int x = 0; x < resource->width; ++x) {
            const std::uint32_t value = resource->pixels[static_cast<std::size_t>(y) * resource->width + x];
            // In a monochrome resource any nonzero value is white and zero is black; otherwise
            // each value is read as a COLORREF.
            bitmap.image->setPixel(x, y, resource->monochrome ? (value ? qRgb(255, 255, 255) : qRgb(0, 0, 0)) : Rgb(value));
        }
    return AddObject(bitmap);
}

// Leaves stock objects out of the object counts but counts every DC, window and memory alike.
GdiObjectCounts CountGdiObjects()
{
    using namespace internal;
    GdiObjectCounts counts;
    for (const auto& [value, object] : Store().objects) {
        // Turns the map key back into a handle to compare it with the stock handles.
        if (IsStock(reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(value))))
            continue;
        if (std::holds_alternative<PenObject>(object))
            ++counts.pens;
        else if (std::holds_alternative<BrushObject>(object))
            ++counts.brushes;
        else if (std::holds_alternative<FontObject>(object))
            ++counts.fonts;
        else
            ++counts.bitmaps;
    }
    counts.deviceContexts = static_cast<int>(Store().dcs.size());
    return counts;
}

} // namespace zor::platform::ui
