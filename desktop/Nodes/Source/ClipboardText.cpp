#include "desktop/Nodes/Source/ClipboardText.h"

#include "core/common/Object/Tracer.h"
#include "platform/ui/Clipboard.h"
#include "ui/Session/WinSession.h"
#include "ui/WinMain/WinMain.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>
#include <vector>

namespace pui = zor::platform::ui;

namespace {

// Holds the clipboard open for one operation.
class OpenedClipboard {
public:
    OpenedClipboard()
    {
        CZorPtr<IZorUiWinSession> session = ZorUiGetWinSession();
        opened_ = pui::OpenClipboard(session ? session->GetMainWindow() : nullptr) != pui::FALSE;
    }
    ~OpenedClipboard()
    {
        if (opened_ && !pui::CloseClipboard())
            ZOR_TRACE();
    }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;

    bool IsOpen() const noexcept { return opened_; }

private:
    bool opened_ = false;
};

} // namespace

bool QmdeCopyClipboardText(std::u16string_view text)
{
    OpenedClipboard clipboard;
    if (!clipboard.IsOpen() || !pui::EmptyClipboard())
        return false;
    std::vector<char16_t> units(text.begin(), text.end());
    units.push_back(u'\0');
    return pui::SetClipboardData(pui::CF_UNICODETEXT, std::as_bytes(std::span(units))) != pui::FALSE;
}

bool QmdeReadClipboardText(CZorPtr<IZorString>& out)
{
    out.Reset();
    OpenedClipboard clipboard;
    if (!clipboard.IsOpen())
        return false;
    const auto block = pui::GetClipboardData(pui::CF_UNICODETEXT);
    if (!block || block->size() < sizeof(char16_t))
        return true;
    std::vector<char16_t> units(block->size() / sizeof(char16_t));
    std::memcpy(units.data(), block->data(), units.size() * sizeof(char16_t));
    // The text ends at its first zero unit, or with the block.
    const auto end = std::find(units.begin(), units.end(), u'\0');
    if (end == units.begin())
        return true;
    XZorString::Builder b;
    XZorString::FromTextLength(b, units.data(), static_cast<uint64_t>(end - units.begin()));
    XZorString::Freeze(b, out);
    return true;
}
