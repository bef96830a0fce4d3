/*
 * Turns LOGFONTW records into Qt fonts, and measures and draws text on device contexts. MakeFont
 * maps the asked face through a fixed table and turns lfHeight into a pixel size. QtFont builds
 * the QFont that each measure and draw uses, and FontOf takes the DC's selected font or one shared
 * default. DrawTextW splits the text into lines and measures them with QFontMetrics. It then
 * either answers the size or paints each line onto the DC's surface, under its clip, background
 * mode and colours.
 */
#include "platform/ui/Text.h"

#include "platform/ui/Drawing.h"
#include "platform/ui/Internal/Backing.h"
#include "platform/ui/Internal/GdiObjects.h"
#include "platform/ui/Internal/QtFont.h"
#include "platform/ui/Internal/Surface.h"
#include "platform/ui/Internal/UiState.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace zor::platform::ui {
namespace internal {
namespace {

// Only "DejaVu Sans Mono" keeps its name; any other asked face maps to "DejaVu Sans".
std::u16string FaceDrawnWith(std::u16string_view asked)
{
    if (asked == u"DejaVu Sans Mono")
        return u"DejaVu Sans Mono";
    // The dialog faces, and every face not installed, by one stand-in, so
    // that fontconfig's choice among other installed fonts changes nothing.
    return u"DejaVu Sans";
}

} // namespace

QFont QtFont(const FontObject& font)
{
    QFont qt(QString::fromUtf16(font.face.data(), static_cast<qsizetype>(font.face.size())));
    // A pixel size below 1 is raised to 1 before it reaches Qt.
    qt.setPixelSize(std::max(font.pixelSize, 1));
    // Weight 0 becomes 400, and other weights are held in 100..900 before the cast, e.g. 1000
    // becomes 900.
    qt.setWeight(static_cast<QFont::Weight>(font.log.lfWeight ? std::clamp(font.log.lfWeight, 100, 900) : 400));
    qt.setItalic(font.log.lfItalic != 0);
    qt.setUnderline(font.log.lfUnderline != 0);
    qt.setStrikeOut(font.log.lfStrikeOut != 0);
    // Without merging, glyphs missing from the face are not borrowed from other fonts, so measures
    // depend on the face alone.
    qt.setStyleStrategy(QFont::NoFontMerging);
    return qt;
}

namespace {

const FontObject& FontOf(const DcObject& dc)
{
    // A DC with no font selected, or a handle that finds no font, measures and draws with this one
    // font built from a default LOGFONTW.
    static const FontObject fallback = MakeFont(LOGFONTW{});
    const FontObject* font = FindObject<FontObject>(dc.font);
    return font ? *font : fallback;
}

} // namespace

FontObject MakeFont(const LOGFONTW& log)
{
    FontObject font;
    font.log = log;
    // The name ends at the first NUL within the first 31 units, so a face array with no terminator
    // is cut rather than overrun.
    const std::u16string_view asked(log.lfFaceName, std::find(log.lfFaceName, log.lfFaceName + LF_FACESIZE - 1, u'\0') -
                                                        log.lfFaceName);
    font.face = FaceDrawnWith(asked);
    // A negative height is the pixel size itself, e.g. -13 gives 13; a height of 0 leaves the
    // record's own pixel size.
    if (log.lfHeight < 0) {
        font.pixelSize = -log.lfHeight;
    } else if (log.lfHeight > 0) {
        // A cell height: the largest size whose line fits in it.
        font.cellHeight = log.lfHeight;
        font.pixelSize = log.lfHeight;
        // Steps the size down until Qt's line height fits the cell, e.g. if size 16 gives a
        // 19-pixel line the loop tries 15, 14 and so on until the line is at most 16.
        while (font.pixelSize > 1 && QFontMetrics(QtFont(font)).height() > log.lfHeight)
            --font.pixelSize;
    }
    return font;
}

} // namespace internal

using namespace internal;

HFONT CreateFontIndirectW(const LOGFONTW* font)
{
    // A non-zero weight outside 100..900 answers a null handle, so fonts made here only carry
    // weights QtFont need not clamp.
    if (!font || (font->lfWeight != 0 && (font->lfWeight < 100 || font->lfWeight > 900)))
        return nullptr;
    return AddObject(MakeFont(*font));
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics)
{
    const DcObject* record = FindDc(dc);
    if (!record || !metrics)
        return FALSE;
    const FontObject& font = FontOf(*record);
    const QFontMetrics measure(QtFont(font));
    metrics->tmDescent = measure.descent();
    // A font made from a positive lfHeight reports that cell height rather than Qt's line height,
    // and the ascent is taken from it so that ascent plus descent equals tmHeight.
    metrics->tmHeight = font.cellHeight ? font.cellHeight : measure.height();
    metrics->tmAscent = metrics->tmHeight - metrics->tmDescent;
    metrics->tmAveCharWidth = measure.averageCharWidth();
    metrics->tmWeight = font.log.lfWeight ? font.log.lfWeight : 400;
    metrics->tmItalic = font.log.lfItalic ? 1 : 0;
    metrics->tmUnderlined = font.log.lfUnderline ? 1 : 0;
    metrics->tmStruckOut = font.log.lfStrikeOut ? 1 : 0;
    metrics->tmCharSet = font.log.lfCharSet;
    // Low bit clear means a fixed pitch, as GDI reports it.
    metrics->tmPitchAndFamily = static_cast<BYTE>((font.face == u"DejaVu Sans Mono" ? 0 : 1) | (font.log.lfPitchAndFamily & 0xF0));
    return TRUE;
}

int GetTextFaceW(HDC dc, int size, char16_t* face)
{
    const DcObject* record = FindDc(dc);
    if (!record)
        return 0;
    const std::u16string& name = FontOf(*record).face;
    // With no buffer or a size of 0 or less, answers the length plus one for the terminator.
    // Otherwise it copies at most size - 1 units and answers the count without the terminator,
    // e.g. size 5 with "DejaVu Sans" copies "Deja" and answers 4.
    if (!face || size <= 0)
        return static_cast<int>(name.size()) + 1;
    const int count = std::min<int>(static_cast<int>(name.size()), size - 1);
    std::copy_n(name.data(), count, face);
    face[count] = u'\0';
    return count;
}

int DrawTextW(HDC dc, const char16_t* text, int count, RECT* rect, UINT format)
{
    DcObject* record = FindDc(dc);
    if (!record || !text || !rect)
        return 0;
    // Any negative count, not just -1, reads up to the terminator.
    const std::u16string_view units = count < 0 ? std::u16string_view(text) : std::u16string_view(text, static_cast<std::size_t>(count));
    const QString string = QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
    const QFont font = QtFont(FontOf(*record));
    const QFontMetrics measure(font);
    const int lineHeight = measure.height();
    // DT_SINGLELINE turns newlines into spaces, so one line is measured and drawn; otherwise each
    // '\n' starts a line, and a trailing one adds an empty line.
    const QStringList lines = (format & DT_SINGLELINE) ? QStringList{QString(string).replace(u'\n', u' ')} : string.split(u'\n');
    int width = 0;
    for (const QString& line : lines)
        width = std::max(width, measure.horizontalAdvance(line));
    // The answer is line height times line count, e.g. 3 lines of 15 pixels answer 45, whether or
    // not anything is drawn.
    const int height = lineHeight * static_cast<int>(lines.size());
    if (format & DT_CALCRECT) {
        rect->right = rect->left + width;
        rect->bottom = rect->top + height;
        return height;
    }
    const Surface surface = SurfaceOf(*record);
    // A DC with no image still answers the height but paints nothing.
    if (!surface.image)
        return height;
    QPainter painter(surface.image);
    painter.translate(surface.origin.x, surface.origin.y);
    // The surface clip is in surface coordinates, so it is shifted back by the origin after the
    // translate; the text rectangle is then intersected with it unless DT_NOCLIP.
    painter.setClipRect(QRect(surface.clip.left - surface.origin.x, surface.clip.top - surface.origin.y,
                              surface.clip.right - surface.clip.left, surface.clip.bottom - surface.clip.top));
    if (!(format & DT_NOCLIP))
        painter.setClipRect(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top), Qt::IntersectClip);
    // Text is XORed onto the image when the DC's drawing mode is R2_XORPEN or the surface is an
    // XOR overlay.
    if (record->rop == R2_XORPEN || surface.xorOverlay)
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setFont(font);
    int top = rect->top;
    // Vertical placement applies only with DT_SINGLELINE, e.g. a rect from 0 to 20 with height 14
    // and DT_VCENTER starts at 3; multi-line text always starts at rect->top.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = rect->top + (rect->bottom - rect->top - height) / 2;
        else if (format & DT_BOTTOM)
            top = rect->bottom - height;
    }
    const auto color = [](COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); };
    for (const QString& line : lines) {
        const int lineWidth = measure.horizontalAdvance(line);
        int left = rect->left;
        // Each line is placed on its own, e.g. with DT_CENTER a 40-pixel line in a 100-pixel rect
        // starts 30 pixels in.
        if (format & DT_CENTER)
            left = rect->left + (rect->right - rect->left - lineWidth) / 2;
        else if (format & DT_RIGHT)
            left = rect->right - lineWidth;
        // OPAQUE fills only each line's own box with the background colour, not the whole
        // rectangle.
        if (record->bkMode == OPAQUE)
            painter.fillRect(QRect(left, top, lineWidth, lineHeight), color(record->bkColor));
        painter.setPen(color(record->textColor));
        // drawText takes the baseline, so the ascent is added to the line's top.
        painter.drawText(QPoint(left, top + measure.ascent()), line);
        top += lineHeight;
    }
    painter.end();
    ShowChanged(surface.widget);
    return height;
}

} // namespace zor::platform::ui
