/*
 * Keeps the test hooks in one function-local static record, and lets tests install each hook or
 * reset them all. MissingHook passes the name of a request that found no hook to the handler.
 * ClearTestHooks keeps that handler, so a test program sets it once while each test clears the
 * others.
 */
#include "platform/ui/Internal/TestHooks.h"

#include <utility>

namespace zor::platform::ui {
namespace internal {

TestHooks& Hooks()
{
    // Built on first use, so a hook set before any window exists is kept.
    static TestHooks hooks;
    return hooks;
}

// True only when a handler is set and has been told about `what`; with no handler it answers false
// and does nothing.
bool MissingHook(std::string_view what)
{
    if (!Hooks().missing)
        return false;
    Hooks().missing(what);
    return true;
}

} // namespace internal

void SetMessageBoxHook(MessageBoxHook hook)
{
    internal::Hooks().messageBox = std::move(hook);
}

void SetFileDialogHook(FileDialogHook hook)
{
    internal::Hooks().fileDialog = std::move(hook);
}

void SetModalDialogHook(ModalDialogHook hook)
{
    internal::Hooks().modalDialog = std::move(hook);
}

void SetOpenerHook(OpenerHook hook)
{
    internal::Hooks().opener = std::move(hook);
}

void SetHelpHook(HelpHook hook)
{
    internal::Hooks().help = std::move(hook);
}

void SetMenuHook(MenuHook hook)
{
    internal::Hooks().menu = std::move(hook);
}

void SetMenuPointHook(MenuPointHook hook)
{
    internal::Hooks().menuPoint = std::move(hook);
}

void SetIdleHook(IdleHook hook)
{
    internal::Hooks().idle = std::move(hook);
}

void SetMissingHookHandler(MissingHookHandler handler)
{
    internal::Hooks().missing = std::move(handler);
}

void ClearTestHooks()
{
    // The missing-hook handler is taken out before the record is replaced by defaults and put back
    // after, so only the other hooks are reset.
    MissingHookHandler missing = std::move(internal::Hooks().missing);
    internal::Hooks() = internal::TestHooks{};
    internal::Hooks().missing = std::move(missing);
}

} // namespace zor::platform::ui
