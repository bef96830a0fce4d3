/*
 * Implements the Button control class. Its window procedure answers check messages and keeps the
 * caption in step, and its factory picks a Qt widget by the style's type bits. Check boxes and
 * radio buttons override nextCheckState so that only the automatic kinds change on a click.
 * Automatic radio buttons also uncheck the rest of their WS_GROUP run among the parent's children.
 * Each click on a widget other than a group box queues BN_CLICKED, which reaches the parent as
 * WM_COMMAND when ControlDefault next runs for the control.
 */
#include "platform/ui/Controls.h"
#include "platform/ui/Controls/ControlSupport.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace zor::platform::ui::internal {
namespace {

// The low four bits hold the button type; e.g. BS_AUTORADIOBUTTON with WS_GROUP also set still
// gives 9.
DWORD TypeOf(DWORD style)
{
    return style & BS_TYPEMASK;
}

bool IsRadio(DWORD type)
{
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

// Checks the registered class name, so a sibling of another class whose style bits happen to look
// like a radio type is left alone.
bool IsButton(UiState& state, HWND window)
{
    const WindowRecord* record = Find(state, window);
    return record && record->windowClass && EqualsIgnoringAsciiCase(record->windowClass->name, u"Button");
}

// Unchecks the other radio buttons of the control's group: its siblings
// from the nearest WS_GROUP at or before it up to the next WS_GROUP.
void UncheckGroup(HWND control)
{
    UiState* state = State();
    const WindowRecord* record = state ? Find(*state, control) : nullptr;
    const WindowRecord* parent = record ? Find(*state, record->parent) : nullptr;
    if (!parent)
        return;
    // Works on a copy of the parent's child list.
    const std::vector<HWND> siblings = parent->children;
    const auto at = std::find(siblings.begin(), siblings.end(), control);
    if (at == siblings.end())
        return;
    // Walks back to the group's first control: the nearest sibling with WS_GROUP at or before this
    // one, or the first child when none has it.
    auto first = at;
    while (first != siblings.begin() && !(ControlStyle(*first) & WS_GROUP))
        --first;
    // Walks forward until the next WS_GROUP sibling after the first; e.g. children A(WS_GROUP), B,
    // C, D(WS_GROUP) with C clicked unchecks A and B where they are radio buttons, and stops at D.
    for (auto it = first; it != siblings.end(); ++it) {
        if (it != first && (ControlStyle(*it) & WS_GROUP))
            break;
        if (*it != control && IsButton(*state, *it) && IsRadio(TypeOf(ControlStyle(*it))))
            if (auto* radio = ControlWidgetAs<QRadioButton>(*it))
                radio->setChecked(false);
    }
}

// Automatic kinds change their own check on a click; the others leave it
// to their owner.
class CheckBox final : public QCheckBox {
public:
    CheckBox(DWORD type, QWidget* parent) : QCheckBox(parent), type_(type)
    {
        // Only the three-state types get the partly checked state.
        setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
    }

protected:
    // Qt calls this on a click; for the non-automatic types it changes nothing, and the owner sets
    // the check with BM_SETCHECK after BN_CLICKED.
    void nextCheckState() override
    {
        if (type_ == BS_AUTOCHECKBOX)
            setChecked(!isChecked());
        else if (type_ == BS_AUTO3STATE)
            setCheckState(checkState() == Qt::Unchecked ? Qt::Checked
                          : checkState() == Qt::Checked ? Qt::PartiallyChecked
                                                        : Qt::Unchecked);
    }

private:
    DWORD type_;
};

class RadioButton final : public QRadioButton {
public:
    RadioButton(HWND control, DWORD type, QWidget* parent) : QRadioButton(parent), control_(control), type_(type)
    {
        // Groups follow WS_GROUP, not Qt's parent widgets.
        setAutoExclusive(false);
    }

protected:
    void nextCheckState() override
    {
        if (type_ != BS_AUTORADIOBUTTON)
            return;
        // Checks this one and unchecks the rest of its group; a plain BS_RADIOBUTTON returned
        // above and keeps its state.
        setChecked(true);
        UncheckGroup(control_);
    }

private:
    HWND control_;
    DWORD type_;
};

void ShowText(HWND control)
{
    UiState* state = State();
    const WindowRecord* record = state ? Find(*state, control) : nullptr;
    if (!record)
        return;
    const QString text = ToQt(record->text);
    if (auto* button = ControlWidgetAs<QAbstractButton>(control))
        button->setText(text);
    else if (auto* box = ControlWidgetAs<QGroupBox>(control))
        box->setTitle(text);
}

LRESULT GetCheck(HWND control)
{
    // Check boxes report all three states, radio buttons only checked or unchecked, and any other
    // widget, such as a push button or group box, answers BST_UNCHECKED.
    if (auto* box = ControlWidgetAs<QCheckBox>(control))
        return box->checkState() == Qt::Checked ? BST_CHECKED : box->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE : BST_UNCHECKED;
    if (auto* radio = ControlWidgetAs<QRadioButton>(control))
        return radio->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    return BST_UNCHECKED;
}

void SetCheck(HWND control, WPARAM check)
{
    // Any value other than BST_UNCHECKED checks the box, except that BST_INDETERMINATE on a
    // three-state box gives the partly checked state.
    if (auto* box = ControlWidgetAs<QCheckBox>(control))
        box->setCheckState(check == BST_UNCHECKED               ? Qt::Unchecked
                           : check == BST_INDETERMINATE && box->isTristate() ? Qt::PartiallyChecked
                                                                              : Qt::Checked);
    else if (auto* radio = ControlWidgetAs<QRadioButton>(control))
        radio->setChecked(check != BST_UNCHECKED);
}

LRESULT ButtonProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE:
    case WM_SETTEXT: {
        // The default procedure stores the text first, so ShowText reads the new caption, or the
        // one the control was created with, from the window record.
        const LRESULT result = DefWindowProcW(control, message, wParam, lParam);
        ShowText(control);
        return result;
    }
    case BM_GETCHECK:
        return GetCheck(control);
    case BM_SETCHECK:
        SetCheck(control, wParam);
        return 0;
    default:
        return ControlDefault(control, message, wParam, lParam);
    }
}

QWidget* MakeButton(HWND control, QWidget* parent)
{
    const DWORD type = TypeOf(ControlStyle(control));
    QAbstractButton* button = nullptr;
    switch (type) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
        button = new CheckBox(type, parent);
        break;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        button = new RadioButton(control, type, parent);
        break;
    // Returns before the clicked connection: a group box is no QAbstractButton and sends no
    // BN_CLICKED.
    case BS_GROUPBOX: {
        auto* box = new QGroupBox(parent);
        // Clicks go through to the controls inside its frame.
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        return box;
    }
    default: {
        auto* push = new QPushButton(parent);
        // Only BS_DEFPUSHBUTTON becomes Qt's default button; any type not listed above, such as 8
        // or 10 to 15, makes a plain push button.
        push->setDefault(type == BS_DEFPUSHBUTTON);
        button = push;
        break;
    }
    }
    // The notification is queued rather than sent, so the parent hears of the click after Qt has
    // finished with the event.
    QObject::connect(button, &QAbstractButton::clicked, button, [control] { QueueNotification(control, BN_CLICKED); });
    return button;
}

} // namespace

void RegisterButtonControl()
{
    RegisterControl(u"Button", ButtonProcedure, MakeButton);
}

} // namespace zor::platform::ui::internal
