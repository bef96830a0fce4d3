/*
 * Provides the "RichEdit20W" control as a plain-text QPlainTextEdit. RichEditProcedure handles the
 * selection, text-range and replace messages through the widget's cursor and document. Each change
 * of the widget's text is stored back as the window's text with CR LF line breaks. The positions
 * these messages use count a line break as one character, not the two it takes in the stored text.
 */
#include "platform/ui/Controls.h"
#include "platform/ui/Controls/ControlSupport.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace zor::platform::ui::internal {
namespace {

// Positions are the document's: a line break counts once.
void StoreWidgetText(HWND control)
{
    if (auto* edit = ControlWidgetAs<QPlainTextEdit>(control))
        StoreText(control, WithCrLf(edit->toPlainText()));
}

int DocumentLength(const QPlainTextEdit& edit)
{
    // characterCount includes the final paragraph separator, so one is taken off; an empty
    // document gives 0.
    return std::max(0, edit.document()->characterCount() - 1);
}

int Clamp(const QPlainTextEdit& edit, std::int32_t position)
{
    // A negative position means the end of the text, and larger ones are capped there. With length
    // 10, -1 gives 10, 15 gives 10 and 3 gives 3.
    return position < 0 ? DocumentLength(edit) : std::min<int>(position, DocumentLength(edit));
}

LRESULT RichEditProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* edit = ControlWidgetAs<QPlainTextEdit>(control);
    switch (message) {
    case WM_NCCREATE:
    case WM_SETTEXT: {
        // DefWindowProcW handles the stored window text first. Without a widget, for example
        // during creation, only its result comes back.
        const LRESULT result = DefWindowProcW(control, message, wParam, lParam);
        if (!edit)
            return result;
        // For WM_NCCREATE the text comes from the window record, not from lParam.
        const auto* text = reinterpret_cast<const char16_t*>(message == WM_SETTEXT ? lParam : 0);
        UiState* state = State();
        const WindowRecord* record = state ? Find(*state, control) : nullptr;
        edit->setPlainText(WithLineFeeds(text ? std::u16string_view(text) : record ? std::u16string_view(record->text) : std::u16string_view()));
        // Stores the text back with CR LF once it is in the widget.
        StoreWidgetText(control);
        return result;
    }
    case EM_GETSEL: {
        int start = 0;
        int end = 0;
        if (edit) {
            const QTextCursor cursor = edit->textCursor();
            start = cursor.selectionStart();
            end = cursor.selectionEnd();
        }
        if (auto* out = reinterpret_cast<DWORD*>(wParam))
            *out = static_cast<DWORD>(start);
        if (auto* out = reinterpret_cast<DWORD*>(lParam))
            *out = static_cast<DWORD>(end);
        // The packed result caps each position at 0xFFFF, while the DWORD outputs carry the full
        // values.
        return static_cast<LRESULT>(MAKELPARAM(static_cast<WORD>(std::min(start, 0xFFFF)), static_cast<WORD>(std::min(end, 0xFFFF))));
    }
    case EM_EXGETSEL: {
        auto* range = reinterpret_cast<CHARRANGE*>(lParam);
        if (edit && range) {
            const QTextCursor cursor = edit->textCursor();
            range->cpMin = cursor.selectionStart();
            range->cpMax = cursor.selectionEnd();
        }
        return 0;
    }
    case EM_EXSETSEL: {
        const auto* range = reinterpret_cast<const CHARRANGE*>(lParam);
        if (!edit || !range)
            return 0;
        QTextCursor cursor = edit->textCursor();
        // A negative cpMin only removes the selection and leaves the caret where it is.
        if (range->cpMin < 0) {
            cursor.clearSelection();
        } else {
            // (0, -1) selects everything.
            cursor.setPosition(Clamp(*edit, range->cpMin));
            cursor.setPosition(Clamp(*edit, range->cpMax), QTextCursor::KeepAnchor);
        }
        edit->setTextCursor(cursor);
        return cursor.selectionEnd();
    }
    case EM_GETTEXTRANGE: {
        auto* range = reinterpret_cast<TEXTRANGEW*>(lParam);
        if (!edit || !range || !range->lpstrText)
            return 0;
        const QString text = edit->toPlainText();
        const int from = Clamp(*edit, range->chrg.cpMin);
        // `to` is never below `from`, so a reversed range copies nothing.
        const int to = std::max(from, Clamp(*edit, range->chrg.cpMax));
        int count = 0;
        for (int at = from; at < to; ++at)
            range->lpstrText[count++] = text[at] == u'\n' ? u'\r' : static_cast<char16_t>(text[at].unicode());
        range->lpstrText[count] = u'\0';
        return count;
    }
    case EM_REPLACESEL: {
        const auto* text = reinterpret_cast<const char16_t*>(lParam);
        if (!edit)
            return 0;
        QTextCursor cursor = edit->textCursor();
        // The text replaces the selection at the caret, with CR LF turned into line feeds.
        cursor.insertText(WithLineFeeds(text ? std::u16string_view(text) : std::u16string_view()));
        edit->setTextCursor(cursor);
        // Asked not to be undoable: what came before cannot be undone past it.
        if (!wParam)
            edit->document()->clearUndoRedoStacks();
        return 0;
    }
    case EM_SCROLLCARET:
        if (edit)
            edit->ensureCursorVisible();
        return 0;
    case EM_SETREADONLY:
        SetEditReadOnly(control, wParam != 0);
        return TRUE;
    case EM_LIMITTEXT:
        if (edit)
            SetTypingLimit(*edit, wParam);
        return TRUE;  // the callers take 0 for a refused limit
    case WM_KEYDOWN:
        // When TypedPastLimit answers true for one more character, the key is swallowed.
        if (TypedPastLimit(control, 1))
            return 0;
        return ControlDefault(control, message, wParam, lParam);
    case WM_LBUTTONDOWN:
        // A click takes the keyboard focus, as in a plain edit.
        SetFocus(control);
        return ControlDefault(control, message, wParam, lParam);
    default:
        return ControlDefault(control, message, wParam, lParam);
    }
}

QWidget* MakeRichEdit(HWND control, QWidget* parent)
{
    auto* edit = new QPlainTextEdit(parent);
    const DWORD style = ControlStyle(control);
    // The initial read-only state comes from ES_READONLY; EM_SETREADONLY changes it later.
    edit->setReadOnly((style & ES_READONLY) != 0);
    // The system's rich edit shows a bar it was given only while there is
    // something to scroll.
    SetEditScrolling(*edit, style, Qt::ScrollBarAsNeeded);
    // Every change, typed or set, stores the text back, so the window text follows the widget.
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [control] { StoreWidgetText(control); });
    return edit;
}

} // namespace

void RegisterRichEditControl()
{
    // Binds the "RichEdit20W" class to its procedure and widget factory.
    RegisterControl(u"RichEdit20W", RichEditProcedure, MakeRichEdit);
}

} // namespace zor::platform::ui::internal
