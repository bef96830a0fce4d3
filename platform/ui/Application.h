// The process's one UI session at the platform level: the Qt application, the
// window registry, the message queue and the input filter. The thread that
// constructs it is the UI thread; every function of the layer except
// PostMessageW fails (answers 0) on any other thread and while none exists.
#pragma once

#include <memory>

namespace zor::platform::ui {

class UiApplication {
public:
    // argc and argv must outlive the object (Qt keeps references to them).
    UiApplication(int& argc, char** argv);
    UiApplication(const UiApplication&) = delete;
    UiApplication& operator=(const UiApplication&) = delete;
    // Destroys the windows still open, hands every message still queued to its
    // discard handler, then ends the Qt application.
    ~UiApplication();
};

// The program's start-up: makes the UI session unless one is running already
// (a test program's, which then stays as it is); answers the one it made,
// which ends the session when it goes, or null.
std::unique_ptr<UiApplication> StartUiApplication(int& argc, char** argv);

bool IsUiThread() noexcept;

} // namespace zor::platform::ui
