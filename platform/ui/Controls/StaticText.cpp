#include "platform/ui/Controls/StaticText.h"

#include "platform/ui/Controls/ControlSupport.h"

#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace zor::platform::ui::internal {
namespace {

// Lays the text out in lines of the width, each below the last from the top;
// answers the lines' height and, in widest, the widest line's width.
qreal LayOut(QTextLayout& layout, Qt::Alignment alignment, qreal width, qreal& widest)
{
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    qreal height = 0;
    widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return height;
}

// A text layout takes a line separator, not "\n", as a break.
QString WithLineSeparators(QString shown)
{
    return shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
}

} // namespace

QString StaticShownText(std::u16string_view text)
{
    return WithoutMnemonics(WithLineFeeds(text).toStdU16String());
}

QSize StaticTextSize(const QFont& font, const QString& shown, int width)
{
    QTextLayout layout(WithLineSeparators(shown), font);
    qreal widest = 0;
    const qreal height = LayOut(layout, Qt::AlignLeft, width, widest);
    return QSize(static_cast<int>(std::ceil(widest)), static_cast<int>(std::ceil(height)));
}

void DrawStaticText(QPainter& painter, const QRect& rect, Qt::Alignment alignment, const QString& shown)
{
    QTextLayout layout(WithLineSeparators(shown), painter.font(), painter.device());
    qreal widest = 0;
    LayOut(layout, alignment & Qt::AlignHorizontal_Mask, rect.width(), widest);
    layout.draw(&painter, rect.topLeft());
}

} // namespace zor::platform::ui::internal
