/*
 * Builds the in-place label editor shared by the list and tree views. OpenLabelEditor creates an
 * "Edit" child over the given rectangle, selects all its text, gives it the focus and installs a
 * LabelEditFilter on its QLineEdit. The filter turns Enter, Escape or a real focus loss into one
 * call to Finish. Finish reads the text, or none for Escape, and queues the window's destruction
 * and the caller's callback on the application object, so both run after the current event.
 * IsLabelEditor recognises such an editor by its own window class and its parent's.
 */
#include "platform/ui/Controls/LabelEditor.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Controls/ControlSupport.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Styles.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>

namespace zor::platform::ui::internal {
namespace {

class LabelEditFilter final : public QObject {
public:
    // The filter is a child of the line edit, so Qt frees it with the widget; it keeps the window
    // handle to read the text and destroy the window later.
    LabelEditFilter(HWND editor, QObject* parent, LabelEditEnd end) : QObject(parent), editor_(editor), end_(std::move(end)) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
                // Enter and Return keep the text and Escape drops it. Returning true swallows the
                // key, so the line edit never acts on it.
                Finish(key != Qt::Key_Escape);
                return true;
            }
        }
        // The menus take the keyboard for a while and give it back; the
        // edit goes on.
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Any other focus loss, such as a click elsewhere, commits the text the way Enter
            // does.
            if (reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason)
                Finish(true);
        }
        // Every other event, including the focus-out itself, still reaches the line edit.
        return false;
    }

private:
    // Ends after Qt is done with the event, so that the editor is not
    // destroyed while its widget handles it.
    void Finish(bool keep)
    {
        // A key and the focus-out that follows it can both arrive here; the flag makes the second
        // call do nothing, so `end` runs once.
        if (finished_)
            return;
        finished_ = true;
        std::optional<std::u16string> text;
        if (keep) {
            // The buffer is the length plus one for the terminator. The count GetWindowTextW
            // returns then trims it: "abc" gives a buffer of 4, a return of 3 and the text "abc".
            text.emplace(static_cast<std::size_t>(GetWindowTextLengthW(editor_)) + 1, u'\0');
            text->resize(static_cast<std::size_t>(GetWindowTextW(editor_, text->data(), static_cast<int>(text->size()))));
        }
        const HWND editor = editor_;
        // The callback is moved into the queued call, so the filter no longer holds it.
        LabelEditEnd end = std::move(end_);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [editor, end = std::move(end), text = std::move(text)] {
                DestroyWindow(editor);
                end(text);
            },
            Qt::QueuedConnection);
    }

    HWND editor_;
    LabelEditEnd end_;
    bool finished_ = false;
};

} // namespace

HWND OpenLabelEditor(HWND control, RECT rect, const std::u16string& text, LabelEditEnd end)
{
    const HWND editor = CreateWindowExW(0, u"Edit", text.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                                        rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, control,
                                        nullptr, nullptr, nullptr);
    // This is null when creation failed or the window does not wrap a QLineEdit; in the second
    // case the created window still has to be destroyed.
    auto* const line = ControlWidgetAs<QLineEdit>(editor);
    if (!line) {
        if (editor)
            DestroyWindow(editor);
        return nullptr;
    }
    // Over the row, above the view's own parts (a new child lies below them).
    SetWindowPos(editor, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    line->selectAll();
    line->installEventFilter(new LabelEditFilter(editor, line, std::move(end)));
    SetFocus(editor);
    return editor;
}

bool IsLabelEditor(HWND window)
{
    UiState* const state = State();
    // With no UI state, or a window without a record, the answer is false.
    const WindowRecord* const record = state ? Find(*state, window) : nullptr;
    const WindowRecord* const parent = record ? Find(*state, record->parent) : nullptr;
    const auto isClass = [](const WindowRecord& shown, std::u16string_view name) {
        return shown.windowClass && EqualsIgnoringAsciiCase(shown.windowClass->name, name);
    };
    // The window must be of class "Edit", compared ignoring ASCII case, with a list or tree view
    // as its parent.
    return parent && isClass(*record, u"Edit") && (isClass(*parent, WC_LISTVIEWW) || isClass(*parent, WC_TREEVIEWW));
}

} // namespace zor::platform::ui::internal
