#include "ui/WinMain/WinMain.h"

#include "core/common/Object/Tracer.h"
#include "core/common/System/ProcessReferences.h"
#include "core/common/System/Synchronization/SynchronizedSection.h"
#include "platform/ui/Accelerator.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Opener.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "ui/Common/MessageBox/MessageBox.h"
#include "ui/Frame/Window/WinProcedure.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <utility>

namespace pui = zor::platform::ui;

namespace {

constexpr uint16_t kAcceleratorTable = 99;
// The shell's "file not found", for a text that names nothing.
constexpr std::uintptr_t kNothingToOpen = 2;
// The code of the windowless call that marks where draining stops; calls
// posted through ZorUiPostToMainWindow always have a window.
constexpr pui::WPARAM kDrainEnd = ~pui::WPARAM{0};

std::mutex& PostedCallHookMutex()
{
    static std::mutex mutex;
    return mutex;
}

ZorUiPostedCallHook& PostedCallHook()
{
    static ZorUiPostedCallHook hook;
    return hook;
}

CZorPtr<IZorMutex> UiLock() { return ZorProcessReferenceQuery<IZorMutex>(ZorProcessReference::UiLock); }

// Made once per process: a second run (tests) keeps the lock that other
// threads may hold.
void CreateUiLock()
{
    if (ZorProcessReferenceGet(ZorProcessReference::UiLock))
        return;
    CZorPtr<IZorMutex> mutex;
    CZorPtr<IZorRc> rc = ZorWinCreateMutex(mutex);
    if (rc)
        return;
    ZorProcessReferenceSet(ZorProcessReference::UiLock, mutex.Get());
}

void SetLockedSlot(ZorProcessReference slot, IZorBase* object)
{
    ZorSyncGuard guard;
    XZorSync::Enter(UiLock(), guard);
    ZorProcessReferenceSet(slot, object);
    XZorSync::Leave(guard);
}

template <class I>
CZorPtr<I> GetLockedSlot(ZorProcessReference slot)
{
    ZorSyncGuard guard;
    XZorSync::Enter(UiLock(), guard);
    CZorPtr<I> result = ZorProcessReferenceQuery<I>(slot);
    XZorSync::Leave(guard);
    return result;
}

// The object of a posted call that is never dispatched travels with one
// reference that nobody else will release.
void ReleaseDiscardedCall(const pui::MSG& message)
{
    if (auto* object = reinterpret_cast<IZorBase*>(message.lParam))
        object->Release();
}

// Takes only the posted calls queued before it began. A window that outlives
// the main window keeps its paints (they stay until painted), its timers and
// its posts: taking those would never end, and they are not ours to drop.
void DrainQueue()
{
    if (!pui::PostMessageW(nullptr, ZorUiPostedCallMessage, kDrainEnd, 0))
        return;
    pui::MSG message;
    while (pui::PeekMessageW(&message, nullptr, ZorUiPostedCallMessage, ZorUiPostedCallMessage, pui::PM_REMOVE) != 0) {
        // A quit passes any filter; nothing is left to end.
        if (message.message != ZorUiPostedCallMessage)
            continue;
        if (!message.hwnd && message.wParam == kDrainEnd)
            return;
        ReleaseDiscardedCall(message);
    }
}

void RunMessageLoop(pui::HWND acceleratorTarget, pui::HACCEL accelerators, IZorUiWinSession* session)
{
    pui::MSG message;
    for (;;) {
        const pui::BOOL got = pui::GetMessageW(&message, nullptr, 0, 0);
        if (got == -1) {
            ZOR_TRACE();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        if (got == 0)
            return;
        if (accelerators && !session->AcceleratorsSuspended() &&
            pui::TranslateAcceleratorW(acceleratorTarget, accelerators, &message) != 0)
            continue;
        pui::TranslateMessage(&message);
        pui::DispatchMessageW(&message);
    }
}

// From here on posting answers false.
void ClearWindowSlots()
{
    ZorSyncGuard guard;
    XZorSync::Enter(UiLock(), guard);
    ZorProcessReferenceSet(ZorProcessReference::MainWindow, nullptr);
    ZorProcessReferenceSet(ZorProcessReference::HelpObject, nullptr);
    XZorSync::Leave(guard);
}

void ReleaseSession()
{
    if (auto session = ZorProcessReferenceQuery<IZorUiWinSession>(ZorProcessReference::UiSession)) {
        // A clipboard object held by the session goes while the session is there.
        session->HoldObject(nullptr);
        session.Reset();
        ZorProcessReferenceSet(ZorProcessReference::UiSession, nullptr);
    }
}

int32_t FailedStart(const char* what)
{
    ZOR_TRACE();
    std::fprintf(stderr, "The program cannot start: %s.\n", what);
    return 1;
}

int32_t CompareLiveObjects(int64_t atStart)
{
    if (ZorLiveObjectCount() == atStart)
        return 0;
    ZOR_TRACE();
    const int64_t now = ZorLiveObjectCount();
    if (now == atStart)
        return 0;
    ZorTracer::Print(u"*** Memory Usage: %d - %d ***", now, atStart);
    return static_cast<int32_t>(now - atStart);
}

} // namespace

int32_t ZorUiWinMain(pui::HINSTANCE instance, const ZorUiWinMainHooks& hooks)
{
    CreateUiLock();
    const int64_t liveAtStart = ZorLiveObjectCount();
    pui::SetDiscardedMessageHandler(ZorUiPostedCallMessage, &ReleaseDiscardedCall);

    int32_t failure = 0;
    ZorUiMessageBoxHandler previousMessageBox;
    {
        CZorPtr<IZorUiWinSession> session = ZorNew<CZorUiWinSession>(instance);
        previousMessageBox = XZorUiMessageBox::Install();
        CZorPtr<IZorUiWindowCallback> callback;
        if (hooks.createMainCallback)
            callback = hooks.createMainCallback();
        if (!callback) {
            failure = FailedStart("no main window callback");
        } else {
            ZorUiWindowRecord record;
            record.callback = callback;
            record.resizable = true;
            record.main = true;
            CZorPtr<IZorUiWindow> window;
            ZorUiCreateWindow(record, window);
            auto frame = CZorPtr<IZorUiWinFrame>::Query(window);
            const pui::HWND hwnd = frame ? frame->GetHwnd() : nullptr;
            if (!hwnd) {
                failure = FailedStart("the main window could not be created");
            } else {
                SetLockedSlot(ZorProcessReference::MainWindow, window.Get());
                const pui::HACCEL accelerators =
                    pui::LoadAcceleratorsW(instance, pui::MAKEINTRESOURCEW(kAcceleratorTable));
                RunMessageLoop(hwnd, accelerators, session.Get());
            }
            ClearWindowSlots();
            // Calls posted after the window died can no longer reach it.
            DrainQueue();
        }
        // The entry routine's own references (window, frame, callback with
        // the record's, session) end here.
    }
    ReleaseSession();
    ZorUiSetMessageBoxHandler(std::move(previousMessageBox));
    if (hooks.onExit)
        hooks.onExit();
    if (failure != 0)
        return failure;
    return CompareLiveObjects(liveAtStart);
}

CZorPtr<IZorUiWindow> ZorUiGetMainWindow() { return GetLockedSlot<IZorUiWindow>(ZorProcessReference::MainWindow); }

CZorPtr<IZorUiHelp> ZorUiGetHelp() { return GetLockedSlot<IZorUiHelp>(ZorProcessReference::HelpObject); }

void ZorUiSetHelp(IZorUiHelp* help) { SetLockedSlot(ZorProcessReference::HelpObject, help); }

CZorPtr<IZorUiWinSession> ZorUiGetWinSession()
{
    return ZorProcessReferenceQuery<IZorUiWinSession>(ZorProcessReference::UiSession);
}

ZorUiPostedCallHook ZorUiSetPostedCallHook(ZorUiPostedCallHook hook)
{
    const std::lock_guard lock(PostedCallHookMutex());
    return std::exchange(PostedCallHook(), std::move(hook));
}

bool ZorUiPostToMainWindow(uint64_t code, IZorBase* object)
{
    {
        ZorUiPostedCallHook hook;
        {
            const std::lock_guard lock(PostedCallHookMutex());
            hook = PostedCallHook();
        }
        if (hook)
            return hook(code, object);
    }
    CZorPtr<IZorUiWindow> window = ZorUiGetMainWindow();
    if (!window) {
        ZOR_TRACE();
        return false;
    }
    auto frame = CZorPtr<IZorUiWinFrame>::Query(window);
    if (!frame) {
        ZOR_TRACE();
        return false;
    }
    const pui::HWND hwnd = frame->GetHwnd();
    if (!hwnd) {
        ZOR_TRACE();
        return false;
    }
    if (object)
        object->AddRef(); // travels with the message
    if (pui::PostMessageW(hwnd, ZorUiPostedCallMessage, code, reinterpret_cast<pui::LPARAM>(object)))
        return true;
    if (object)
        object->Release();
    return false;
}

pui::HINSTANCE ZorUiShellOpen(const char16_t* text)
{
    if (!text || text[0] == u'\0') {
        ZOR_TRACE();
        return reinterpret_cast<pui::HINSTANCE>(kNothingToOpen);
    }
    return pui::ShellExecuteW(nullptr, u"open", text, nullptr, nullptr, pui::SW_SHOWNORMAL);
}
