// What the controls share: the widget of a control, text between the
// layer's UTF-16 and Qt, notifications to the parent and the default
// processing of a control's messages.
#pragma once

#include "platform/ui/Gdi.h"
#include "platform/ui/Internal/UiState.h"

#include <QString>
#include <QWidget>

#include <string>
#include <string_view>

class QPlainTextEdit;

namespace zor::platform::ui::internal {

QWidget* ControlWidget(HWND control);
template <class T>
T* ControlWidgetAs(HWND control)
{
    return qobject_cast<T*>(ControlWidget(control));
}
// The control's style bits, 0 for an unknown window.
DWORD ControlStyle(HWND control);

QString ToQt(std::u16string_view text);
std::u16string FromQt(const QString& text);
// "\r\n", a lone "\r" and a lone "\n" each become one "\n".
QString WithLineFeeds(std::u16string_view text);
// Each "\n" becomes "\r\n".
std::u16string WithCrLf(const QString& text);
// "&&" shows one ampersand, a single one (a mnemonic mark) none.
QString WithoutMnemonics(std::u16string_view text);

// Keeps the window's text (what WM_GETTEXT answers) in step with its widget.
void StoreText(HWND control, std::u16string text);

// The read-only state of an edit or rich-edit field, kept in its widget and
// in its style bits.
void SetEditReadOnly(HWND control, bool readOnly);

// How a multi-line field scrolls, as the system's fields do: it wraps words
// unless it scrolls sideways (ES_AUTOHSCROLL or WS_HSCROLL), and it shows a
// scroll bar only where its style asks for one (WS_VSCROLL, WS_HSCROLL), as
// `shown` says. Without a bar the text still follows the caret and the wheel.
void SetEditScrolling(QPlainTextEdit& edit, DWORD style, Qt::ScrollBarPolicy shown);

// The typing limit of a multi-line field (EM_LIMITTEXT; 0 means none) and
// whether the key being dispatched would type a character past it. A break
// counts `breakUnits` units: two for an edit, whose text has "\r\n", one for
// a rich edit.
void SetTypingLimit(QWidget& widget, WPARAM limit);
bool TypedPastLimit(HWND control, int breakUnits);

// Queued while Qt handles an event on the control's widget, sent to the
// parent as WM_COMMAND once the widget is done with it.
void QueueNotification(HWND control, WORD code);
void SendNotifications(HWND control);

// Fills the header (the control, its id and the code) and sends the record
// it heads to the parent as WM_NOTIFY; answers the parent's answer, 0 when
// the control is gone.
LRESULT SendNotify(HWND control, std::int32_t code, NMHDR& header);

// The default processing of a control's messages: WM_SETFONT also gives the
// widget the font; queued notifications go out afterwards.
LRESULT ControlDefault(HWND control, UINT message, WPARAM wParam, LPARAM lParam);

// Page Up and Page Down move a page: the rows the view shows whole, at
// least one. The row a move of `step` rows from `at` reaches among `count`
// rows, kept to the first and the last.
int RowsPerPage(int viewHeight, int rowHeight);
int MovedRow(int at, int step, int count);

// Registers a control class shown by the factory's widgets.
void RegisterControl(const char16_t* name, WNDPROC procedure, WidgetFactory factory, UINT classStyle = 0);

void RegisterStaticControl();
void RegisterEditControl();
void RegisterButtonControl();
void RegisterRichEditControl();
void RegisterTabControl();
void RegisterTreeControl();
void RegisterListControl();

} // namespace zor::platform::ui::internal
