/*
 * Keeps the owner frame, help window type and help file for the object's life, initialises the
 * window layer's help viewer on construction and uninitialises it on destruction, and builds a
 * viewer path for each topic shown.
 */
#include "ui/Help/Help.h"

#include "core/common/Object/Tracer.h"
#include "platform/ui/Opener.h"
#include "platform/ui/Window.h"

#include <cstdint>

namespace pui = zor::platform::ui;

CZorUiHelp::CZorUiHelp(const ZorUiHelpParams& params)
    : owner_(params.owner), windowType_(params.windowType), helpFile_(params.helpFile)
{
    // The viewer writes a cookie into cookie_ here, and the destructor hands the same value back
    // to uninitialise.
    pui::HtmlHelpW(nullptr, nullptr, pui::HH_INITIALIZE, static_cast<pui::DWORD_PTR>(reinterpret_cast<std::uintptr_t>(&cookie_)));
}

CZorUiHelp::~CZorUiHelp() { pui::HtmlHelpW(nullptr, nullptr, pui::HH_UNINITIALIZE, cookie_); }

void CZorUiHelp::ShowTopic(const char16_t* topic)
{
    // The path is the file, then "::/" and the topic, then ">" and the window type: help.chm,
    // intro.htm and main give help.chm::/intro.htm>main.
    XZorString::Builder path;
    XZorString::New(path);
    if (helpFile_)
        XZorString::Append(path, helpFile_->GetText());
    else
        ZOR_TRACE();
    if (topic) {
        XZorString::Append(path, u"::/");
        XZorString::Append(path, topic);
    }
    if (windowType_) {
        XZorString::Append(path, u">");
        XZorString::Append(path, windowType_->GetText());
    }
    pui::HWND owner = nullptr;
    if (auto frame = CZorPtr<IZorUiWinFrame>::Query(owner_))
        owner = frame->GetHwnd();
    if (!owner)
        owner = pui::GetDesktopWindow();
    // What the viewer answers is no concern of the caller's.
    pui::HtmlHelpW(owner, path->GetText(), pui::HH_DISPLAY_TOPIC, 0);
}

CZorPtr<IZorRc> CZorUiHelp::Create(const ZorUiHelpParams& params, CZorPtr<IZorUiHelp>& out)
{
    out.Reset();
    // An absent or empty file name leaves out empty; no help object is made, yet no error is
    // returned.
    if (XZorString::View(params.helpFile).empty())
        return nullptr;
    out = ZorNew<CZorUiHelp>(params);
    return nullptr;
}
