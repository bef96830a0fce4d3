/*
 * Compares a window's class name without regard to case, wraps a dialog child in the framework
 * control that matches its class, and finds the window behind a framework frame object.
 */
#include "ui/Frame/Control/WinControl.h"

#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "ui/Frame/Control/Button/ButtonControl.h"
#include "ui/Frame/Control/Edit/EditControl.h"
#include "ui/Frame/Control/Text/TextControl.h"

#include <string>
#include <string_view>

namespace pui = zor::platform::ui;

bool XZorUiWinControl::HasClass(pui::HWND window, std::u16string_view upperCaseName)
{
    char16_t buffer[64] = {};
    // GetClassNameW gives the number of units it copied. A length other than the name's rules out
    // a match before any unit is compared.
    const int length = pui::GetClassNameW(window, buffer, 64);
    if (length < 0 || static_cast<std::size_t>(length) != upperCaseName.size())
        return false;
    for (std::size_t i = 0; i < upperCaseName.size(); ++i) {
        // Only a to z are raised to capitals, so the name must be passed in capitals; for example,
        // a class "Edit" matches u"EDIT".
        const char16_t c = buffer[i] >= u'a' && buffer[i] <= u'z' ? static_cast<char16_t>(buffer[i] - u'a' + u'A') : buffer[i];
        if (c != upperCaseName[i])
            return false;
    }
    return true;
}

void XZorUiWinControl::Wrap(pui::HWND child, CZorPtr<IZorUiFrame>& out)
{
    // Cleared first, so a child of any other class comes back null.
    out.Reset();
    if (HasClass(child, u"EDIT"))
        out = ZorNew<CZorUiEditControl>(child);
    else if (HasClass(child, u"BUTTON"))
        out = ZorNew<CZorUiButtonControl>(child);
    else if (HasClass(child, u"STATIC") && pui::GetWindowLongPtrW(child, pui::GWLP_ID) > 0)
        out = ZorNew<CZorUiTextControl>(child);
}

zor::platform::ui::HWND XZorUiWinControl::ParentWindow(IZorBase* parent)
{
    // Null when the parent doesn't answer the framework window interface.
    const auto frame = CZorPtr<IZorUiWinFrame>::Query(parent);
    return frame ? frame->GetHwnd() : nullptr;
}
