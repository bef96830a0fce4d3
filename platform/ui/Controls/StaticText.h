// How a static control shows its text: lines break between words, and inside
// a word too wide for a line of its own, so that nothing is cut off at the
// side. The message box sizes its text by the same layout.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

#include <string_view>

class QPainter;

namespace zor::platform::ui::internal {

// What a static shows of its window text: every line break a "\n", a single
// "&" (a mnemonic mark) dropped.
QString StaticShownText(std::u16string_view text);

// The size the shown text takes laid out in lines of the width: the widest
// line's width and the lines' height, in pixels, rounded up.
QSize StaticTextSize(const QFont& font, const QString& shown, int width);

// Draws the shown text from the rectangle's top, in lines of its width,
// aligned as asked, with the painter's font and pen.
void DrawStaticText(QPainter& painter, const QRect& rect, Qt::Alignment alignment, const QString& shown);

} // namespace zor::platform::ui::internal
