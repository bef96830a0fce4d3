#include "ui/Frame/Control/WinControl.h"

#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowPlacement.h"
#include "ui/Frame/Window/FrameOperations.h"
#include "ui/Frame/Window/WindowProc.h"

#include <string>
#include <string_view>

namespace pui = zor::platform::ui;

void CZorUiWinControl::GetParent(CZorPtr<IZorUiWindow>& out)
{
    out.Reset();
    const pui::HWND parent = pui::GetAncestor(hwnd_, pui::GA_PARENT);
    if (!parent)
        return;
    auto* procedure = static_cast<IZorUiWinProcedure*>(pui::GetPropW(parent, ZorUiProcedureProperty.data()));
    if (procedure)
        procedure->GetWindow(out);
}

void CZorUiWinControl::Destroy() { pui::DestroyWindow(hwnd_); }

void CZorUiWinControl::GetRectangle(CZorPtr<IZorUiRectangle>& out)
{
    XZorUiFrameOperations::GetRectangle(hwnd_, true, out);
}

void CZorUiWinControl::SetPosition(IZorUiPoint* point) { XZorUiFrameOperations::SetPosition(hwnd_, point); }

void CZorUiWinControl::SetSize(IZorUiPoint* size) { XZorUiFrameOperations::SetSize(hwnd_, size); }

void CZorUiWinControl::Move(IZorUiRectangle* rectangle) { XZorUiFrameOperations::Move(hwnd_, rectangle); }

void CZorUiWinControl::ReservedPointQuery1(CZorPtr<IZorUiPoint>& out)
{
    XZorUiFrameOperations::UnsupportedPointQuery(out);
}

void CZorUiWinControl::ReservedPointQuery2(CZorPtr<IZorUiPoint>& out)
{
    XZorUiFrameOperations::UnsupportedPointQuery(out);
}

void CZorUiWinControl::Hide(bool hide) { pui::ShowWindow(hwnd_, hide ? pui::SW_HIDE : pui::SW_SHOW); }

void CZorUiWinControl::Enable(bool enable) { XZorUiFrameOperations::Enable(hwnd_, enable); }

void CZorUiWinControl::GetFont(CZorPtr<IZorUiFont>& out) { XZorUiFrameOperations::GetFont(hwnd_, out); }

void CZorUiWinControl::SetFont(IZorUiFont* font) { XZorUiFrameOperations::SetFont(hwnd_, font); }

bool CZorUiWinControl::HasFocus() { return XZorUiFrameOperations::HasFocus(hwnd_); }

void CZorUiWinControl::SetFocus() { XZorUiFrameOperations::SetFocus(hwnd_); }

bool XZorUiWinControl::HasClass(pui::HWND window, std::u16string_view upperCaseName)
{
    char16_t buffer[64] = {};
    const int length = pui::GetClassNameW(window, buffer, 64);
    if (length < 0 || static_cast<std::size_t>(length) != upperCaseName.size())
        return false;
    for (std::size_t i = 0; i < upperCaseName.size(); ++i) {
        const char16_t c = buffer[i] >= u'a' && buffer[i] <= u'z' ? static_cast<char16_t>(buffer[i] - u'a' + u'A') : buffer[i];
        if (c != upperCaseName[i])
            return false;
    }
    return true;
}

void XZorUiWinControl::Wrap(pui::HWND child, CZorPtr<IZorUiFrame>& out)
{
    out.Reset();
    const bool wrapped = HasClass(child, u"EDIT") || HasClass(child, u"BUTTON") ||
                         (HasClass(child, u"STATIC") && pui::GetWindowLongPtrW(child, pui::GWLP_ID) > 0);
    // The edit, button and text controls refine this base with their own
    // interfaces; until they exist the base serves all three.
    if (wrapped)
        out = ZorNew<CZorUiWinControl>(child);
}
