// The installed test hooks, for the dialogs, boxes and the opener.
#pragma once

#include "platform/ui/TestHooks.h"

namespace zor::platform::ui::internal {

struct TestHooks {
    MessageBoxHook messageBox;
    FileDialogHook fileDialog;
    ModalDialogHook modalDialog;
    OpenerHook opener;
    HelpHook help;
    MenuHook menu;
    MenuPointHook menuPoint;
    MissingHookHandler missing;
    IdleHook idle;
};

TestHooks& Hooks();

// Under test: reports the missing hook and answers true (the caller fails).
bool MissingHook(std::string_view what);

} // namespace zor::platform::ui::internal
