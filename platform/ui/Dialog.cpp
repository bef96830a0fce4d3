/*
 * Builds dialogs from resource templates. MakeDialog picks the font, sizes and places the window,
 * creates it with the dialog class and attaches a DialogExtension that holds the caller's
 * procedure. It then creates each item, sends WM_INITDIALOG and sets the first focus.
 * DialogWindowProcedure offers each message to that procedure first and falls back on DefDlgProcW,
 * which handles closing, the background and remembering focus across activations. EndDialog only
 * records a result for the modal loop to pick up.
 */
#include "platform/ui/Dialog.h"

#include "platform/ui/Focus.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Internal/Dialogs.h"
#include "platform/ui/Internal/Placement.h"
#include "platform/ui/Internal/TestHooks.h"
#include "platform/ui/Internal/Widgets.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowPlacement.h"

#include <QApplication>
#include <QPalette>

namespace zor::platform::ui {
namespace internal {

// The extension owns the font that MakeDialog created, so the font goes with the dialog.
DialogExtension::~DialogExtension()
{
    if (font)
        DeleteObject(font);
}

// Null for unknown windows and for windows whose extension is not a dialog's.
DialogExtension* DialogOf(HWND window)
{
    UiState* state = State();
    WindowRecord* record = state ? Find(*state, window) : nullptr;
    return record ? dynamic_cast<DialogExtension*>(record->extension.get()) : nullptr;
}

namespace {

LRESULT DialogWindowProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (const DialogExtension* extension = DialogOf(dialog); extension && extension->procedure) {
        const INT_PTR handled = extension->procedure(dialog, message, wParam, lParam);
        // For WM_INITDIALOG the procedure's own value is the answer, nonzero asking for the first
        // tab stop to be focused.
        if (message == WM_INITDIALOG)
            return handled;
        if (handled) {
            // Looked up again because the procedure may have destroyed the dialog; then the answer
            // is 0.
            const DialogExtension* after = DialogOf(dialog);
            return after ? after->messageResult : 0;
        }
    }
    return DefDlgProcW(dialog, message, wParam, lParam);
}

// A centred dialog sits in the middle of its owner's window, or of the work
// area when it has no owner, and is then moved as little as keeps it, frame
// and title bar included, inside the work area of its owner's screen.
RECT Centred(RECT rect, HWND parent)
{
    UiState* state = State();
    if (!state)
        return rect;
    // The owner is the top-level window above the given parent.
    const HWND owner = parent ? Root(*state, parent) : nullptr;
    const RECT area = OwnersWorkArea(*state, owner);
    RECT around = area;
    // With an owner, its window rectangle replaces the work area as the rectangle to centre in.
    if (owner)
        GetWindowRect(owner, &around);
    return CentredInside(rect, WindowSystemFrame(*state), around, area);
}

// The template's position counts from the owner's client origin for a
// popup, from the parent's for a child; its size is the client area's.
RECT DialogWindowRect(const DialogTemplate& dialogTemplate, const DialogBaseUnits& units, HWND parent)
{
    // Template values are dialog units; adding the non-client insets makes the template size the
    // client size, for example insets of 3 on each side widen a 200-pixel client to 206.
    RECT rect = DialogUnitsToPixels(units, dialogTemplate.x, dialogTemplate.y, dialogTemplate.cx, dialogTemplate.cy);
    WindowRecord shape;
    shape.style = dialogTemplate.style;
    shape.exStyle = dialogTemplate.exStyle;
    const RECT insets = NonClientInsets(shape);
    rect.right += insets.left + insets.right;
    rect.bottom += insets.top + insets.bottom;
    // A centred popup ignores the template's x and y.
    if (!(dialogTemplate.style & WS_CHILD) && (dialogTemplate.style & DS_CENTER))
        return Centred(rect, parent);
    // Example: a parent client origin at (100, 50) moves a template left of 10 to screen x 110; a
    // child keeps parent-client coordinates.
    if (!(dialogTemplate.style & WS_CHILD) && parent) {
        POINT origin{0, 0};
        ClientToScreen(parent, &origin);
        rect = RECT{rect.left + origin.x, rect.top + origin.y, rect.right + origin.x, rect.bottom + origin.y};
    }
    return rect;
}

} // namespace

void RegisterDialogClasses()
{
    WNDCLASSW windowClass;
    windowClass.lpfnWndProc = DialogWindowProcedure;
    windowClass.lpszClassName = kDialogClass;
    RegisterClassW(&windowClass);
    // Control classes are registered right after the dialog class.
    RegisterControlClasses();
}

// Depth-first in child order, skipping hidden or disabled windows; a WS_EX_CONTROLPARENT child
// contributes its own stops instead of itself, even if it has WS_TABSTOP.
std::vector<HWND> TabStops(HWND dialog)
{
    std::vector<HWND> stops;
    UiState* state = State();
    const WindowRecord* record = state ? Find(*state, dialog) : nullptr;
    if (!record)
        return stops;
    for (HWND child : record->children) {
        const WindowRecord* control = Find(*state, child);
        if (!control || !(control->style & WS_VISIBLE) || (control->style & WS_DISABLED))
            continue;
        if (control->exStyle & WS_EX_CONTROLPARENT) {
            const std::vector<HWND> inner = TabStops(child);
            stops.insert(stops.end(), inner.begin(), inner.end());
        } else if (control->style & WS_TABSTOP) {
            stops.push_back(child);
        }
    }
    return stops;
}

HWND MakeDialog(HINSTANCE instance, const DialogTemplate& dialogTemplate, HWND parent, DLGPROC procedure,
                LPARAM initParam, bool modal)
{
    UiState* state = State();
    if (!state)
        return nullptr;
    // Without a font of its own a dialog still lays out with the usual one.
    const bool namesFont = dialogTemplate.pointSize > 0;
    const HFONT font = namesFont ? CreateDialogFont(dialogTemplate.pointSize, dialogTemplate.face)
                                 : CreateDialogFont(8, u"MS Shell Dlg");
    // Base units come from whichever font was chosen, so the layout follows the named font or the
    // fallback.
    const DialogBaseUnits units = MeasureBaseUnits(font);
    const RECT rect = DialogWindowRect(dialogTemplate, units, parent);
    // Created hidden so that it appears only after the items exist and WM_INITDIALOG has run.
    const HWND dialog = CreateWindowExW(dialogTemplate.exStyle, kDialogClass, dialogTemplate.caption.c_str(),
                                        dialogTemplate.style & ~WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                                        rect.bottom - rect.top, parent, nullptr, instance, nullptr);
    WindowRecord* record = Find(*state, dialog);
    if (!record) {
        // No extension owns the font yet, so it is deleted here.
        DeleteObject(font);
        return nullptr;
    }
    // Only centred popups are kept with their frame inside the work area.
    record->keepFrameInside = !(dialogTemplate.style & WS_CHILD) && (dialogTemplate.style & DS_CENTER);
    auto extension = std::make_unique<DialogExtension>();
    extension->procedure = procedure;
    extension->font = font;
    extension->modal = modal;
    record->extension = std::move(extension);

    // WM_SETFONT is sent only when the template names a font; with the fallback, the dialog and
    // controls keep their defaults.
    if (namesFont)
        SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    for (const DialogItemTemplate& item : dialogTemplate.items) {
        // Messages sent during creation can destroy the dialog, so each step checks that it still
        // exists and answers null if not.
        if (!IsWindow(dialog))
            return nullptr;
        const RECT at = DialogUnitsToPixels(units, item.x, item.y, item.cx, item.cy);
        // Items are always created as children, never popups, and the item id travels in the menu
        // argument.
        const HWND control = CreateWindowExW(
            item.exStyle, item.className.c_str(), item.text.c_str(), (item.style | WS_CHILD) & ~WS_POPUP, at.left, at.top,
            at.right - at.left, at.bottom - at.top, dialog,
            reinterpret_cast<HMENU>(static_cast<std::intptr_t>(item.id)), instance, nullptr);
        if (!control) {
            // One failed control destroys the whole dialog, and its extension then frees the font.
            DestroyWindow(dialog);
            return nullptr;
        }
        if (namesFont)
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    if (!IsWindow(dialog))
        return nullptr;
    const std::vector<HWND> stops = TabStops(dialog);
    const HWND first = stops.empty() ? nullptr : stops.front();
    // wParam names the first tab stop, or null when there is none.
    const LRESULT focusFirst = SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam);
    if (!IsWindow(dialog))
        return nullptr;
    if (focusFirst && first && IsWindow(first))
        SetFocus(first);
    // Modal dialogs are left hidden here, and a modeless one is shown only if the template asked
    // for WS_VISIBLE.
    if (!modal && (dialogTemplate.style & WS_VISIBLE))
        ShowWindow(dialog, SW_SHOW);
    return IsWindow(dialog) ? dialog : nullptr;
}

} // namespace internal

namespace {

using internal::UiState;

std::shared_ptr<const DialogTemplate> FindTemplate(HINSTANCE instance, const char16_t* name)
{
    // Only integer template names are looked up; string names give null.
    if (!name || !IS_INTRESOURCE(name))
        return nullptr;
    return FindResourceOf<DialogTemplate>(instance, ResourceKind::Dialog,
                                          static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(name)));
}

// Where the dialog's focus goes back to when it is activated again.
HWND FocusTarget(HWND dialog)
{
    const internal::DialogExtension* extension = internal::DialogOf(dialog);
    UiState* state = internal::State();
    // The focus remembered on deactivation is used only while it still exists and lies inside the
    // dialog; otherwise the first tab stop, or the dialog itself when it has none.
    if (extension && extension->lastFocus && state && IsWindow(extension->lastFocus) &&
        internal::IsDescendantOrSelf(*state, extension->lastFocus, dialog))
        return extension->lastFocus;
    const std::vector<HWND> stops = internal::TabStops(dialog);
    return stops.empty() ? dialog : stops.front();
}

} // namespace

HWND CreateDialogParamW(HINSTANCE instance, const char16_t* templateName, HWND parent, DLGPROC procedure,
                        LPARAM initParam)
{
    const auto dialogTemplate = FindTemplate(instance, templateName);
    if (!dialogTemplate)
        return nullptr;
    return internal::MakeDialog(instance, *dialogTemplate, parent, procedure, initParam, false);
}

INT_PTR DialogBoxParamW(HINSTANCE instance, const char16_t* templateName, HWND owner, DLGPROC procedure,
                        LPARAM initParam)
{
    const auto dialogTemplate = FindTemplate(instance, templateName);
    // A missing template, a child template or a failed creation all answer -1.
    if (!dialogTemplate || (dialogTemplate->style & WS_CHILD))
        return -1;
    const HWND dialog = internal::MakeDialog(instance, *dialogTemplate, owner, procedure, initParam, true);
    if (!dialog)
        return -1;
    return internal::RunModalDialog(dialog, owner);
}

LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        // Closing becomes an IDCANCEL command whose lParam is the Cancel control's handle, or null
        // without one.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        return 0;
    case WM_ERASEBKGND: {
        // Dialogs and panels show the style's window colour, as Qt's own
        // dialogs do, whatever their class says.
        const QColor colour = QApplication::palette().color(QPalette::Window);
        // A brush is made for each erase and deleted afterwards; wParam is the device context, and
        // 1 reports the background as erased.
        const HBRUSH brush = CreateSolidBrush(RGB(static_cast<BYTE>(colour.red()), static_cast<BYTE>(colour.green()),
                                                  static_cast<BYTE>(colour.blue())));
        RECT client;
        GetClientRect(dialog, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        DeleteObject(brush);
        return 1;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            if (internal::DialogExtension* extension = internal::DialogOf(dialog)) {
                UiState* state = internal::State();
                const HWND focus = GetFocus();
                // On deactivation the focused descendant is remembered, but never the dialog
                // itself.
                if (state && focus && focus != dialog && internal::IsDescendantOrSelf(*state, focus, dialog))
                    extension->lastFocus = focus;
            }
            return 0;
        }
        // On activation focus moves only when it is not already inside the dialog.
        if (UiState* state = internal::State(); state && !(state->focus && internal::IsDescendantOrSelf(*state, state->focus, dialog)))
            SetFocus(FocusTarget(dialog));
        return 0;
    case WM_SETFOCUS:
        // Focus is forwarded only when the target is a control, not the dialog itself.
        if (const HWND target = FocusTarget(dialog); target != dialog)
            SetFocus(target);
        return 0;
    default:
        return DefWindowProcW(dialog, message, wParam, lParam);
    }
}

BOOL EndDialog(HWND dialog, INT_PTR result)
{
    internal::DialogExtension* extension = internal::DialogOf(dialog);
    if (!extension)
        return FALSE;
    // The dialog is not destroyed here; the flag and result wait for the modal loop.
    extension->ended = true;
    extension->result = result;
    // Wakes a modal loop that waits for messages.
    PostMessageW(dialog, 0, 0, 0);
    return TRUE;
}

HWND GetDlgItem(HWND dialog, int id)
{
    UiState* state = internal::State();
    const internal::WindowRecord* record = state ? internal::Find(*state, dialog) : nullptr;
    if (!record)
        return nullptr;
    // Only direct children are searched, and the first child with a matching id wins.
    for (HWND child : record->children)
        if (const internal::WindowRecord* control = internal::Find(*state, child); control && control->id == id)
            return child;
    return nullptr;
}

int GetDlgCtrlID(HWND control)
{
    UiState* state = internal::State();
    const internal::WindowRecord* record = state ? internal::Find(*state, control) : nullptr;
    // Windows without a parent answer 0, as do unknown handles.
    return record && record->parent ? static_cast<int>(record->id) : 0;
}

} // namespace zor::platform::ui
