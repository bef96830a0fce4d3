// What tests answer in place of a user: message boxes, file dialogs, modal
// dialogs, popup menus and the desktop's opener. Hooks belong to the UI thread; an empty
// function removes one.
#pragma once

#include "platform/ui/FileDialog.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Opener.h"
#include "platform/ui/Types.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zor::platform::ui {

// Answers MessageBoxW in place of the box (IDOK, IDCANCEL, IDYES or IDNO).
using MessageBoxHook = std::function<int(HWND owner, std::u16string_view caption, std::u16string_view text, UINT style)>;
void SetMessageBoxHook(MessageBoxHook hook);

// Answers a file dialog: a path, or nothing for a cancel.
using FileDialogHook = std::function<std::optional<std::u16string>(const OPENFILENAMEW& record, bool save)>;
void SetFileDialogHook(FileDialogHook hook);

// Called in every modal loop of a dialog, right after WM_INITDIALOG, with
// the dialog's handle; the test then drives the dialog with input.
using ModalDialogHook = std::function<void(HWND dialog)>;
void SetModalDialogHook(ModalDialogHook hook);

// Gets the page or address that would go to the desktop's opener.
using OpenerHook = std::function<void(std::u16string_view text)>;
void SetOpenerHook(OpenerHook hook);

// Sees every HtmlHelpW call as it comes in (a null path as an empty one),
// before the viewer acts on it; the call then goes on as without the hook.
using HelpHook = std::function<void(HWND owner, UINT command, std::u16string_view path, DWORD_PTR data)>;
void SetHelpHook(HelpHook hook);

// What a popup shows, for the test hook.
struct MenuItemView {
    UINT id = 0; // 0xFFFFFFFF for a popup item, 0 for a separator
    std::u16string text;
    bool enabled = true;
    bool checked = false;
    bool separator = false;
    HMENU popup = nullptr;
    std::vector<MenuItemView> items; // a popup item's, as the popup stood before it opened
};

// Answers a popup about to show, after its WM_INITMENUPOPUP, in place of a
// user: an id of it or of a nested popup, or 0 to close it. An id inside a
// nested popup counts only when that popup's WM_INITMENUPOPUP left it enabled.
using MenuHook = std::function<UINT(HMENU menu, const std::vector<MenuItemView>& items)>;
void SetMenuHook(MenuHook hook);
// Told the screen point at which each popup opens, before the menu hook answers.
using MenuPointHook = std::function<void(POINT screen)>;
void SetMenuPointHook(MenuPointHook hook);

// Called by GetMessageW each time its loop, the main one or a modal one,
// finds nothing to hand out, before it waits; answers how many milliseconds
// the loop may wait for messages before it calls the hook again (held
// between 0 and kIdleHookLongestWait). A test that drives a program running
// on the real clock advances its script from here instead of sleeping.
using IdleHook = std::function<std::int64_t()>;
void SetIdleHook(IdleHook hook);
inline constexpr std::int64_t kIdleHookLongestWait = 20;

// Set by a test program: a box, dialog or opener with no hook calls it with
// what was asked for and fails at once instead of showing anything or
// starting a program.
using MissingHookHandler = std::function<void(std::string_view what)>;
void SetMissingHookHandler(MissingHookHandler handler);

void ClearTestHooks();

// The GDI objects alive now, by kind, without the stock objects and system
// colour brushes, which live as long as the process: for tests that check
// which objects drawing code leaves behind.
struct GdiObjectCounts {
    int pens = 0;
    int brushes = 0;
    int fonts = 0;
    int bitmaps = 0;
    int deviceContexts = 0;
    bool operator==(const GdiObjectCounts&) const = default;
};
GdiObjectCounts CountGdiObjects();

} // namespace zor::platform::ui
