#include "platform/ui/Controls.h"
#include "platform/ui/Controls/ControlSupport.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"

#include <QLabel>

namespace zor::platform::ui::internal {
namespace {

void ShowText(HWND control)
{
    UiState* state = State();
    const WindowRecord* record = state ? Find(*state, control) : nullptr;
    if (auto* label = ControlWidgetAs<QLabel>(control); label && record)
        label->setText(WithoutMnemonics(WithLineFeeds(record->text).toStdU16String()));
}

LRESULT StaticProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE:
    case WM_SETTEXT: {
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
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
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
