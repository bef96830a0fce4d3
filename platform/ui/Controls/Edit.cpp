/*
 * Implements the Edit control class on a QLineEdit for single-line fields and on a QPlainTextEdit
 * for ES_MULTILINE ones. The window's stored text, and the positions EM_GETSEL and EM_SETSEL use,
 * count each break as "\r\n", two units, while Qt counts one "\n"; WithBreaks and WithoutBreaks
 * convert between the two. Every text change copies the widget's text back into the window record
 * and queues EN_UPDATE then EN_CHANGE, which ControlDefault or WM_SETTEXT send to the parent.
 * EM_LIMITTEXT maps to QLineEdit's maximum length or to the typing limit checked on WM_KEYDOWN.
 */
#include "platform/ui/Controls.h"
#include "platform/ui/Controls/ControlSupport.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

namespace zor::platform::ui::internal {
namespace {

// The multi-line edit's text has "\r\n" for each break, Qt's one "\n": its
// positions differ by the breaks before them.
int WithBreaks(const QString& text, int position)
{
    // E.g. in "ab\ncd" Qt position 4, before d, becomes 5 because one break lies before it;
    // out-of-range positions are clamped to the text first.
    position = std::clamp(position, 0, static_cast<int>(text.size()));
    return position + static_cast<int>(text.left(position).count(u'\n'));
}

int WithoutBreaks(const QString& text, int position)
{
    // Walks the text, adding two units per break, until the layer position is reached; e.g.
    // position 5 in "ab\ncd" gives 4, and position 3, between "\r" and "\n", gives 3, after the
    // break.
    int units = 0;
    int at = 0;
    while (at < text.size() && units < position) {
        units += text[at] == u'\n' ? 2 : 1;
        ++at;
    }
    return at;
}

void StoreWidgetText(HWND control)
{
    // Multi-line text goes back to the record with "\r\n" breaks, so the stored text keeps the
    // layer's form.
    if (auto* line = ControlWidgetAs<QLineEdit>(control))
        StoreText(control, FromQt(line->text()));
    else if (auto* plain = ControlWidgetAs<QPlainTextEdit>(control))
        StoreText(control, WithCrLf(plain->toPlainText()));
}

void SetText(HWND control, std::u16string_view text)
{
    // For multi-line fields each "\r\n", lone "\r" or lone "\n" becomes Qt's "\n".
    if (auto* line = ControlWidgetAs<QLineEdit>(control))
        line->setText(ToQt(text));
    else if (auto* plain = ControlWidgetAs<QPlainTextEdit>(control))
        plain->setPlainText(WithLineFeeds(text));
}

std::pair<int, int> Selection(HWND control)
{
    if (auto* line = ControlWidgetAs<QLineEdit>(control)) {
        // Without a selection QLineEdit's selectionStart is -1, so the caret position serves as
        // both ends.
        if (!line->hasSelectedText())
            return {line->cursorPosition(), line->cursorPosition()};
        return {line->selectionStart(), line->selectionEnd()};
    }
    if (auto* plain = ControlWidgetAs<QPlainTextEdit>(control)) {
        const QString text = plain->toPlainText();
        const QTextCursor cursor = plain->textCursor();
        return {WithBreaks(text, cursor.selectionStart()), WithBreaks(text, cursor.selectionEnd())};
    }
    return {0, 0};
}

// EM_SETSEL: start -1 removes the selection, end -1 reaches the end; the
// caret goes to the end given.
void Select(HWND control, std::int64_t start, std::int64_t end)
{
    if (auto* line = ControlWidgetAs<QLineEdit>(control)) {
        const int size = static_cast<int>(line->text().size());
        // A negative start only removes the selection.
        if (start < 0) {
            line->deselect();
            return;
        }
        const int from = static_cast<int>(std::min<std::int64_t>(start, size));
        const int to = end < 0 ? size : static_cast<int>(std::min<std::int64_t>(end, size));
        // Both ends are capped at the text's size; e.g. start 2 and end -1 in "hello" select
        // "llo".
        line->setSelection(from, to - from);
    } else if (auto* plain = ControlWidgetAs<QPlainTextEdit>(control)) {
        QTextCursor cursor = plain->textCursor();
        const QString text = plain->toPlainText();
        if (start < 0) {
            cursor.clearSelection();
        } else {
            const int size = static_cast<int>(text.size());
            // Sets the anchor at start, then moves the caret to end with KeepAnchor, so the caret
            // lands on the end given; both ends are converted to Qt positions and capped at the
            // text's size.
            cursor.setPosition(std::min(WithoutBreaks(text, static_cast<int>(std::min<std::int64_t>(start, INT32_MAX))), size));
            cursor.setPosition(end < 0 ? size : std::min(WithoutBreaks(text, static_cast<int>(std::min<std::int64_t>(end, INT32_MAX))), size),
                               QTextCursor::KeepAnchor);
        }
        plain->setTextCursor(cursor);
    }
}

LRESULT EditProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE: {
        const LRESULT result = DefWindowProcW(control, message, wParam, lParam);
        if (QWidget* widget = ControlWidget(control)) {
            // The text a control is made with is no change.
            const QSignalBlocker quiet(widget);
            UiState* state = State();
            if (const WindowRecord* record = state ? Find(*state, control) : nullptr)
                SetText(control, record->text);
            // Stores the widget's form back, so a multi-line field created with lone "\n" breaks
            // holds "\r\n" in its record.
            StoreWidgetText(control);
        }
        return result;
    }
    case WM_SETTEXT: {
        const auto* text = reinterpret_cast<const char16_t*>(lParam);
        // A null lParam clears the text.
        SetText(control, text ? std::u16string_view(text) : std::u16string_view());
        StoreWidgetText(control);
        // The widget's textChanged queued EN_UPDATE and EN_CHANGE; they go out here because this
        // message does not pass through ControlDefault.
        SendNotifications(control);
        return TRUE;
    }
    case EM_GETSEL: {
        const auto [start, end] = Selection(control);
        if (auto* out = reinterpret_cast<DWORD*>(wParam))
            *out = static_cast<DWORD>(start);
        if (auto* out = reinterpret_cast<DWORD*>(lParam))
            *out = static_cast<DWORD>(end);
        // Each returned word is capped at 0xFFFF, so larger positions are exact only through the
        // DWORD pointers.
        return static_cast<LRESULT>(MAKELPARAM(static_cast<WORD>(std::min(start, 0xFFFF)), static_cast<WORD>(std::min(end, 0xFFFF))));
    }
    case EM_SETSEL:
        // lParam is passed as the signed end, so -1 selects to the end of the text.
        Select(control, static_cast<std::int64_t>(wParam), lParam);
        return 0;
    case EM_SCROLLCARET:
        if (auto* plain = ControlWidgetAs<QPlainTextEdit>(control))
            plain->ensureCursorVisible();
        return TRUE;
    case EM_LIMITTEXT: {
        const int limit = static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFE));
        if (auto* line = ControlWidgetAs<QLineEdit>(control))
            line->setMaxLength(limit ? limit : 0x7FFFFFFE);
        else if (QWidget* widget = ControlWidget(control))
            SetTypingLimit(*widget, wParam);
        return TRUE;  // the callers take 0 for a refused limit
    }
    case EM_SETREADONLY:
        SetEditReadOnly(control, wParam != 0);
        return TRUE;
    case WM_KEYDOWN:
        // A key that would type past the limit returns 0 without the default processing; the 2
        // counts each break as "\r\n".
        if (TypedPastLimit(control, 2))
            return 0;
        return ControlDefault(control, message, wParam, lParam);
    case WM_LBUTTONDOWN:
        // As the system's edit: a click takes the keyboard focus, so what is
        // typed next goes here.
        SetFocus(control);
        return ControlDefault(control, message, wParam, lParam);
    default:
        return ControlDefault(control, message, wParam, lParam);
    }
}

QWidget* MakeEdit(HWND control, QWidget* parent)
{
    const DWORD style = ControlStyle(control);
    // Shared by both widget kinds; the record is updated before the notifications are queued, so a
    // parent reading the text on EN_CHANGE sees the new text.
    const auto changed = [control] {
        StoreWidgetText(control);
        QueueNotification(control, EN_UPDATE);
        QueueNotification(control, EN_CHANGE);
    };
    if (style & ES_MULTILINE) {
        auto* plain = new QPlainTextEdit(parent);
        plain->setReadOnly((style & ES_READONLY) != 0);
        // The system's edit shows the bars it was given also when there is
        // nothing to scroll.
        SetEditScrolling(*plain, style, Qt::ScrollBarAlwaysOn);
        QObject::connect(plain, &QPlainTextEdit::textChanged, plain, changed);
        return plain;
    }
    auto* line = new QLineEdit(parent);
    line->setReadOnly((style & ES_READONLY) != 0);
    // Lifts QLineEdit's own default maximum length, so only EM_LIMITTEXT limits a single-line
    // field.
    line->setMaxLength(0x7FFFFFFE);
    if (style & ES_NUMBER)
        line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), line));
    QObject::connect(line, &QLineEdit::textChanged, line, changed);
    return line;
}

} // namespace

void RegisterEditControl()
{
    RegisterControl(u"Edit", EditProcedure, MakeEdit);
}

} // namespace zor::platform::ui::internal
