/*
 * Wraps a device context for drawing with y growing upward: each y passes through FlipY and each
 * coordinate is cut to 32 bits by To32. Pens are created on each SetPen and owned here, while
 * brushes and fonts belong to their objects and are held by reference while selected. The first
 * object each kind of selection replaced is saved so the destructor can restore the context, and
 * it also releases the context to its window when asked.
 */
#include "ui/Frame/Control/Drawing/Paint/DC/Dc.h"

#include "core/common/Object/Tracer.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Text.h"
#include "ui/Image/Color.h"

namespace gdi = zor::platform::ui;

namespace {

// GDI takes 32-bit coordinates; like the original truncating cast, values
// wrap, but without undefined behaviour.
int To32(int64_t value)
{
    // Going through unsigned types keeps the narrowing defined: 2^32 + 5 becomes 5 and 2^31
    // becomes -2^31.
    return static_cast<int>(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value))));
}

// Any style other than solid or dash makes a pen that draws no line.
int GdiPenStyle(int32_t style)
{
    switch (style) {
    case kZorUiPenSolid:
        return gdi::PS_SOLID;
    case kZorUiPenDash:
        return gdi::PS_DASH;
    default:
        return gdi::PS_NULL;
    }
}

} // namespace

CZorUiDc::CZorUiDc(gdi::HDC dc, int64_t clientHeight, bool flip, gdi::HWND window, bool releaseToWindow) noexcept
    : dc_(dc), clientHeight_(clientHeight), flip_(flip), window_(window), releaseToWindow_(releaseToWindow)
{
}

CZorPtr<IZorUiDc> CZorUiDc::OverOwnedDc(gdi::HDC dc, int64_t clientHeight)
{
    // Flips y against the given height and never releases the context, which stays the caller's.
    return ZorNew<CZorUiDc>(dc, clientHeight, true, nullptr, false);
}

CZorUiDc::~CZorUiDc()
{
    if (!dc_)
        return;
    // The held font and brush stay alive until their saved objects are back,
    // so the DC never refers to a deleted object.
    if (savedPen_)
        gdi::SelectObject(dc_, savedPen_);
    // The created pen is deleted only after the saved pen is back in the context.
    if (createdPen_ && !gdi::DeleteObject(createdPen_))
        ZOR_TRACE();
    if (savedFont_)
        gdi::SelectObject(dc_, savedFont_);
    font_ = nullptr;
    if (savedBrush_)
        gdi::SelectObject(dc_, savedBrush_);
    brush_ = nullptr;
    if (releaseToWindow_)
        gdi::ReleaseDC(window_, dc_);
}

// With flipping and a client height of 300, y 10 becomes row 290; without flipping y passes
// unchanged apart from the cut to 32 bits.
int CZorUiDc::FlipY(int64_t y) const
{
    // In 32 bits, as GDI would compute it: a height or y beyond them wraps.
    return flip_ ? To32(static_cast<int64_t>(To32(clientHeight_)) - To32(y)) : To32(y);
}

void CZorUiDc::SelectAndSave(gdi::HGDIOBJ object, gdi::HGDIOBJ& saved)
{
    const gdi::HGDIOBJ replaced = gdi::SelectObject(dc_, object);
    if (!replaced)
        ZOR_TRACE();
    // Only the first replaced object is kept; later selections replace this wrapper's own objects,
    // which must not be restored at the end.
    if (!saved)
        saved = replaced;
}

void CZorUiDc::SetPen(IZorUiPen* pen)
{
    // Only pens of the framework's own class are accepted, and each call reads the pen afresh into
    // a new handle.
    auto* description = dynamic_cast<CZorUiPen*>(pen);
    if (!description) {
        ZOR_TRACE();
        return;
    }
    const gdi::COLORREF color = description->Color() ? ZorUiWinColor(description->Color()) : gdi::RGB(0, 0, 0);
    const gdi::HPEN created = gdi::CreatePen(GdiPenStyle(description->Style()), To32(description->Width()), color);
    if (!created) {
        ZOR_TRACE();
        return;
    }
    // The new pen is selected before the previously created one is deleted, so the context never
    // holds a deleted pen.
    SelectAndSave(created, savedPen_);
    if (createdPen_ && !gdi::DeleteObject(createdPen_))
        ZOR_TRACE();
    createdPen_ = created;
}

void CZorUiDc::SetBrush(IZorUiBrush* brush)
{
    auto* solid = dynamic_cast<CZorUiBrush*>(brush);
    if (!solid || !solid->Handle()) {
        ZOR_TRACE();
        return;
    }
    SelectAndSave(reinterpret_cast<gdi::HGDIOBJ>(solid->Handle()), savedBrush_);
    // Holding the brush keeps its handle alive while it is selected.
    brush_.Assign(brush);
}

void CZorUiDc::SetFont(IZorUiFont* font)
{
    const auto winFont = CZorPtr<IZorUiWinFont>::Query(font);
    const gdi::HFONT handle = winFont ? winFont->GetHandle() : nullptr;
    if (!handle) {
        ZOR_TRACE();
        return;
    }
    SelectAndSave(handle, savedFont_);
    font_.Assign(font);
    // From the first font on, text is drawn with a transparent background.
    gdi::SetBkMode(dc_, gdi::TRANSPARENT);
}

bool CZorUiDc::FlippedPoints(IZorUiPolyline* polyline)
{
    if (!polyline) {
        ZOR_TRACE();
        return false;
    }
    const uint64_t count = polyline->GetCount();
    // Fewer than two points is traced and draws nothing; the upper bound keeps the count within
    // the int that GDI takes.
    if (count < 2 || count > static_cast<uint64_t>(INT32_MAX)) {
        ZOR_TRACE();
        return false;
    }
    // points_ is reused across calls, so its buffer grows to the largest polyline drawn.
    points_.resize(count);
    for (uint64_t i = 0; i < count; ++i) {
        int64_t x = 0;
        int64_t y = 0;
        polyline->GetPoint(i, &x, &y);
        points_[i] = {To32(x), FlipY(y)};
    }
    return true;
}

void CZorUiDc::Polyline(IZorUiPolyline* polyline)
{
    if (FlippedPoints(polyline) && !gdi::Polyline(dc_, points_.data(), static_cast<int>(points_.size())))
        ZOR_TRACE();
}

void CZorUiDc::Polygon(IZorUiPolyline* polyline)
{
    if (FlippedPoints(polyline) && !gdi::Polygon(dc_, points_.data(), static_cast<int>(points_.size())))
        ZOR_TRACE();
}

void CZorUiDc::Rectangle(IZorUiRectangle* rectangle)
{
    if (!rectangle) {
        ZOR_TRACE();
        return;
    }
    if (!gdi::Rectangle(dc_, To32(rectangle->GetLeft()), FlipY(rectangle->GetTop()), To32(rectangle->GetRight()),
                        FlipY(rectangle->GetBottom())))
        ZOR_TRACE();
}

CZorPtr<IZorUiPoint> CZorUiDc::MeasureText(const char16_t* text)
{
    if (!text) {
        ZOR_TRACE();
        text = u"";
    }
    // Any box will do: only the calculated width and height are read.
    gdi::RECT box{100, 100, 1000, 1000};
    // DT_CALCRECT only measures: the box is resized to fit the text and nothing is drawn.
    gdi::DrawTextW(dc_, text, -1, &box, gdi::DT_CALCRECT | gdi::DT_NOCLIP);
    return CZorUiPoint::New(static_cast<int64_t>(box.right) - box.left, static_cast<int64_t>(box.bottom) - box.top);
}

void CZorUiDc::DrawText(IZorUiPoint* point, int32_t horizontal, int32_t vertical, const char16_t* text)
{
    if (!point || !text) {
        ZOR_TRACE();
        return;
    }
    // In 32 bits like every coordinate handed to GDI.
    const int64_t x = To32(point->GetX());
    const int64_t y = To32(point->GetY());
    // The box only anchors the text (DT_NOCLIP): its edge or centre is where
    // the alignment puts the text.
    int64_t left = x;
    int64_t right = x + 10;
    gdi::UINT format = gdi::DT_NOCLIP | gdi::DT_LEFT;
    // Centre puts x in the middle of a 20-wide box (x 50 gives 40 to 60), and right ends the box
    // at x.
    if (horizontal == kZorUiAlignCenter) {
        left = x - 10;
        right = x + 10;
        format = gdi::DT_NOCLIP | gdi::DT_CENTER;
    } else if (horizontal == kZorUiAlignRight) {
        left = x - 10;
        right = x;
        format = gdi::DT_NOCLIP | gdi::DT_RIGHT;
    }
    // The box's upper and lower edge in drawing coordinates (y upward).
    int64_t upper = y + 10;
    int64_t lower = y;
    // Top hangs the text below y, middle centres it on y on one line, and anything else, bottom
    // included, stands it on y on one line. With flipping and height 300, top at y 100 gives a box
    // from row 200 to 210.
    if (vertical == kZorUiAlignTop) {
        upper = y;
        lower = y - 10;
        format |= gdi::DT_TOP;
    } else if (vertical == kZorUiAlignMiddle) {
        upper = y + 10;
        lower = y - 10;
        format |= gdi::DT_VCENTER | gdi::DT_SINGLELINE;
    } else {
        format |= gdi::DT_BOTTOM | gdi::DT_SINGLELINE;
    }
    // Once flipped, the upper edge becomes the box's top row and the lower edge its bottom row, as
    // GDI expects.
    gdi::RECT box{To32(left), FlipY(upper), To32(right), FlipY(lower)};
    gdi::DrawTextW(dc_, text, -1, &box, format);
}
