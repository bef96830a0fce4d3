#include "ui/Frame/Control/Edit/EditControl.h"

#include "core/common/Object/Tracer.h"
#include "core/common/System/System.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"
#include "ui/WinMain/WinMain.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace pui = zor::platform::ui;

namespace {

// The leading part of the text that a number can be made of, as bytes: a
// unit outside ASCII ends it, as it would end the scan.
std::string AsciiPrefix(std::u16string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (const char16_t unit : text) {
        if (unit == 0 || unit > 0x7F)
            break;
        bytes.push_back(static_cast<char>(unit));
    }
    return bytes;
}

} // namespace

bool CZorUiEditControl::ScanInteger(std::u16string_view text, int64_t& value)
{
    value = 0;
    const std::string bytes = AsciiPrefix(text);
    char* end = nullptr;
    errno = 0;
    // Out of range the scan holds the largest value of the sign, as the
    // system's scanner does.
    const long long read = std::strtoll(bytes.c_str(), &end, 10);
    if (end == bytes.c_str())
        return false;
    value = static_cast<int64_t>(read);
    return true;
}

bool CZorUiEditControl::ScanReal(std::u16string_view text, double& value)
{
    value = 0.0;
    const std::string bytes = AsciiPrefix(text);
    char* end = nullptr;
    const double read = std::strtod(bytes.c_str(), &end);
    if (end == bytes.c_str())
        return false;
    value = read;
    return true;
}

void CZorUiEditControl::GetText(CZorPtr<IZorString>& out) { XZorUiTextControl::ReadText(GetHwnd(), out); }

void CZorUiEditControl::SetText(const char16_t* text) { pui::SetWindowTextW(GetHwnd(), text); }

void CZorUiEditControl::SetReadOnly(bool readOnly)
{
    if (pui::SendMessageW(GetHwnd(), pui::EM_SETREADONLY, readOnly ? 1 : 0, 0) == 0)
        ZOR_TRACE();
}

void CZorUiEditControl::SetTextLimit(uint64_t count)
{
    if (pui::SendMessageW(GetHwnd(), pui::EM_LIMITTEXT, static_cast<pui::WPARAM>(count), 0) == 0)
        ZOR_TRACE();
}

bool CZorUiEditControl::GetInteger(int64_t* value)
{
    CZorPtr<IZorString> text;
    GetText(text);
    int64_t read = 0;
    const bool found = ScanInteger(XZorString::View(text), read);
    if (value)
        *value = read;
    return found;
}

void CZorUiEditControl::SetInteger(int64_t value)
{
    CZorPtr<IZorString> text;
    XZorSystem::IntegerToString(text, value);
    SetText(text->GetText());
}

bool CZorUiEditControl::GetReal(double* value)
{
    CZorPtr<IZorString> text;
    GetText(text);
    double read = 0.0;
    const bool found = ScanReal(XZorString::View(text), read);
    if (value)
        *value = read;
    return found;
}

int CZorUiEditControl::GetSelectionStart()
{
    pui::DWORD start = 0;
    pui::SendMessageW(GetHwnd(), pui::EM_GETSEL, reinterpret_cast<pui::WPARAM>(&start), 0);
    return static_cast<int>(start);
}

void CZorUiEditControl::SetSelection(int start, int length)
{
    pui::SendMessageW(GetHwnd(), pui::EM_SETSEL, static_cast<pui::WPARAM>(start),
                      static_cast<pui::LPARAM>(static_cast<int64_t>(start) + length));
    pui::SendMessageW(GetHwnd(), pui::EM_SCROLLCARET, 0, 0);
}

void XZorUiEditControl::Create(const ZorUiTextControlParams& params, CZorPtr<IZorUiEditControl>& out)
{
    out.Reset();
    const pui::HWND parent = XZorUiWinControl::ParentWindow(params.parent.Get());
    if (!parent || !params.rectangle) {
        ZOR_TRACE();
        return;
    }
    pui::DWORD style = pui::WS_CHILD | pui::WS_VISIBLE;
    if (params.multiLine)
        style |= pui::ES_MULTILINE;
    if (params.readOnly)
        style |= pui::ES_READONLY;
    if (params.border)
        style |= pui::WS_BORDER;
    if (params.verticalScroll)
        style |= pui::WS_VSCROLL;
    if (params.horizontalScroll)
        style |= pui::WS_HSCROLL | pui::ES_AUTOHSCROLL;
    CZorPtr<IZorUiWinSession> session = ZorUiGetWinSession();
    IZorUiRectangle* r = params.rectangle.Get();
    const pui::HWND edit = pui::CreateWindowExW(
        0, u"Edit", params.text ? params.text->GetText() : u"", style, static_cast<int>(r->GetLeft()),
        static_cast<int>(r->GetTop()), static_cast<int>(r->GetWidth()), static_cast<int>(r->GetHeight()), parent,
        reinterpret_cast<pui::HMENU>(static_cast<intptr_t>(params.controlId)), session ? session->GetInstance() : nullptr,
        nullptr);
    if (!edit) {
        ZOR_TRACE();
        return;
    }
    auto control = ZorNew<CZorUiEditControl>(edit);
    ZorUiTextControlParams registration = params;
    // The text went in with the window.
    registration.text.Reset();
    XZorUiTextControl::Register(registration, control.Get(), edit);
    out = std::move(control);
}

void XZorUiEditControl::Attach(const ZorUiTextControlParams& params, CZorPtr<IZorUiEditControl>& out)
{
    out.Reset();
    pui::HWND item = nullptr;
    if (!XZorUiTextControl::FindItem(params, item))
        return;
    auto control = ZorNew<CZorUiEditControl>(item);
    XZorUiTextControl::Register(params, control.Get(), item);
    control->SetReadOnly(params.readOnly);
    out = std::move(control);
}
