// What the dialogs, the message box and the file dialogs share inside the
// layer: the dialog's record beside its window, creation from a template and
// the modal loop.
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Internal/UiState.h"

#include <functional>

namespace zor::platform::ui::internal {

inline constexpr char16_t kDialogClass[] = u"#32770";

struct DialogExtension final : WindowExtension {
    DLGPROC procedure = nullptr;
    LONG_PTR messageResult = 0;
    HFONT font = nullptr; // owned
    bool modal = false;
    bool ended = false;
    INT_PTR result = 0;
    HWND lastFocus = nullptr;

    ~DialogExtension() override;
    LONG_PTR* ExtraLong(int index) override { return index == DWLP_MSGRESULT ? &messageResult : nullptr; }
};

DialogExtension* DialogOf(HWND window);

// Registers the dialog class and the controls' classes; the application
// calls it when the session starts.
void RegisterDialogClasses();
// Registers "Static", "Edit", "Button" and "RichEdit20W".
void RegisterControlClasses();

// Makes the dialog of a template with its controls and runs WM_SETFONT and
// WM_INITDIALOG; a modeless dialog is shown when the template says so.
// Null when the dialog or a control could not be made.
HWND MakeDialog(HINSTANCE instance, const DialogTemplate& dialogTemplate, HWND parent, DLGPROC procedure,
                LPARAM initParam, bool modal);

// Shows the dialog, calls the modal-dialog hook and runs the modal loop
// until EndDialog; destroys the dialog and answers its result.
INT_PTR RunModalDialog(HWND dialog, HWND owner);

// Keeps the owner's top-level window disabled for its life, when it was
// enabled before.
class DisabledOwner {
public:
    explicit DisabledOwner(HWND owner);
    ~DisabledOwner();
    DisabledOwner(const DisabledOwner&) = delete;
    DisabledOwner& operator=(const DisabledOwner&) = delete;

private:
    HWND top_ = nullptr;
};

// The layer's nested message loop, until `done` answers true after a
// message or WM_QUIT arrives (it stays pending for the outer loop);
// `dialog`, when given, gets the dialog keys.
void RunModalLoop(HWND dialog, const std::function<bool()>& done);

// The enabled, visible Tab stops among the dialog's controls, in order; a
// child dialog with WS_EX_CONTROLPARENT puts its own Tab stops in its place.
std::vector<HWND> TabStops(HWND dialog);

} // namespace zor::platform::ui::internal
