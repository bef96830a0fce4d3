/*
 * Holds the helpers every control shares. It finds a control's widget and style through the
 * layer's window records, and converts text between the layer's UTF-16 with "\r\n" breaks and Qt
 * strings. It also keeps the pending-notification queue: widget signals call QueueNotification
 * while Qt is inside an event, and ControlDefault runs the default window procedure and then
 * drains that control's entries as WM_COMMAND to the parent. RegisterControlClasses registers each
 * control class, and the two public entry points answer as if the common-control libraries were
 * always present.
 */
#include "platform/ui/Controls/ControlSupport.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Internal/Dialogs.h"
#include "platform/ui/Internal/GdiObjects.h"
#include "platform/ui/Internal/QtFont.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <algorithm>
#include <utility>
#include <vector>

namespace zor::platform::ui {
namespace internal {
namespace {

// Entries of all controls in the order queued, shared by QueueNotification, SendNotifications and
// ControlDefault.
std::vector<std::pair<HWND, WORD>>& Pending()
{
    static std::vector<std::pair<HWND, WORD>> pending;
    return pending;
}

} // namespace

QWidget* ControlWidget(HWND control)
{
    UiState* state = State();
    const WindowRecord* record = state ? Find(*state, control) : nullptr;
    // Null when there is no UI state or no record for the window.
    return record ? record->widget : nullptr;
}

DWORD ControlStyle(HWND control)
{
    UiState* state = State();
    const WindowRecord* record = state ? Find(*state, control) : nullptr;
    return record ? record->style : 0;
}

QString ToQt(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string FromQt(const QString& text)
{
    // The UTF-16 units are copied as they are; breaks and surrogates are not touched here.
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

QString WithLineFeeds(std::u16string_view text)
{
    QString result;
    result.reserve(static_cast<qsizetype>(text.size()));
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Each "\r" becomes "\n" and a directly following "\n" is skipped; e.g. "a\r\nb\rc\nd"
        // gives "a\nb\nc\nd".
        if (text[i] == u'\r') {
            result += u'\n';
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            result += QChar(text[i]);
        }
    }
    return result;
}

std::u16string WithCrLf(const QString& text)
{
    std::u16string result;
    result.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar unit : text) {
        // U+2029, the paragraph separator, also counts as a break.
        if (unit == u'\n' || unit == QChar::ParagraphSeparator)
            result += u"\r\n";
        else
            result += static_cast<char16_t>(unit.unicode());
    }
    return result;
}

QString WithoutMnemonics(std::u16string_view text)
{
    QString result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A lone & is dropped and "&&" keeps one; e.g. "&Save && Exit" shows "Save & Exit", and a
        // trailing & is dropped too.
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&') {
                result += u'&';
                ++i;
            }
            continue;
        }
        result += QChar(text[i]);
    }
    return result;
}

void StoreText(HWND control, std::u16string text)
{
    UiState* state = State();
    if (WindowRecord* record = state ? Find(*state, control) : nullptr)
        record->text = std::move(text);
}

void SetEditReadOnly(HWND control, bool readOnly)
{
    if (auto* line = ControlWidgetAs<QLineEdit>(control))
        line->setReadOnly(readOnly);
    else if (auto* plain = ControlWidgetAs<QPlainTextEdit>(control))
        plain->setReadOnly(readOnly);
    UiState* state = State();
    if (WindowRecord* record = state ? Find(*state, control) : nullptr)
        record->style = readOnly ? (record->style | ES_READONLY) : (record->style & ~ES_READONLY);
}

void SetEditScrolling(QPlainTextEdit& edit, DWORD style, Qt::ScrollBarPolicy shown)
{
    // A bar shows with the given policy only when its style bit is set, and is always off
    // otherwise.
    const auto policy = [style, shown](DWORD bar) { return (style & bar) ? shown : Qt::ScrollBarAlwaysOff; };
    const bool sideways = (style & (ES_AUTOHSCROLL | WS_HSCROLL)) != 0;
    edit.setLineWrapMode(sideways ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    edit.setVerticalScrollBarPolicy(policy(WS_VSCROLL));
    edit.setHorizontalScrollBarPolicy(policy(WS_HSCROLL));
}

namespace {

// The field's limit of characters; 0 means none.
constexpr char kLimit[] = "zorLimit";

} // namespace

void SetTypingLimit(QWidget& widget, WPARAM limit)
{
    // Capped at 0x7FFFFFFE so the value fits the int property.
    widget.setProperty(kLimit, static_cast<int>(std::min<WPARAM>(limit, 0x7FFFFFFE)));
}

bool TypedPastLimit(HWND control, int breakUnits)
{
    auto* plain = ControlWidgetAs<QPlainTextEdit>(control);
    UiState* state = State();
    // Applies only to multi-line fields, and only while a key is being dispatched with its
    // details; single-line fields rely on QLineEdit's maximum length instead.
    if (!plain || !state || !state->dispatching || !state->dispatching->detail)
        return false;
    const std::u16string& typed = state->dispatching->detail->text;
    // Keys that type nothing or a control character, or that come with Control or Alt, never count
    // as typing past the limit.
    if (typed.empty() || typed[0] < u' ' || (state->dispatching->detail->modifiers & (kControl | kAlt)))
        return false;
    const int limit = plain->property(kLimit).toInt();
    if (limit <= 0)
        return false;
    const QString text = plain->toPlainText();
    const QTextCursor cursor = plain->textCursor();
    // Counts the layer's units between two Qt positions, each "\n" adding breakUnits - 1 more;
    // e.g. "ab\ncd" with breakUnits 2 is 6 units.
    const auto units = [&](int from, int to) {
        return to - from + static_cast<int>(text.mid(from, to - from).count(u'\n')) * (breakUnits - 1);
    };
    const int length = units(0, static_cast<int>(text.size()));
    const int selected = units(cursor.selectionStart(), cursor.selectionEnd());
    // Typing replaces the selection, so the units left after removing it decide: with limit 6, 6
    // units of text and 1 selected leave 5, below 6, and the key goes through.
    return length - selected >= limit;
}

void QueueNotification(HWND control, WORD code)
{
    Pending().emplace_back(control, code);
}

void SendNotifications(HWND control)
{
    auto& pending = Pending();
    while (true) {
        // Takes one entry at a time rather than iterating, since SendMessageW runs other code that
        // may queue more entries or destroy the control.
        const auto found = std::find_if(pending.begin(), pending.end(), [control](const auto& entry) { return entry.first == control; });
        if (found == pending.end())
            return;
        const WORD code = found->second;
        pending.erase(found);
        UiState* state = State();
        const WindowRecord* record = state ? Find(*state, control) : nullptr;
        // The control is gone, so its remaining entries are dropped and nothing is sent.
        if (!record) {
            std::erase_if(pending, [control](const auto& entry) { return entry.first == control; });
            return;
        }
        // The low word carries the control id cut to 16 bits, the high word the notification code,
        // and lParam the control.
        SendMessageW(record->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(record->id), code),
                     reinterpret_cast<LPARAM>(control));
    }
}

LRESULT SendNotify(HWND control, std::int32_t code, NMHDR& header)
{
    UiState* const state = State();
    const WindowRecord* const record = state ? Find(*state, control) : nullptr;
    if (!record)
        return 0;
    // Overwrites the header's three fields, so callers fill only what follows the header.
    header.hwndFrom = control;
    header.idFrom = static_cast<UINT_PTR>(record->id);
    header.code = code;
    return SendMessageW(record->parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

LRESULT ControlDefault(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETFONT)
        if (QWidget* widget = ControlWidget(control)) {
            const FontObject* font = FindObject<FontObject>(reinterpret_cast<HGDIOBJ>(wParam));
            // An unknown font handle, including 0, falls back to Qt's default font.
            widget->setFont(font ? QtFont(*font) : QFont());
        }
    if (message == WM_NCDESTROY)
        std::erase_if(Pending(), [control](const auto& entry) { return entry.first == control; });
    const LRESULT result = DefWindowProcW(control, message, wParam, lParam);
    // Runs after the default procedure, so notifications queued while the message was handled
    // reach the parent afterwards.
    SendNotifications(control);
    return result;
}

int RowsPerPage(int viewHeight, int rowHeight)
{
    // E.g. a 100-pixel view with 18-pixel rows gives 5; a zero or negative row height gives 1.
    return rowHeight > 0 ? std::max(1, viewHeight / rowHeight) : 1;
}

int MovedRow(int at, int step, int count)
{
    // E.g. at 3 with step 10 among 8 rows gives 7; with no rows the result is 0.
    return std::clamp(at + step, 0, std::max(count - 1, 0));
}

void RegisterControl(const char16_t* name, WNDPROC procedure, WidgetFactory factory, UINT classStyle)
{
    WNDCLASSW windowClass;
    windowClass.style = classStyle;
    windowClass.lpfnWndProc = procedure;
    windowClass.lpszClassName = name;
    RegisterNativeClass(windowClass, std::move(factory));
}

void RegisterControlClasses()
{
    RegisterStaticControl();
    RegisterEditControl();
    RegisterButtonControl();
    RegisterRichEditControl();
    RegisterTabControl();
    RegisterTreeControl();
    RegisterListControl();
}

} // namespace internal

HMODULE LoadLibraryW(const char16_t* name)
{
    // The controls are part of the layer: any library asked for is there.
    return name ? GetModuleHandleW(nullptr) : nullptr;
}

// Accepts any record, including null, and always reports success.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX*)
{
    return TRUE;
}

} // namespace zor::platform::ui
