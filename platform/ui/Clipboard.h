// The clipboard: one opener at a time, blocks of bytes per format that the
// layer copies in and out, and an owner window told when its blocks go.
// Unicode text travels on the desktop's clipboard as plain text, a registered
// format under "application/x-velmora-" and its name in lower case.
#pragma once

#include "platform/ui/Types.h"

#include <cstddef>
#include <optional>
#include <span>

namespace zor::platform::ui {

// UTF-16 text with its terminating zero unit.
inline constexpr UINT CF_UNICODETEXT = 13;

// Opens the clipboard for the window (or for no window); refused while
// another opener holds it.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Sends WM_DESTROYCLIPBOARD to the window that owned the clipboard and drops
// every block; the opener then owns the clipboard. Refused unless opened.
BOOL EmptyClipboard();
// Copies the block onto the clipboard; refused unless opened.
BOOL SetClipboardData(UINT format, std::span<const std::byte> block);
// The block of the format, valid until CloseClipboard; nothing unless opened
// or when the format is not on the clipboard.
std::optional<std::span<const std::byte>> GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
// The same number (0xC000 or above) for names equal without regard to case;
// 0 for an empty or missing name.
UINT RegisterClipboardFormatW(const char16_t* name);

} // namespace zor::platform::ui
