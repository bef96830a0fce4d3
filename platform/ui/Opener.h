// Pages and addresses shown by the desktop's opener (xdg-open): the help
// viewer and the shell's "open" verb.
#pragma once

#include "platform/ui/Types.h"

#include <string>
#include <string_view>

namespace zor::platform::ui {

using DWORD_PTR = std::uint64_t;

inline constexpr UINT HH_DISPLAY_TOPIC = 0x0;
inline constexpr UINT HH_INITIALIZE = 0x1C;
inline constexpr UINT HH_UNINITIALIZE = 0x1D;

// HH_DISPLAY_TOPIC with a path "help file::/topic>window type" opens the
// local page "topic" in the folder named like the help file without its
// extension ("index.htm" without a topic); the window type is ignored, and
// a path without a help file shows nothing.
// Answers a non-null handle when the page went to the opener. HH_INITIALIZE
// stores a cookie at the DWORD_PTR that `data` points at; both it and
// HH_UNINITIALIZE do nothing else.
HWND HtmlHelpW(HWND owner, const char16_t* path, UINT command, DWORD_PTR data);

// The page a help path shows; empty when the path names no help file.
std::u16string HelpPage(std::u16string_view path);

// The verb "open" (or none) hands `file` to the opener and answers a value
// above 32; anything else, or no opener, answers 2.
HINSTANCE ShellExecuteW(HWND owner, const char16_t* verb, const char16_t* file, const char16_t* parameters,
                        const char16_t* directory, int show);

} // namespace zor::platform::ui
