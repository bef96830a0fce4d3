/*
 * Holds the one UI session in file-scope globals. The constructor creates a QApplication or adopts
 * one already running, builds a UiState with a desktop window record spanning the screen, records
 * the constructing thread, and then sets g_running. State() answers the state only on that thread
 * and only while g_running is set. The destructor destroys the desktop's remaining children,
 * discards queued input, stops the event pump, and deletes the QApplication only if it made it.
 */
#include "platform/ui/Application.h"

#include "platform/ui/Internal/Dialogs.h"
#include "platform/ui/Internal/PostedQueue.h"
#include "platform/ui/Internal/QtSession.h"
#include "platform/ui/Internal/UiState.h"
#include "platform/ui/Internal/Widgets.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"

#include <QApplication>

#include <atomic>
#include <memory>
#include <thread>

namespace zor::platform::ui {
namespace {

// Set with release order after g_state and g_uiThread are stored, so an acquire load in State()
// that sees true also sees them.
std::atomic<bool> g_running{false};
std::atomic<std::thread::id> g_uiThread;
internal::UiState* g_state = nullptr;
QApplication* g_application = nullptr;
bool g_ownsApplication = false;

} // namespace

namespace internal {

UiState* State() noexcept
{
    if (!g_running.load(std::memory_order_acquire) || g_uiThread.load() != std::this_thread::get_id())
        return nullptr;
    return g_state;
}

} // namespace internal

bool IsUiThread() noexcept
{
    return internal::State() != nullptr;
}

UiApplication::UiApplication(int& argc, char** argv)
{
    // While a session runs, a further constructor does nothing.
    if (g_running)
        return;
    g_ownsApplication = QCoreApplication::instance() == nullptr;
    g_application = g_ownsApplication ? new QApplication(argc, argv) : qobject_cast<QApplication*>(QCoreApplication::instance());
    auto* state = new internal::UiState;
    state->screen = internal::ScreenRectangle();
    state->workArea = internal::WorkAreaRectangle();
    state->takePaint = internal::TakePaint;
    state->onWindowSystem = internal::PlatformHasWindowSystem();
    // The desktop record's children are the top-level windows that the destructor closes.
    auto desktop = std::make_unique<internal::WindowRecord>();
    desktop->handle = internal::NewHandle<HWND>();
    desktop->desktop = true;
    desktop->style = WS_VISIBLE;
    desktop->rect = state->screen;
    state->desktop = desktop->handle;
    state->windows.emplace(internal::HandleValue(desktop->handle), std::move(desktop));
    g_state = state;
    g_uiThread = std::this_thread::get_id();
    g_running.store(true, std::memory_order_release);
    internal::OpenPostedQueue(internal::StartEventPump());
    internal::InstallInputFilter();
    internal::RegisterDialogClasses();
}

std::unique_ptr<UiApplication> StartUiApplication(int& argc, char** argv)
{
    if (g_running.load(std::memory_order_acquire))
        return nullptr;
    return std::make_unique<UiApplication>(argc, argv);
}

UiApplication::~UiApplication()
{
    internal::UiState* state = internal::State();
    if (!state)
        return;
    for (;;) {
        // The list is looked up afresh each round, since destroying a window changes it. A window
        // that DestroyWindow refuses is removed by hand, so the loop still ends.
        const auto& open = internal::Find(*state, state->desktop)->children;
        if (open.empty())
            break;
        const HWND window = open.front();
        if (!DestroyWindow(window))
            std::erase(internal::Find(*state, state->desktop)->children, window);
    }
    internal::RemoveInputFilter();
    internal::ClosePostedQueue();
    for (const auto& input : state->input)
        internal::Discard(input.msg);
    state->input.clear();
    internal::StopEventPump();
    // Cleared before g_state is freed, so State() stops answering first.
    g_running.store(false, std::memory_order_release);
    g_state = nullptr;
    delete state;
    if (g_ownsApplication)
        delete g_application;
    g_application = nullptr;
}

} // namespace zor::platform::ui
