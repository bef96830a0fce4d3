#include "platform/ui/Internal/Placement.h"
#include "platform/ui/Internal/QtSession.h"
#include "platform/ui/Internal/UiState.h"
#include "platform/ui/Internal/Widgets.h"
#include "platform/ui/Timer.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimerEvent>

#include <algorithm>
#include <atomic>
#include <climits>
#include <memory>
#include <tuple>

namespace zor::platform::ui::internal {
namespace {

// Receives the wake-up events that posting sends from any thread, and the
// one Qt timer that ends a limited wait.
class Waker final : public QObject {
public:
    std::atomic<bool> wakePending{false};
    bool timedOut = false;
    int timerId = 0;

protected:
    void customEvent(QEvent*) override { wakePending = false; }
    void timerEvent(QTimerEvent* event) override
    {
        if (event->timerId() == timerId)
            timedOut = true;
    }
};

std::unique_ptr<Waker> g_waker;

} // namespace

std::function<void()> StartEventPump()
{
    g_waker = std::make_unique<Waker>();
    Waker* waker = g_waker.get();
    // Called under the posted queue's lock, which StopEventPump's closing of
    // the queue also takes, so the waker outlives every call.
    return [waker] {
        if (!waker->wakePending.exchange(true))
            QCoreApplication::postEvent(waker, new QEvent(QEvent::User));
    };
}

void StopEventPump()
{
    g_waker.reset();
}

void PumpQt()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    UiState* state = State();
    if (!state)
        return;
    // Window procedures run here, never inside Qt's delivery of an event.
    const auto placements = std::move(state->windowSystemPlacements);
    state->windowSystemPlacements.clear();
    for (HWND window : placements) {
        const WindowRecord* record = Find(*state, window);
        if (!record || !record->widget)
            continue;
        const RECT now = WidgetRectangle(*record);
        if (std::tie(now.left, now.top, now.right, now.bottom) !=
            std::tie(record->rect.left, record->rect.top, record->rect.right, record->rect.bottom))
            Place(*state, window, POINT{now.left, now.top}, POINT{now.right - now.left, now.bottom - now.top});
    }
    TakeWindowSystemExposures(*state);
}

} // namespace zor::platform::ui::internal

namespace zor::platform::ui {

bool WaitForEvents(std::int64_t milliseconds)
{
    using internal::g_waker;
    if (!internal::State() || !g_waker)
        return false;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher)
        return false;
    g_waker->timedOut = false;
    g_waker->timerId = 0;
    if (milliseconds >= 0)
        g_waker->timerId = g_waker->startTimer(static_cast<int>(std::min<std::int64_t>(milliseconds, INT_MAX)), Qt::PreciseTimer);
    dispatcher->processEvents(QEventLoop::WaitForMoreEvents);
    const bool timedOut = g_waker->timedOut;
    if (g_waker->timerId) {
        g_waker->killTimer(g_waker->timerId);
        g_waker->timerId = 0;
    }
    return !timedOut;
}

} // namespace zor::platform::ui
