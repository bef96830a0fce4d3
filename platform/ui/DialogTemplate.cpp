/*
 * Turns a dialog template's font and dialog units into pixels. CreateDialogFont builds the font at
 * 96 dots per inch. MeasureBaseUnits reads that font's average letter width and height.
 * DialogUnitsToPixels scales template coordinates by those units, through MulDiv's rounded
 * scaling.
 */
#include "platform/ui/DialogTemplate.h"

#include "platform/ui/Internal/GdiObjects.h"
#include "platform/ui/Internal/QtFont.h"
#include "platform/ui/Text.h"

#include <QFontMetrics>
#include <QString>

#include <algorithm>
#include <cstdint>

namespace zor::platform::ui {

int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    // The product is formed in 64 bits so two large ints cannot overflow it; the sign is split off
    // so that adding half the divisor rounds away from zero on both sides, e.g. MulDiv(-7, 1, 2)
    // gives -((7 + 1) / 2) = -4.
    std::int64_t product = static_cast<std::int64_t>(number) * numerator;
    const bool negative = (product < 0) != (denominator < 0);
    product = product < 0 ? -product : product;
    const std::int64_t divisor = denominator < 0 ? -static_cast<std::int64_t>(denominator) : denominator;
    const std::int64_t quotient = (product + divisor / 2) / divisor;
    return static_cast<int>(negative ? -quotient : quotient);
}

HFONT CreateDialogFont(int pointSize, std::u16string_view face)
{
    LOGFONTW log;
    // Points at 96 dots per inch: 8 points are 11 pixels of character height.
    log.lfHeight = -MulDiv(pointSize, 96, 72);
    // At most LF_FACESIZE - 1 characters of the face are copied, however long the face is.
    const std::size_t count = std::min<std::size_t>(face.size(), LF_FACESIZE - 1);
    std::copy_n(face.data(), count, log.lfFaceName);
    return CreateFontIndirectW(&log);
}

DialogBaseUnits MeasureBaseUnits(HFONT font)
{
    const internal::FontObject* object = internal::FindObject<internal::FontObject>(font);
    // A handle that names no font is measured as the font of a default LOGFONTW.
    const internal::FontObject fallback = object ? *object : internal::MakeFont(LOGFONTW{});
    const QFontMetrics metrics(internal::QtFont(fallback));
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    DialogBaseUnits units;
    // The 52 letters' total advance divided by 52 and rounded: a total of 338 pixels gives 7.
    units.cx = MulDiv(metrics.horizontalAdvance(letters), 1, 52);
    units.cy = fallback.cellHeight ? fallback.cellHeight : metrics.height();
    return units;
}

RECT DialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int cx, int cy)
{
    const int left = MulDiv(x, units.cx, 4);
    const int top = MulDiv(y, units.cy, 8);
    return RECT{left, top, left + MulDiv(cx, units.cx, 4), top + MulDiv(cy, units.cy, 8)};
}

} // namespace zor::platform::ui
