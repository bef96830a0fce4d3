/*
 * Runs the static control through a Qt label. At creation and on WM_SETTEXT, the default procedure
 * stores the window text first; ShowText then copies its shown form, without mnemonic marks, into
 * the label. The label draws that text through DrawStaticText, so a word too wide for a line
 * breaks instead of running past the side. MakeLabel builds the label with word wrap, top
 * alignment and the horizontal alignment taken from the style. RegisterStaticControl binds the
 * procedure and the factory to the class name.
 */
#include "platform/ui/Controls.h"
#include "platform/ui/Controls/ControlSupport.h"
#include "platform/ui/Controls/StaticText.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"

#include <QLabel>
#include <QPainter>

namespace zor::platform::ui::internal {
namespace {

// A label that breaks a word too wide for its line, where Qt's own label
// lets it run past the side; a picture it shows as Qt's label does.
class StaticLabel final : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // With no text, Qt's own painting runs, and it also shows a picture.
        if (text().isEmpty()) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        drawFrame(&painter);
        painter.setPen(palette().color(foregroundRole()));
        DrawStaticText(painter, contentsRect(), alignment(), text());
    }
};

void ShowText(HWND control)
{
    UiState* state = State();
    // Without the UI state or a record for the handle, the label keeps what it showed.
    const WindowRecord* record = state ? Find(*state, control) : nullptr;
    if (auto* label = ControlWidgetAs<QLabel>(control); label && record)
        label->setText(StaticShownText(record->text));
}

LRESULT StaticProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE:
    case WM_SETTEXT: {
        // The default procedure stores the new text before ShowText reads the record, and its
        // result is returned as it came.
        const LRESULT result = DefWindowProcW(control, message, wParam, lParam);
        ShowText(control);
        return result;
    }
    default:
        return ControlDefault(control, message, wParam, lParam);
    }
}

QWidget* MakeLabel(HWND control, QWidget* parent)
{
    auto* label = new StaticLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // The low two style bits choose the alignment, and any value other than SS_CENTER or SS_RIGHT
    // aligns left.
    const DWORD align = ControlStyle(control) & 0x3;
    label->setAlignment(Qt::AlignTop |
                        (align == SS_CENTER ? Qt::AlignHCenter : align == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft));
    return label;
}

} // namespace

void RegisterStaticControl()
{
    RegisterControl(u"Static", StaticProcedure, MakeLabel);
}

} // namespace zor::platform::ui::internal
