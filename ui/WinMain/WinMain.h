// The entry routine with the message loop, the process-wide UI slots and the
// services other subsystems call: the main window, the help object, the
// session, posting a call to the main window from any thread, and opening a
// document or web address with the desktop's opener.
#pragma once

#include "core/common/Object/Ptr.h"
#include "platform/ui/Types.h"
#include "ui/Frame/Window/Window.h"
#include "ui/Frame/Window/WindowCallback.h"
#include "ui/Help/Help.h"
#include "ui/Session/WinSession.h"

#include <cstdint>
#include <functional>

// What the executable plugs into the entry routine.
struct ZorUiWinMainHooks {
    // Makes the main window's callback; empty, or answering null, ends the
    // run with exit code 1.
    std::function<CZorPtr<IZorUiWindowCallback>()> createMainCallback;
    // Runs after the session is gone and before the live-object count is
    // compared, so that objects the run made for the whole process can go
    // (and threads that hold some can end) first.
    std::function<void()> onExit;
};

// Runs the UI on the calling thread until the main window is destroyed;
// answers the process exit code: 0, 1 when the session or the main window
// could not be made, or the number of counted objects left alive.
int32_t ZorUiWinMain(zor::platform::ui::HINSTANCE instance, const ZorUiWinMainHooks& hooks);

// Any thread.
CZorPtr<IZorUiWindow> ZorUiGetMainWindow();
CZorPtr<IZorUiHelp> ZorUiGetHelp();
// Stores the help object under the UI lock (null empties the slot).
void ZorUiSetHelp(IZorUiHelp* help);
// UI thread.
CZorPtr<IZorUiWinSession> ZorUiGetWinSession();

// Hands (code, object) to the main window's OnPostedCall on the UI thread.
// False, with the object's count unchanged, when there is no main window or
// the post is refused. Any thread.
bool ZorUiPostToMainWindow(uint64_t code, IZorBase* object);

// Stands in for the main window while none exists (code below the UI tested
// on its own): posting then hands (code, object) to the hook on the calling
// thread and answers its answer. An empty hook removes it; answers the
// previous one.
using ZorUiPostedCallHook = std::function<bool(uint64_t code, IZorBase* object)>;
ZorUiPostedCallHook ZorUiSetPostedCallHook(ZorUiPostedCallHook hook);

// Opens a document path or a web address with the desktop's opener; answers
// the opener's result (above 32 on success), 2 for a null or empty text.
zor::platform::ui::HINSTANCE ZorUiShellOpen(const char16_t* text);
