#include "platform/ui/MessageBox.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Controls/ControlSupport.h"
#include "platform/ui/Controls/StaticText.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Internal/Dialogs.h"
#include "platform/ui/Internal/GdiObjects.h"
#include "platform/ui/Internal/Placement.h"
#include "platform/ui/Internal/QtFont.h"
#include "platform/ui/Internal/TestHooks.h"
#include "platform/ui/Internal/UiState.h"
#include "platform/ui/Internal/Widgets.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QStyle>
#include <QSize>

#include <algorithm>
#include <string>
#include <vector>

namespace zor::platform::ui {
namespace {

struct ButtonChoice {
    int id;
    const char16_t* label;
};

std::vector<ButtonChoice> ButtonsOf(UINT style)
{
    switch (style & 0xF) {
    case MB_OKCANCEL:
        return {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}};
    case MB_YESNOCANCEL:
        return {{IDYES, u"&Yes"}, {IDNO, u"&No"}, {IDCANCEL, u"Cancel"}};
    case MB_YESNO:
        return {{IDYES, u"&Yes"}, {IDNO, u"&No"}};
    default:
        return {{IDOK, u"OK"}};
    }
}

constexpr int kIconId = 20;

QStyle::StandardPixmap IconOf(UINT style)
{
    switch (style & 0xF0) {
    case MB_ICONERROR:
        return QStyle::SP_MessageBoxCritical;
    case MB_ICONWARNING:
        return QStyle::SP_MessageBoxWarning;
    default:
        return QStyle::SP_MessageBoxInformation;
    }
}

bool HasIcon(UINT style)
{
    const UINT icon = style & 0xF0;
    return icon == MB_ICONERROR || icon == MB_ICONWARNING || icon == MB_ICONINFORMATION;
}

INT_PTR MessageBoxProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        const auto style = static_cast<UINT>(lParam);
        if (auto* icon = internal::ControlWidgetAs<QLabel>(GetDlgItem(dialog, kIconId)); icon && HasIcon(style))
            icon->setPixmap(QApplication::style()->standardIcon(IconOf(style)).pixmap(32, 32));
        // The default button takes the focus, not the first one.
        for (const int id : {IDOK, IDYES, IDNO, IDCANCEL})
            if (const HWND button = GetDlgItem(dialog, id); button && (GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                SetFocus(button);
        return FALSE;
    }
    if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    const int id = LOWORD(wParam);
    if (GetDlgItem(dialog, id))
        EndDialog(dialog, id);
    else if (id == IDCANCEL && GetDlgItem(dialog, IDOK))
        EndDialog(dialog, IDOK); // OK alone
    return TRUE;
}

// Text on top, the buttons in a row below at the right, in dialog units. The
// box fits the work area of its owner's screen with the frame the window
// system draws around it: its text is at most as wide as leaves room for the
// margins, and at most as tall as leaves room for the buttons below it,
// which stay in view however long the text is.
DialogTemplate BoxTemplate(internal::UiState& state, std::u16string_view text, std::u16string_view caption, UINT style,
                           HWND owner)
{
    constexpr int kMargin = 7;
    constexpr int kButtonWidth = 50;
    constexpr int kButtonHeight = 14;
    constexpr int kGap = 4;
    constexpr int kMaxTextWidth = 240;
    constexpr int kMinTextHeight = 8;
    DialogTemplate box;
    box.caption = caption;
    box.pointSize = 8;
    box.face = u"MS Shell Dlg";
    box.style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_CENTER;

    const HFONT font = CreateDialogFont(box.pointSize, box.face);
    const DialogBaseUnits units = MeasureBaseUnits(font);
    const internal::FontObject* object = internal::FindObject<internal::FontObject>(font);
    const QFont qtFont = object ? internal::QtFont(*object) : QFont();
    DeleteObject(font);

    // The largest client area, in dialog units rounded down.
    const RECT area = internal::OwnersWorkArea(state, owner);
    const RECT frame = internal::WindowSystemFrame(state);
    internal::WindowRecord shape;
    shape.style = box.style;
    const RECT insets = internal::NonClientInsets(shape);
    const int widestBox =
        (area.right - area.left - frame.left - frame.right - insets.left - insets.right) * 4 / units.cx;
    const int tallestBox =
        (area.bottom - area.top - frame.top - frame.bottom - insets.top - insets.bottom) * 8 / units.cy;

    // The icon, 32 pixels square, left of the text.
    const int iconWidth = HasIcon(style) ? MulDiv(32, 4, units.cx) + 1 : 0;
    const int iconHeight = HasIcon(style) ? MulDiv(32, 8, units.cy) + 1 : 0;
    const int textLeft = kMargin + (iconWidth ? iconWidth + kMargin : 0);
    const int widestText = std::max(2, std::min(kMaxTextWidth, widestBox - textLeft - kMargin));
    const int tallestText = std::max(kMinTextHeight, tallestBox - 3 * kMargin - kButtonHeight);

    // Measured a dialog unit narrower than the widest text may be, so that
    // the text's unit of slack and the rounding to pixels never make its
    // item narrower than the lines were laid out for.
    const QSize bounds = internal::StaticTextSize(qtFont, internal::StaticShownText(text), MulDiv(widestText - 1, units.cx, 4));
    const int textWidth = std::min(widestText, std::max(1, (bounds.width() * 4 + units.cx - 1) / units.cx + 1));
    const int textHeight = std::clamp((bounds.height() * 8 + units.cy - 1) / units.cy, kMinTextHeight, tallestText);

    const std::vector<ButtonChoice> buttons = ButtonsOf(style);
    const int count = static_cast<int>(buttons.size());
    const int rowWidth = count * kButtonWidth + (count - 1) * kGap;
    const int bodyHeight = std::max(textHeight, iconHeight);
    box.cx = std::max(textLeft + textWidth, rowWidth + kMargin) + kMargin;
    box.cy = kMargin + bodyHeight + kMargin + kButtonHeight + kMargin;
    if (iconWidth)
        box.items.push_back(DialogItemTemplate{u"Static", u"", kIconId, kMargin, kMargin, iconWidth, iconHeight, WS_VISIBLE, 0});
    box.items.push_back(DialogItemTemplate{u"Static", std::u16string(text), -1, textLeft, kMargin, textWidth, textHeight,
                                           WS_VISIBLE | SS_LEFT, 0});
    const int defaultIndex = std::min<int>(static_cast<int>((style >> 8) & 0xF), count - 1);
    int x = box.cx - kMargin - rowWidth;
    for (int i = 0; i < count; ++i) {
        const DWORD type = i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        box.items.push_back(DialogItemTemplate{u"Button", buttons[static_cast<std::size_t>(i)].label,
                                               buttons[static_cast<std::size_t>(i)].id, x, kMargin + bodyHeight + kMargin,
                                               kButtonWidth, kButtonHeight,
                                               WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) | type, 0});
        x += kButtonWidth + kGap;
    }
    return box;
}

} // namespace

int MessageBoxW(HWND owner, const char16_t* text, const char16_t* caption, UINT style)
{
    const std::u16string_view shownText = text ? text : u"";
    const std::u16string_view shownCaption = caption ? caption : u"";
    internal::TestHooks& hooks = internal::Hooks();
    if (hooks.messageBox)
        return hooks.messageBox(owner, shownCaption, shownText, style);
    // A test may instead drive the box as the dialog it is.
    if (!hooks.modalDialog && internal::MissingHook("message box"))
        return 0;
    internal::UiState* state = internal::State();
    if (!state)
        return 0;
    const DialogTemplate box = BoxTemplate(*state, shownText, shownCaption, style, owner);
    const HWND dialog = internal::MakeDialog(GetModuleHandleW(nullptr), box, owner, MessageBoxProcedure,
                                             static_cast<LPARAM>(style), true);
    if (!dialog)
        return 0;
    const INT_PTR answer = internal::RunModalDialog(dialog, owner);
    return answer > 0 ? static_cast<int>(answer) : 0;
}

} // namespace zor::platform::ui
