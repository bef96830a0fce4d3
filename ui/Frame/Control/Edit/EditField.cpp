#include "ui/Frame/Control/Edit/EditField.h"

#include "core/common/Object/Tracer.h"
#include "core/common/System/System.h"
#include "platform/Text/Scan.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageQueue.h"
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

// The number the field's text starts with, through the scanner given.
template <class Value>
bool ReadNumber(pui::HWND field, Value* value, bool (*scan)(std::u16string_view, Value&))
{
    CZorPtr<IZorString> text;
    XZorUiTextControl::ReadText(field, text);
    Value read{};
    const bool found = scan(XZorString::View(text), read);
    if (value)
        *value = read;
    return found;
}

} // namespace

bool XZorUiEditField::ScanInteger(std::u16string_view text, int64_t& value)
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

bool XZorUiEditField::ScanReal(std::u16string_view text, double& value)
{
    // The program writes its numbers with "." whatever the desktop's locale,
    // and the toolkit sets the C library's number locale from the desktop at
    // start-up: strtod would read "0.2" as 0 under a decimal comma.
    value = 0.0;
    double read = 0.0;
    if (!zor::platform::ScanDouble(text, read))
        return false;
    value = read;
    return true;
}

void XZorUiEditField::SetText(pui::HWND field, const char16_t* text) { pui::SetWindowTextW(field, text); }

void XZorUiEditField::SetReadOnly(pui::HWND field, bool readOnly)
{
    if (pui::SendMessageW(field, pui::EM_SETREADONLY, readOnly ? 1 : 0, 0) == 0)
        ZOR_TRACE();
}

void XZorUiEditField::SetTextLimit(pui::HWND field, uint64_t count)
{
    if (pui::SendMessageW(field, pui::EM_LIMITTEXT, static_cast<pui::WPARAM>(count), 0) == 0)
        ZOR_TRACE();
}

bool XZorUiEditField::GetInteger(pui::HWND field, int64_t* value) { return ReadNumber(field, value, ScanInteger); }

void XZorUiEditField::SetInteger(pui::HWND field, int64_t value)
{
    CZorPtr<IZorString> text;
    XZorSystem::IntegerToString(text, value);
    SetText(field, text->GetText());
}

bool XZorUiEditField::GetReal(pui::HWND field, double* value) { return ReadNumber(field, value, ScanReal); }

int XZorUiEditField::GetSelectionStart(pui::HWND field)
{
    pui::DWORD start = 0;
    pui::SendMessageW(field, pui::EM_GETSEL, reinterpret_cast<pui::WPARAM>(&start), 0);
    return static_cast<int>(start);
}

pui::HWND XZorUiEditField::MakeWindow(const ZorUiTextControlParams& params, pui::HWND parent, const char16_t* className,
                                      pui::DWORD style)
{
    CZorPtr<IZorUiWinSession> session = ZorUiGetWinSession();
    IZorUiRectangle* r = params.rectangle.Get();
    return pui::CreateWindowExW(0, className, params.text ? params.text->GetText() : u"", style,
                                static_cast<int>(r->GetLeft()), static_cast<int>(r->GetTop()),
                                static_cast<int>(r->GetWidth()), static_cast<int>(r->GetHeight()), parent,
                                reinterpret_cast<pui::HMENU>(static_cast<intptr_t>(params.controlId)),
                                session ? session->GetInstance() : nullptr, nullptr);
}

void XZorUiEditField::RegisterMade(const ZorUiTextControlParams& params, IZorUiFrame* control, pui::HWND field)
{
    ZorUiTextControlParams registration = params;
    registration.text.Reset();
    XZorUiTextControl::Register(registration, control, field);
}
