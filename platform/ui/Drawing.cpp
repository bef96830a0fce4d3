/*
 * Draws GDI-style on device contexts by writing pixels straight into a QImage. SurfaceOf resolves
 * a DC to an image (a memory DC's bitmap, or a window's backing or overlay image), a clip
 * rectangle and an origin. Raster plots pixels on that surface by the DC's mix mode. Thin solid
 * lines and rectangle fills are plotted pixel by pixel, while wide or styled pens and polygon
 * fills go through a QPainter given the same clip and origin. Every drawing call runs through
 * WithRaster, which then reports the change to the window's widget.
 */
#include "platform/ui/Drawing.h"

#include "platform/ui/Internal/Backing.h"
#include "platform/ui/Internal/Surface.h"
#include "platform/ui/Internal/UiState.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace zor::platform::ui {
namespace internal {

// Clip and origin are in image pixels: a window's client area starts past its non-client insets,
// so with insets left 4 and top 24, DC point (0,0) lands on image pixel (4,24) before the window
// and viewport origins shift it further.
Surface SurfaceOf(const DcObject& dc)
{
    Surface surface;
    if (dc.memory) {
        if (const BitmapObject* bitmap = FindObject<BitmapObject>(dc.bitmap); bitmap && bitmap->image) {
            surface.image = bitmap->image.get();
            surface.clip = RECT{0, 0, bitmap->image->width(), bitmap->image->height()};
        }
    } else if (UiState* state = State(); state && dc.window) {
        if (const WindowRecord* record = Find(*state, dc.window); record && record->widget) {
            surface.image = dc.overlay ? OverlayImage(record->widget) : BackingImage(record->widget);
            surface.xorOverlay = dc.overlay;
            surface.widget = record->widget;
            const RECT insets = NonClientInsets(*record);
            surface.clip = RECT{insets.left, insets.top, record->rect.right - record->rect.left - insets.right,
                                record->rect.bottom - record->rect.top - insets.bottom};
            surface.origin = POINT{insets.left, insets.top};
        }
    }
    surface.origin.x += dc.viewportOrg.x - dc.windowOrg.x;
    surface.origin.y += dc.viewportOrg.y - dc.windowOrg.y;
    // The clip is cut to the image's bounds, so At never reaches past the scan lines even when the
    // window rectangle is larger than its image.
    if (surface.image)
        surface.clip = RECT{std::max(surface.clip.left, 0), std::max(surface.clip.top, 0),
                            std::min<int>(surface.clip.right, surface.image->width()),
                            std::min<int>(surface.clip.bottom, surface.image->height())};
    return surface;
}

} // namespace internal

namespace {

using namespace internal;

QRgb ToRgb(COLORREF color)
{
    return qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
}

// Draws one device's worth of pixels by the DC's mix mode.
class Raster {
public:
    explicit Raster(DcObject& dc) : dc_(dc), surface_(SurfaceOf(dc)) {}

    bool Drawable() const { return surface_.image != nullptr; }
    const Surface& surface() const { return surface_; }
    // XOR applies under R2_XORPEN and also whenever the surface is the overlay, whatever the DC's
    // mode.
    bool Xor() const { return dc_.rop == R2_XORPEN || surface_.xorOverlay; }

    // By the mix mode.
    void Plot(int x, int y, QRgb color)
    {
        // XOR flips only the colour bits and keeps the destination's alpha, e.g. 0xFFFFFFFF under
        // red 0xFFFF0000 becomes 0xFF00FFFF.
        if (QRgb* pixel = At(x, y))
            *pixel = Xor() ? ((*pixel ^ color) & 0xFFFFFF) | (*pixel & 0xFF000000) : color;
    }

    // Replacing, whatever the mix mode.
    void Put(int x, int y, QRgb color)
    {
        if (QRgb* pixel = At(x, y))
            *pixel = color;
    }

    // One pixel wide, the last pixel left out.
    void Line(int x0, int y0, int x1, int y1, QRgb color)
    {
        // Bresenham's algorithm with one combined error term; the loop stops on reaching the end
        // point before plotting it, so (0,0) to (3,1) plots (0,0), (1,0) and (2,1), and a
        // zero-length line plots nothing.
        const int dx = std::abs(x1 - x0);
        const int dy = -std::abs(y1 - y0);
        const int sx = x0 < x1 ? 1 : -1;
        const int sy = y0 < y1 ? 1 : -1;
        int error = dx + dy;
        while (x0 != x1 || y0 != y1) {
            Plot(x0, y0, color);
            const int twice = 2 * error;
            if (twice >= dy) {
                error += dy;
                x0 += sx;
            }
            if (twice <= dx) {
                error += dx;
                y0 += sy;
            }
        }
    }

    // Columns left..right-1, rows top..bottom-1, by the brush.
    void Fill(int left, int top, int right, int bottom, const BrushObject& brush)
    {
        if (brush.null)
            return;
        // Only the drawable part: a rectangle far larger than the window
        // would otherwise cost a probe per pixel of it.
        left = std::max<long long>(left, static_cast<long long>(surface_.clip.left) - surface_.origin.x);
        top = std::max<long long>(top, static_cast<long long>(surface_.clip.top) - surface_.origin.y);
        right = std::min<long long>(right, static_cast<long long>(surface_.clip.right) - surface_.origin.x);
        bottom = std::min<long long>(bottom, static_cast<long long>(surface_.clip.bottom) - surface_.origin.y);
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                Plot(x, y, BrushColor(brush, x, y));
    }

    // At a point of the DC's coordinates; a pattern is aligned to the device
    // origin, whatever the window and viewport origins.
    QRgb BrushColor(const BrushObject& brush, int x, int y) const
    {
        if (brush.pattern.empty())
            return ToRgb(brush.color);
        x += dc_.viewportOrg.x - dc_.windowOrg.x;
        y += dc_.viewportOrg.y - dc_.windowOrg.y;
        // The double modulo keeps negative coordinates in range: with an 8-wide pattern, x = -3
        // gives ((-3 % 8) + 8) % 8 = 5.
        const int px = ((x % brush.patternWidth) + brush.patternWidth) % brush.patternWidth;
        const int py = ((y % brush.patternHeight) + brush.patternHeight) % brush.patternHeight;
        // A set pattern entry takes the background colour, a clear one the text colour.
        return ToRgb(brush.pattern[static_cast<std::size_t>(py * brush.patternWidth + px)] ? dc_.bkColor : dc_.textColor);
    }

    // Wide or patterned pens, and polygon fills, go through Qt on the same image.
    void Prepare(QPainter& painter)
    {
        painter.setClipRect(surface_.clip.left, surface_.clip.top, surface_.clip.right - surface_.clip.left,
                            surface_.clip.bottom - surface_.clip.top);
        // The clip is set before the translate, so it stays in image pixels while drawing
        // coordinates become the DC's, matching At's mapping.
        painter.translate(surface_.origin.x, surface_.origin.y);
        painter.setRenderHint(QPainter::Antialiasing, false);
        if (Xor())
            painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    }

    void Shown() { ShowChanged(surface_.widget); }

private:
    // Null outside the drawable part.
    QRgb* At(int x, int y)
    {
        x += surface_.origin.x;
        y += surface_.origin.y;
        if (x < surface_.clip.left || y < surface_.clip.top || x >= surface_.clip.right || y >= surface_.clip.bottom)
            return nullptr;
        return reinterpret_cast<QRgb*>(surface_.image->scanLine(y)) + x;
    }

    DcObject& dc_;
    Surface surface_;
};

PenObject PenOf(const DcObject& dc)
{
    const PenObject* pen = FindObject<PenObject>(dc.pen);
    return pen ? *pen : PenObject{};
}

BrushObject BrushOf(const DcObject& dc)
{
    const BrushObject* brush = FindObject<BrushObject>(dc.brush);
    BrushObject none;
    none.null = true;
    return brush ? *brush : none;
}

bool PlainPen(const PenObject& pen)
{
    // Only a solid pen of width 0 or 1 is drawn by Raster::Line; every other pen is drawn by Qt.
    return pen.style == PS_SOLID && pen.width <= 1;
}

QPen QtPen(const PenObject& pen)
{
    QPen result(QColor(ToRgb(pen.color)), std::max(pen.width, 1));
    result.setStyle(pen.style == PS_DASH ? Qt::DashLine : pen.style == PS_DOT ? Qt::DotLine : Qt::SolidLine);
    result.setCapStyle(pen.flatCap ? Qt::FlatCap : Qt::RoundCap);
    result.setJoinStyle(Qt::RoundJoin);
    return result;
}

QPolygon QtPolygon(const POINT* points, int count)
{
    QPolygon polygon;
    for (int i = 0; i < count; ++i)
        polygon << QPoint(points[i].x, points[i].y);
    return polygon;
}

void Stroke(Raster& raster, const PenObject& pen, const POINT* points, int count, bool closed)
{
    if (pen.style == PS_NULL || count < 2)
        return;
    if (PlainPen(pen)) {
        for (int i = 0; i + 1 < count; ++i)
            raster.Line(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, ToRgb(pen.color));
        if (closed)
            raster.Line(points[count - 1].x, points[count - 1].y, points[0].x, points[0].y, ToRgb(pen.color));
        return;
    }
    QPainter painter(raster.surface().image);
    raster.Prepare(painter);
    painter.setPen(QtPen(pen));
    const QPolygon polygon = QtPolygon(points, count);
    // A wide pen is centred on its line: Qt centres it on the pixel centres.
    painter.translate(0.5, 0.5);
    if (closed)
        painter.drawPolygon(polygon);
    else
        painter.drawPolyline(polygon);
}

template <class Action>
BOOL WithRaster(HDC dc, Action action)
{
    // A missing DC fails, while a DC with nothing to draw on succeeds without drawing; the action
    // runs only on a drawable surface, after which Shown marks the widget's image as changed.
    DcObject* record = FindDc(dc);
    if (!record)
        return FALSE;
    Raster raster(*record);
    if (!raster.Drawable())
        return TRUE;
    action(*record, raster);
    raster.Shown();
    return TRUE;
}

// Swaps one DC field and answers its old value, or `failed` when the handle names no DC.
template <class T>
T Exchange(HDC dc, T DcObject::*field, T value, T failed)
{
    DcObject* record = FindDc(dc);
    return record ? std::exchange(record->*field, value) : failed;
}

// Sets one of the DC's points, handing back the previous one.
BOOL MovePoint(HDC dc, POINT DcObject::*field, int x, int y, POINT* previous)
{
    DcObject* record = FindDc(dc);
    if (!record)
        return FALSE;
    const POINT old = std::exchange(record->*field, POINT{x, y});
    if (previous)
        *previous = old;
    return TRUE;
}

} // namespace

namespace internal {

BOOL PutImage(HDC dc, int x, int y, const QImage& block)
{
    return WithRaster(dc, [&](DcObject&, Raster& raster) {
        // Pixels of zero alpha are skipped, so a block's transparent parts leave the target as it
        // was; the others are written opaque and replace the target's pixels whatever the mix
        // mode.
        for (int row = 0; row < block.height(); ++row)
            for (int column = 0; column < block.width(); ++column)
                if (const QRgb pixel = block.pixel(column, row); qAlpha(pixel))
                    raster.Put(x + column, y + row, pixel | 0xFF000000);
    });
}

} // namespace internal

int SetROP2(HDC dc, int mode)
{
    // Any mode but copy or XOR is refused with 0 and leaves the DC as it was.
    return mode == R2_COPYPEN || mode == R2_XORPEN ? Exchange(dc, &DcObject::rop, mode, 0) : 0;
}

int SetBkMode(HDC dc, int mode)
{
    return mode == TRANSPARENT || mode == OPAQUE ? Exchange(dc, &DcObject::bkMode, mode, 0) : 0;
}

COLORREF SetTextColor(HDC dc, COLORREF color)
{
    // Only red, green and blue are kept; the top byte is dropped.
    return Exchange(dc, &DcObject::textColor, color & 0xFFFFFF, CLR_INVALID);
}

COLORREF SetBkColor(HDC dc, COLORREF color)
{
    return Exchange(dc, &DcObject::bkColor, color & 0xFFFFFF, CLR_INVALID);
}

UINT SetTextAlign(HDC dc, UINT align)
{
    return Exchange(dc, &DcObject::textAlign, align, 0xFFFFFFFFu);
}

int SetMapMode(HDC dc, int mode)
{
    // Only device units are kept.
    return FindDc(dc) && mode == MM_TEXT ? MM_TEXT : 0;
}

BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous)
{
    return MovePoint(dc, &DcObject::windowOrg, x, y, previous);
}

BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous)
{
    return MovePoint(dc, &DcObject::viewportOrg, x, y, previous);
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous)
{
    return MovePoint(dc, &DcObject::current, x, y, previous);
}

BOOL LineTo(HDC dc, int x, int y)
{
    DcObject* record = FindDc(dc);
    if (!record)
        return FALSE;
    // The current position moves before drawing, so it moves even when the DC has nothing to draw
    // on.
    const POINT line[2] = {record->current, POINT{x, y}};
    record->current = line[1];
    return WithRaster(dc, [&](DcObject& object, Raster& raster) { Stroke(raster, PenOf(object), line, 2, false); });
}

BOOL Polyline(HDC dc, const POINT* points, int count)
{
    if (!points || count < 2)
        return FALSE;
    return WithRaster(dc, [&](DcObject& object, Raster& raster) { Stroke(raster, PenOf(object), points, count, false); });
}

BOOL Polygon(HDC dc, const POINT* points, int count)
{
    if (!points || count < 2)
        return FALSE;
    return WithRaster(dc, [&](DcObject& object, Raster& raster) {
        const BrushObject brush = BrushOf(object);
        if (!brush.null) {
            // The whole fill takes one colour, the brush's colour at DC point (0,0), so a
            // patterned brush fills the polygon in a single colour.
            QPainterPath path;
            path.setFillRule(Qt::OddEvenFill);
            path.addPolygon(QtPolygon(points, count));
            path.closeSubpath();
            QPainter painter(raster.surface().image);
            raster.Prepare(painter);
            painter.fillPath(path, QColor(raster.BrushColor(brush, 0, 0)));
        }
        Stroke(raster, PenOf(object), points, count, true);
    });
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    return WithRaster(dc, [&](DcObject& object, Raster& raster) {
        const PenObject pen = PenOf(object);
        const BrushObject brush = BrushOf(object);
        // With a null pen the brush covers one pixel less on the right and bottom: (0,0,10,10)
        // fills columns and rows 0..8.
        if (pen.style == PS_NULL) {
            raster.Fill(left, top, right - 1, bottom - 1, brush);
            return;
        }
        if (right - left < 1 || bottom - top < 1)
            return;
        // The brush stays inside the pen's width on every side: for (0,0,10,10) and a one-pixel
        // pen it covers 1..8, leaving columns and rows 0 and 9 to the pen.
        const int width = std::max(pen.width, 1);
        raster.Fill(left + width, top + width, right - width, bottom - width, brush);
        if (PlainPen(pen)) {
            const POINT ring[4] = {{left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}};
            // A rectangle one pixel wide or high is filled whole in the pen's colour, since its
            // ring would fold back onto itself.
            if (right - left == 1 || bottom - top == 1) {
                BrushObject solid;
                solid.color = pen.color;
                raster.Fill(left, top, right, bottom, solid);
                return;
            }
            Stroke(raster, pen, ring, 4, true);
            return;
        }
        // The ring runs along the wide pen's centre line so the stroke stays inside the rectangle:
        // width 3 on (0,0,10,10) runs from (1,1) to (8,8) and covers 0..9.
        const POINT ring[4] = {{left + width / 2, top + width / 2}, {right - 1 - (width - 1) / 2, top + width / 2},
                               {right - 1 - (width - 1) / 2, bottom - 1 - (width - 1) / 2},
                               {left + width / 2, bottom - 1 - (width - 1) / 2}};
        Stroke(raster, pen, ring, 4, true);
    });
}

BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop)
{
    DcObject* from = FindDc(source);
    // Only SRCCOPY is done; a missing source or an empty size fails here, and a missing target
    // fails in PutImage.
    if (!from || rop != SRCCOPY || width <= 0 || height <= 0)
        return FALSE;
    const Surface input = SurfaceOf(*from);
    if (!input.image)
        return FALSE;
    // Copied first, so that a DC may copy within itself; what lies outside the
    // source's drawable part is left out, so nothing beyond it is copied.
    width = std::min(width, input.clip.right - (sourceX + input.origin.x));
    height = std::min(height, input.clip.bottom - (sourceY + input.origin.y));
    if (width <= 0 || height <= 0)
        return TRUE;
    QImage block(width, height, QImage::Format_ARGB32);
    block.fill(Qt::transparent);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const int sx = sourceX + input.origin.x + column;
            const int sy = sourceY + input.origin.y + row;
            if (sx >= input.clip.left && sy >= input.clip.top && sx < input.clip.right && sy < input.clip.bottom)
                block.setPixel(column, row, input.image->pixel(sx, sy) | 0xFF000000);
        }
    return PutImage(target, x, y, block);
}

} // namespace zor::platform::ui
