/*
 * Opens the clipboard with the session's main window as owner and moves text, raw format blocks
 * and a session-held object on and off it. A writer opens and empties the clipboard in its
 * constructor, and a reader only opens it. Both keep an opened_ flag that CloseIfOpened clears
 * before closing, so Close and the destructor together close the clipboard once. Format numbers
 * travel as IZorInteger objects that FormatOf checks, and text is stored as UTF-16 with a trailing
 * zero unit that ZorUiClipboardTextOfBlock strips on reading.
 */
#include "ui/Clipboard/Clipboard.h"

#include "core/common/Object/Tracer.h"
#include "platform/ui/Clipboard.h"
#include "ui/WinMain/WinMain.h"

#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace pui = zor::platform::ui;

namespace {

// The session's main window, or none when there is no session yet.
pui::HWND MainWindowHandle()
{
    const CZorPtr<IZorUiWinSession> session = ZorUiGetWinSession();
    if (!session) {
        ZOR_TRACE();
        return nullptr;
    }
    return session->GetMainWindow();
}

bool OpenWithMainWindow()
{
    if (pui::OpenClipboard(MainWindowHandle()))
        return true;
    ZOR_TRACE();
    return false;
}

void CloseIfOpened(bool& opened)
{
    if (!opened)
        return;
    // The flag drops before the close is tried, so Close followed by the destructor closes only
    // once, even when closing fails.
    opened = false;
    if (!pui::CloseClipboard())
        ZOR_TRACE();
}

// The format number an IZorInteger carries; none, traced, for anything else.
std::optional<pui::UINT> FormatOf(IZorBase* format)
{
    const auto integer = CZorPtr<IZorInteger>::Query(format);
    if (!integer) {
        ZOR_TRACE();
        return std::nullopt;
    }
    const int64_t value = integer->GetValue();
    // The value must lie in 1 to the largest UINT: 13 passes, while 0, -1 and 4294967296 give no
    // format.
    if (value <= 0 || static_cast<uint64_t>(value) > std::numeric_limits<pui::UINT>::max()) {
        ZOR_TRACE();
        return std::nullopt;
    }
    return static_cast<pui::UINT>(value);
}

bool PutBlock(pui::UINT format, std::span<const std::byte> block)
{
    if (pui::SetClipboardData(format, block))
        return true;
    ZOR_TRACE();
    return false;
}

// The format's block, or none when it is missing or empty.
std::optional<std::span<const std::byte>> TakeBlock(pui::UINT format)
{
    const auto block = pui::GetClipboardData(format);
    if (!block || block->empty())
        return std::nullopt;
    return block;
}

} // namespace

CZorUiClipboardWrite::CZorUiClipboardWrite() : opened_(OpenWithMainWindow())
{
    // Emptying makes the opener the owner; a clipboard held by another opener
    // is left alone.
    if (opened_ && !pui::EmptyClipboard())
        ZOR_TRACE();
}

CZorUiClipboardWrite::~CZorUiClipboardWrite()
{
    CloseIfOpened(opened_);
}

bool CZorUiClipboardWrite::SetText(const char16_t* text)
{
    if (!opened_)
        return false;
    // Null is read as the empty text; with the zero unit pushed after the copy, "ab" becomes a
    // six-byte block and null becomes a two-byte one.
    const std::u16string_view units = text ? std::u16string_view(text) : std::u16string_view();
    std::vector<char16_t> block(units.begin(), units.end());
    block.push_back(u'\0');
    return PutBlock(static_cast<pui::UINT>(ZorUiClipboardUnicodeText), std::as_bytes(std::span(block)));
}

bool CZorUiClipboardWrite::SetHeldObject(IZorBase* object)
{
    if (!opened_)
        return false;
    const CZorPtr<IZorUiWinSession> session = ZorUiGetWinSession();
    if (!session) {
        ZOR_TRACE();
        return false;
    }
    session->HoldObject(object);
    return true;
}

bool CZorUiClipboardWrite::SetData(IZorBase* format, const void* data, uint64_t count)
{
    if (!opened_)
        return false;
    const std::optional<pui::UINT> number = FormatOf(format);
    if (!number)
        return false;
    // A zero count with null data is allowed and puts an empty block, which readers then treat as
    // absent.
    if (count != 0 && !data) {
        ZOR_TRACE();
        return false;
    }
    return PutBlock(*number, std::span(static_cast<const std::byte*>(data), count));
}

void CZorUiClipboardWrite::Close()
{
    CloseIfOpened(opened_);
}

CZorUiClipboardRead::CZorUiClipboardRead() : opened_(OpenWithMainWindow()) {}

CZorUiClipboardRead::~CZorUiClipboardRead()
{
    CloseIfOpened(opened_);
}

bool CZorUiClipboardRead::GetText(CZorPtr<IZorString>* out)
{
    // out is cleared first, so every false answer leaves it empty.
    if (out)
        out->Reset();
    // A reader that could not open still tries to read; only the trace records the failed open.
    if (!opened_)
        ZOR_TRACE();
    const auto block = TakeBlock(static_cast<pui::UINT>(ZorUiClipboardUnicodeText));
    if (!block)
        return false;
    if (out) {
        const std::u16string text = ZorUiClipboardTextOfBlock(*block);
        XZorString::Builder b;
        XZorString::FromTextLength(b, text.data(), text.size());
        XZorString::Freeze(b, *out);
    }
    return true;
}

bool CZorUiClipboardRead::GetHeldObject(CZorPtr<IZorBase>* out)
{
    CZorPtr<IZorBase> held;
    if (const CZorPtr<IZorUiWinSession> session = ZorUiGetWinSession())
        session->GetHeldObject(held);
    // Without a session, held stays null and the answer is false; the clipboard's open state is
    // not checked here.
    const bool found = !held.IsNull();
    if (out)
        *out = std::move(held);
    return found;
}

bool CZorUiClipboardRead::GetData(IZorBase* format, CZorPtr<IZorBuffer>* out)
{
    if (out)
        out->Reset();
    if (!opened_)
        ZOR_TRACE();
    const std::optional<pui::UINT> number = FormatOf(format);
    if (!number)
        return false;
    const auto block = TakeBlock(*number);
    if (!block)
        return false;
    if (out) {
        // The bytes are copied into a new buffer so the result stays valid after the clipboard is
        // closed.
        auto buffer = CZorBufferV::NewSized(block->size());
        std::memcpy(buffer->GetWritableData(), block->data(), block->size());
        *out = std::move(buffer);
    }
    return true;
}

void CZorUiClipboardRead::Close()
{
    CloseIfOpened(opened_);
}

void ZorUiCreateClipboardWriter(CZorPtr<IZorUiClipboardWrite>& out)
{
    out = ZorNew<CZorUiClipboardWrite>();
}

void ZorUiCreateClipboardReader(CZorPtr<IZorUiClipboardRead>& out)
{
    out = ZorNew<CZorUiClipboardRead>();
}

void ZorUiRegisterClipboardFormat(const char16_t* name, CZorPtr<IZorInteger>& out)
{
    out.Reset();
    uint64_t number = 0;
    // The text name maps straight to format 1 without registering; any other name, null included,
    // goes to the platform, and a 0 from it leaves out null.
    if (name && std::u16string_view(name) == ZorUiClipboardTextName)
        number = ZorUiClipboardText;
    else
        number = pui::RegisterClipboardFormatW(name);
    if (number == 0) {
        ZOR_TRACE();
        return;
    }
    out = ZorNew<CZorInteger>(static_cast<int64_t>(number));
}

void ZorUiRegisterExplorerClipboardFormat(CZorPtr<IZorInteger>& out)
{
    ZorUiRegisterClipboardFormat(ZorUiExplorerClipboardFormatName, out);
}

std::u16string ZorUiClipboardTextOfBlock(std::span<const std::byte> block)
{
    // Only whole units are kept, so a 7-byte block gives 3 units; the text is then cut at its
    // first zero unit, so units h, i, zero, x give "hi".
    std::u16string text(block.size() / sizeof(char16_t), u'\0');
    if (!text.empty())
        std::memcpy(text.data(), block.data(), text.size() * sizeof(char16_t));
    if (const size_t end = text.find(u'\0'); end != std::u16string::npos)
        text.resize(end);
    return text;
}
