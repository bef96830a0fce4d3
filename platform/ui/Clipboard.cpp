/*
 * Keeps one process-wide clipboard of byte blocks, keyed by format, and mirrors it onto the
 * desktop's Qt clipboard. EmptyClipboard, SetClipboardData and GetClipboardData do nothing until
 * OpenClipboard succeeds. Each write republishes every block as one QMimeData. Reads take this
 * program's own block first and fall back to the desktop's data. Registered names get numbers from
 * 0xC000 and lower-case MIME types, and when another program replaces the desktop clipboard the
 * blocks are dropped and the owning window gets WM_DESTROYCLIPBOARD.
 */
#include "platform/ui/Clipboard.h"

#include "platform/ui/Internal/UiState.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QObject>
#include <QPointer>

#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace zor::platform::ui {
namespace {

using Block = std::vector<std::byte>;

// State shared by every call below: open and opener describe the current OpenClipboard, and owner
// is the window that last emptied the clipboard and is told when its blocks go.
struct ClipboardState {
    bool open = false;
    HWND opener = nullptr;
    HWND owner = nullptr;
    // What this program put on the clipboard since it last owned it.
    std::map<UINT, Block> blocks;
    // Copies handed out by GetClipboardData, kept until CloseClipboard.
    std::deque<Block> handedOut;
    // True only while Publish hands data to Qt, so the dataChanged signal that call raises is not
    // taken as another program's change.
    bool publishing = false;
    // The clipboard whose dataChanged is connected; a QPointer turns null if that object is
    // destroyed, so a later clipboard object gets connected afresh.
    QPointer<QClipboard> watched;
    std::vector<QString> registered; // format 0xC000 + index
};

// One function-local static, built on first use, so every call in the file sees the same state.
ClipboardState& Clip()
{
    static ClipboardState state;
    return state;
}

constexpr UINT kFirstRegistered = 0xC000;

// Answers an empty string for formats below 0xC000 and for numbers never handed out; e.g. 0xC001
// with two names registered gives the fixed prefix followed by the second name in lower case.
QString MimeTypeOf(UINT format)
{
    const ClipboardState& clip = Clip();
    if (format < kFirstRegistered || format - kFirstRegistered >= clip.registered.size())
        return {};
    return QStringLiteral("application/x-velmora-") + clip.registered[format - kFirstRegistered].toLower();
}

// Clears the owner before sending, so a handler that calls back in finds no owner and the message
// goes out once; a window that no longer exists gets nothing.
void SendDestroyToOwner(ClipboardState& clip)
{
    const HWND owner = clip.owner;
    clip.owner = nullptr;
    if (owner && IsWindow(owner))
        SendMessageW(owner, WM_DESTROYCLIPBOARD, 0, 0);
}

// Another program took the desktop's clipboard: this program's blocks are gone.
void OnDesktopClipboardChanged()
{
    // Ignores the change this program's own Publish caused, and does nothing when there is neither
    // a block nor an owner to lose.
    ClipboardState& clip = Clip();
    if (clip.publishing || (clip.blocks.empty() && !clip.owner))
        return;
    clip.blocks.clear();
    SendDestroyToOwner(clip);
}

QClipboard* DesktopClipboard()
{
    ClipboardState& clip = Clip();
    // Only a QGuiApplication has a clipboard; with no application, or a core-only one, this
    // answers null and callers carry on without the desktop.
    QClipboard* const clipboard = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
    // Connects once per clipboard object, so repeated calls do not stack signal connections.
    if (clipboard && clip.watched != clipboard) {
        clip.watched = clipboard;
        QObject::connect(clipboard, &QClipboard::dataChanged, clipboard, &OnDesktopClipboardChanged);
    }
    return clipboard;
}

void Publish(ClipboardState& clip)
{
    QClipboard* const clipboard = DesktopClipboard();
    if (!clipboard)
        return;
    // Builds a fresh QMimeData from all blocks each time, since setMimeData replaces whatever the
    // desktop clipboard held.
    auto data = std::make_unique<QMimeData>();
    for (const auto& [format, block] : clip.blocks) {
        if (format == CF_UNICODETEXT) {
            // Reads size/2 UTF-16 units, so an odd trailing byte is dropped; e.g. 8 bytes holding
            // H, i and two zero units give 4 units, cut to 2 at the first zero.
            std::u16string text(block.size() / 2, u'\0');
            std::memcpy(text.data(), block.data(), text.size() * 2);
            const std::size_t end = text.find(u'\0');
            if (end != std::u16string::npos)
                text.resize(end);
            data->setText(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
        } else if (const QString type = MimeTypeOf(format); !type.isEmpty()) {
            data->setData(type, QByteArray(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(block.size())));
        }
    }
    clip.publishing = true;
    // Qt takes ownership of the released QMimeData.
    clipboard->setMimeData(data.release());
    clip.publishing = false;
}

std::optional<Block> DesktopBlock(UINT format)
{
    QClipboard* const clipboard = DesktopClipboard();
    const QMimeData* const data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data)
        return std::nullopt;
    if (format == CF_UNICODETEXT) {
        if (!data->hasText())
            return std::nullopt;
        const QString text = data->text();
        // Adds one zero unit after the text, as CF_UNICODETEXT carries its terminator: a 3-unit
        // text gives an 8-byte block whose last two bytes stay zero from the vector's
        // initialisation.
        Block block((static_cast<std::size_t>(text.size()) + 1) * 2);
        std::memcpy(block.data(), text.utf16(), static_cast<std::size_t>(text.size()) * 2);
        return block;
    }
    const QString type = MimeTypeOf(format);
    if (type.isEmpty() || !data->hasFormat(type))
        return std::nullopt;
    const QByteArray bytes = data->data(type);
    Block block(static_cast<std::size_t>(bytes.size()));
    std::memcpy(block.data(), bytes.constData(), block.size());
    return block;
}

} // namespace

BOOL OpenClipboard(HWND owner)
{
    ClipboardState& clip = Clip();
    // Refused while already open, whether by the same window or another, and before the layer's UI
    // state exists.
    if (clip.open || !internal::State())
        return FALSE;
    // Called for its side effect of connecting dataChanged, so later changes by other programs are
    // noticed.
    DesktopClipboard();
    clip.open = true;
    clip.opener = owner;
    return TRUE;
}

BOOL CloseClipboard()
{
    ClipboardState& clip = Clip();
    if (!clip.open)
        return FALSE;
    clip.open = false;
    clip.opener = nullptr;
    clip.handedOut.clear();
    return TRUE;
}

BOOL EmptyClipboard()
{
    ClipboardState& clip = Clip();
    if (!clip.open)
        return FALSE;
    // Keeps the opener aside because SendDestroyToOwner clears owner; the old owner is told first,
    // then the opener owns the empty clipboard.
    const HWND opener = clip.opener;
    SendDestroyToOwner(clip);
    clip.blocks.clear();
    clip.owner = opener;
    // Publishes an empty set, which replaces earlier data on the desktop clipboard.
    Publish(clip);
    return TRUE;
}

BOOL SetClipboardData(UINT format, std::span<const std::byte> block)
{
    ClipboardState& clip = Clip();
    if (!clip.open || format == 0)
        return FALSE;
    // Replaces any earlier block of the same format with a copy of the caller's bytes, then
    // republishes everything.
    clip.blocks[format] = Block(block.begin(), block.end());
    Publish(clip);
    return TRUE;
}

std::optional<std::span<const std::byte>> GetClipboardData(UINT format)
{
    ClipboardState& clip = Clip();
    if (!clip.open)
        return std::nullopt;
    std::optional<Block> block;
    // This program's own block wins over the desktop's data in the same format.
    if (const auto own = clip.blocks.find(format); own != clip.blocks.end())
        block = own->second;
    else
        block = DesktopBlock(format);
    if (!block)
        return std::nullopt;
    // A deque keeps earlier spans valid as more copies are pushed; all are released together by
    // CloseClipboard.
    clip.handedOut.push_back(std::move(*block));
    return std::span<const std::byte>(clip.handedOut.back());
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    ClipboardState& clip = Clip();
    // Answers without the clipboard being open, looking first at own blocks and then at the
    // desktop.
    if (clip.blocks.contains(format))
        return TRUE;
    return DesktopBlock(format) ? TRUE : FALSE;
}

UINT RegisterClipboardFormatW(const char16_t* name)
{
    if (!name || !*name)
        return 0;
    ClipboardState& clip = Clip();
    const QString wanted = QString::fromUtf16(name);
    // Case-insensitive linear search, so "MyFormat" and "MYFORMAT" share one number; the first
    // spelling registered is the one kept and lowered for the MIME type.
    for (std::size_t i = 0; i < clip.registered.size(); ++i)
        if (clip.registered[i].compare(wanted, Qt::CaseInsensitive) == 0)
            return kFirstRegistered + static_cast<UINT>(i);
    // At most 0x4000 names, so numbers run from 0xC000 to 0xFFFF.
    if (clip.registered.size() >= 0x4000)
        return 0;
    clip.registered.push_back(wanted);
    return kFirstRegistered + static_cast<UINT>(clip.registered.size() - 1);
}

} // namespace zor::platform::ui
