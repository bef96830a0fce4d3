/*
 * Tests ZorUiWinMain, the entry routine that makes a session and a main window from the hooks'
 * callback factory, runs the message loop until the main window goes, and returns an exit code.
 * Each run is driven from the callback's onCreate, which queues work with WhenIdle and ends it by
 * posting WM_CLOSE or destroying the main window. Checks after the run cover the callback's event
 * order and reference counts, the exit code for leaked objects and failed starts, and posting
 * calls to the main window across threads. They also cover the help and posted-call hooks, the
 * shell opener and accelerator translation. The fixture clears the posted-call hook after each
 * test.
 */
#include "platform/ui/Accelerator.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Opener.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Styles.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowPlacement.h"
#include "testing/TraceCapture.h"
#include "testing/ui/UiTesting.h"
#include "ui/Frame/Window/WindowProc.h"
#include "ui/WinMain/WinMain.h"
#include "ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

// The command bound to Ctrl+S in the accelerator table the accelerator test registers.
constexpr uint16_t kSaveCommand = 40003;

// The hooks of a run whose main window is made with the test's callback.
ZorUiWinMainHooks HooksFor(const CZorPtr<CRecordingCallback>& callback)
{
    ZorUiWinMainHooks hooks;
    // The lambda copies the pointer, so the callback stays referenced as long as the hooks do.
    hooks.createMainCallback = [callback] { return CZorPtr<IZorUiWindowCallback>(callback); };
    return hooks;
}

pui::HWND MainHandle()
{
    // Null when the query gives no frame, as before a run or after one.
    auto frame = CZorPtr<IZorUiWinFrame>::Query(ZorUiGetMainWindow());
    return frame ? frame->GetHwnd() : nullptr;
}

void CloseMainWindow()
{
    // Posted rather than sent, so the close is handled by the run's loop after the current idle
    // work returns.
    pui::PostMessageW(MainHandle(), pui::WM_CLOSE, 0, 0);
}

// A help object whose count the test reads to see that shutdown lets go of the help slot's
// reference.
class CHelp final : public CZorBaseImpl<CZorObject, IZorUiHelp> {
public:
    void ShowTopic(const char16_t*) override {}
    int64_t References() const noexcept { return CountWord(); }
};

class WinMainTest : public UiLeakCheckTest {
protected:
    // Clears any posted-call hook a test set so it does not reach the next test.
    ~WinMainTest() override { ZorUiSetPostedCallHook(nullptr); }

    pui::HINSTANCE instance_ = pui::GetModuleHandleW(nullptr);
};

TEST_F(WinMainTest, MainWindowLivesFromItsFirstMessageToItsLastAndClosingEndsTheRunWithZero)
{
    auto callback = ZorNew<CRecordingCallback>();
    auto help = ZorNew<CHelp>();
    pui::HWND hwnd = nullptr;
    pui::RECT rect;
    bool bound = false;
    bool helpStored = false;
    callback->onCreate = [&] {
        // Stored during creation; the idle work then checks that the slot still holds it once the
        // loop runs.
        ZorUiSetHelp(help.Get());
        uitest::WhenIdle([&] {
            helpStored = ZorUiGetHelp().Get() == help.Get();
            hwnd = MainHandle();
            // A window bound to the framework's procedure carries the ZorUiProcedureProperty
            // property.
            bound = pui::GetPropW(hwnd, ZorUiProcedureProperty.data()) != nullptr;
            pui::GetWindowRect(hwnd, &rect);
            CloseMainWindow();
        });
    };
    EXPECT_EQ(ZorUiWinMain(instance_, HooksFor(callback)), 0);

    EXPECT_TRUE(bound);
    EXPECT_EQ(callback->events, (std::vector<std::string>{"attach", "create", "destroy", "detach"}));
    EXPECT_FALSE(pui::IsWindow(hwnd));
    EXPECT_EQ(callback->References(), 1) << "the procedure, the record and the routine let go exactly once";
    EXPECT_EQ(ZorUiGetMainWindow().Get(), nullptr);
    EXPECT_TRUE(helpStored);
    EXPECT_EQ(ZorUiGetHelp().Get(), nullptr) << "shutdown empties the help slot";
    EXPECT_EQ(help->References(), 1);

    // The layer's default place and size, as a window asking for them gets.
    const pui::HWND reference = pui::CreateWindowExW(0, u"BUTTON", u"", pui::WS_POPUP, pui::CW_USEDEFAULT,
                                                     pui::CW_USEDEFAULT, pui::CW_USEDEFAULT, pui::CW_USEDEFAULT,
                                                     nullptr, nullptr, instance_, nullptr);
    pui::RECT expected;
    pui::GetWindowRect(reference, &expected);
    pui::DestroyWindow(reference);
    // Only width and height are compared, not the position.
    EXPECT_EQ(rect.right - rect.left, expected.right - expected.left);
    EXPECT_EQ(rect.bottom - rect.top, expected.bottom - expected.top);
}

TEST_F(WinMainTest, ExitCodeCountsObjectsLeftAliveUnlessTheExitHookReleasesThem)
{
    struct Row {
        const char* name;
        bool releaseInExitHook;
        int32_t exitCode;
    };
    // Leaking two objects gives exit code 2; releasing them in onExit gives 0.
    for (const Row& row : {Row{"leak of two", false, 2}, Row{"exit hook releases", true, 0}}) {
        SCOPED_TRACE(row.name);
        std::vector<IZorBase*> leaked;
        auto callback = ZorNew<CRecordingCallback>();
        callback->onCreate = [&] {
            for (int i = 0; i < 2; ++i)
                leaked.push_back(ZorNew<CCountedThing>().Detach()->AsBase());
            uitest::WhenIdle(CloseMainWindow);
        };
        ZorUiWinMainHooks hooks = HooksFor(callback);
        if (row.releaseInExitHook) {
            // onExit runs before the live objects are counted, since releasing here brings the
            // exit code to 0.
            hooks.onExit = [&] {
                for (IZorBase* object : leaked)
                    object->Release();
                leaked.clear();
            };
        }
        // With two leaks the trace must read before+2 then before, e.g. "*** Memory Usage: 12 - 10
        // ***" when 10 objects lived before the run.
        const int64_t before = ZorLiveObjectCount();
        ZorTraceCapture traces;
        EXPECT_EQ(ZorUiWinMain(instance_, hooks), row.exitCode);
        bool memoryLine = false;
        for (const std::u16string& line : traces.Lines()) {
            // find(...) == 0 matches only lines that start with the prefix.
            if (line.find(u"*** Memory Usage: ") == 0) {
                memoryLine = true;
                // Narrows each UTF-16 unit to char for comparison with the ASCII text expected.
                const std::string text(line.begin(), line.end());
                EXPECT_EQ(text, "*** Memory Usage: " + std::to_string(before + 2) + " - " + std::to_string(before) +
                                    " ***");
            }
        }
        // The memory line appears only when objects were left alive, that is when the exit code is
        // nonzero.
        EXPECT_EQ(memoryLine, row.exitCode != 0);
        // Releases what the leaking row left so the leak check passes; after the other row, leaked
        // is already empty.
        for (IZorBase* object : leaked)
            object->Release();
    }
}

TEST_F(WinMainTest, NoMainCallbackEndsTheRunWithOne)
{
    ZorTraceCapture traces;
    ZorUiWinMainHooks empty;
    // No factory at all and a factory returning null both end the run with 1.
    EXPECT_EQ(ZorUiWinMain(instance_, empty), 1);
    ZorUiWinMainHooks nullFactory;
    nullFactory.createMainCallback = [] { return CZorPtr<IZorUiWindowCallback>(); };
    EXPECT_EQ(ZorUiWinMain(instance_, nullFactory), 1);
    EXPECT_EQ(ZorUiGetWinSession().Get(), nullptr) << "the session is gone after a failed start too";
}

TEST_F(WinMainTest, PostedCallsReachTheMainWindowFromAnyThreadAndQueuedOnesAreReleasedWhenItDies)
{
    ZorTraceCapture traces;
    auto thing = ZorNew<CCountedThing>();
    auto late = ZorNew<CCountedThing>();
    // Before any run the post fails and takes no reference.
    EXPECT_FALSE(ZorUiPostToMainWindow(7, thing->AsBase())) << "no main window yet";
    EXPECT_EQ(thing->References(), 1);

    auto callback = ZorNew<CRecordingCallback>();
    bool posted = false;
    int64_t referencesWhileQueued = 0;
    callback->onCreate = [&] {
        uitest::WhenIdle([&] {
            // join blocks the idle work, so the loop cannot deliver the two posts before the count
            // is read; the read sees the queued message's reference.
            std::thread poster([&] {
                // The && skips the second post if the first fails; a null object is posted as
                // well.
                posted = ZorUiPostToMainWindow(7, thing->AsBase()) && ZorUiPostToMainWindow(8, nullptr);
            });
            poster.join();
            referencesWhileQueued = thing->References();
        });
        uitest::WhenIdle([&] {
            // Queued, then the window goes before the loop can take it.
            EXPECT_TRUE(ZorUiPostToMainWindow(9, late->AsBase()));
            // Destroying directly, not through WM_CLOSE, leaves call 9 in the queue, never
            // dispatched.
            pui::DestroyWindow(MainHandle());
        });
    };
    EXPECT_EQ(ZorUiWinMain(instance_, HooksFor(callback)), 0);

    EXPECT_TRUE(posted);
    EXPECT_EQ(referencesWhileQueued, 2) << "the message owns one reference";
    ASSERT_EQ(callback->postedCalls.size(), 2u);
    // Calls arrive in posting order with the same object pointer; call 9 is absent.
    EXPECT_EQ(callback->postedCalls[0], std::make_pair(uint64_t{7}, thing->AsBase()));
    EXPECT_EQ(callback->postedCalls[1], std::make_pair(uint64_t{8}, static_cast<IZorBase*>(nullptr)));
    // Delivery released the message's reference, leaving the test's one.
    EXPECT_EQ(thing->References(), 1);
    EXPECT_EQ(late->References(), 1) << "the call that never arrived was released";

    EXPECT_FALSE(ZorUiPostToMainWindow(7, thing->AsBase())) << "after shutdown";
    EXPECT_EQ(thing->References(), 1);
}

// A main window that, as it dies, leaves a top-level window of the layer
// behind that waits to be painted and has a timer running.
class CLeavesAWindowBehind final : public CRecordingCallback {
public:
    // The leftover window, read after the run to check its pending paint and then to destroy it.
    pui::HWND leftBehind = nullptr;

    void OnDestroy() override
    {
        // Records the destroy event first, then makes the window so it outlives the main window.
        CRecordingCallback::OnDestroy();
        leftBehind = pui::CreateWindowExW(0, u"BUTTON", u"", pui::WS_POPUP | pui::WS_VISIBLE, 0, 0, 60, 30, nullptr,
                                          nullptr, nullptr, nullptr);
        // Invalidating queues a paint and the timer fires every 10 ms, so work is pending when the
        // run ends.
        pui::InvalidateRect(leftBehind, nullptr, pui::TRUE);
        pui::SetTimer(leftBehind, 1, 10, nullptr);
    }
};

TEST_F(WinMainTest, TheRunEndsWhileAWindowThatOutlivesTheMainWindowWaitsForPaintAndTimers)
{
    auto callback = ZorNew<CLeavesAWindowBehind>();
    callback->onCreate = [] { uitest::WhenIdle(CloseMainWindow); };
    ZorUiWinMainHooks hooks;
    hooks.createMainCallback = [callback] { return CZorPtr<IZorUiWindowCallback>(callback); };
    EXPECT_EQ(ZorUiWinMain(instance_, hooks), 0);

    // The run returned 0 with this window alive and its paint and timer still pending.
    ASSERT_TRUE(pui::IsWindow(callback->leftBehind));
    pui::MSG paint;
    EXPECT_NE(pui::PeekMessageW(&paint, callback->leftBehind, pui::WM_PAINT, pui::WM_PAINT, pui::PM_NOREMOVE), 0)
        << "its paint is left for whoever runs the next loop";
    // The run left the timer and window, so the test removes them itself.
    pui::KillTimer(callback->leftBehind, 1);
    pui::DestroyWindow(callback->leftBehind);
}

TEST_F(WinMainTest, PostedCallHookStandsInForTheMainWindow)
{
    auto thing = ZorNew<CCountedThing>();
    std::vector<std::pair<uint64_t, IZorBase*>> seen;
    for (const bool answer : {true, false}) {
        // Each pass replaces the hook, which records the call and answers true, then false.
        ZorUiSetPostedCallHook([&seen, answer](uint64_t code, IZorBase* object) {
            seen.emplace_back(code, object);
            return answer;
        });
        // With no main window at all, ZorUiPostToMainWindow returns the hook's answer.
        EXPECT_EQ(ZorUiPostToMainWindow(5, thing->AsBase()), answer);
    }
    EXPECT_NE(ZorUiSetPostedCallHook(nullptr), nullptr) << "the previous hook is handed back";
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(uint64_t{5}, thing->AsBase()));
    // The hook path leaves the count at the test's own reference.
    EXPECT_EQ(thing->References(), 1);
}

TEST_F(WinMainTest, ShellOpenHandsItsTextToTheOpenerAndRefusesNoText)
{
    std::vector<std::u16string> opened;
    // The opener hook records the text instead of opening anything.
    pui::SetOpenerHook([&opened](std::u16string_view text) { opened.emplace_back(text); });
    const std::u16string address = u"https://example.org/a b?c=\"d\"";
    // Text with spaces and quotes reaches the opener unchanged; a value above 32 is the success
    // the test expects.
    EXPECT_GT(reinterpret_cast<std::uintptr_t>(ZorUiShellOpen(address.c_str())), 32u);
    ZorTraceCapture traces;
    // Null and empty text return 2, open nothing, and each adds one trace.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(ZorUiShellOpen(nullptr)), 2u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(ZorUiShellOpen(u"")), 2u);
    EXPECT_EQ(opened, std::vector<std::u16string>{address});
    EXPECT_EQ(traces.Count(), 2u);
}

// Keys that reach a plain child window, which holds the focus in the
// accelerator test.
std::vector<pui::WPARAM>& KeysSeen()
{
    // Static so the plain window procedure, which has no state of its own, can record into it.
    static std::vector<pui::WPARAM> keys;
    return keys;
}

pui::LRESULT KeyRecordingProc(pui::HWND window, pui::UINT message, pui::WPARAM wParam, pui::LPARAM lParam)
{
    // Records only key-down messages and leaves all handling to the default procedure.
    if (message == pui::WM_KEYDOWN)
        KeysSeen().push_back(wParam);
    return pui::DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(WinMainTest, AcceleratorsTranslateUntilTheSessionSuspendsThem)
{
    // The static runs the registration once per process; repeated runs of this test reuse the
    // table and class.
    static const bool registered = [] {
        auto table = std::make_shared<pui::AcceleratorResource>();
        // Ctrl+S as a virtual key maps to kSaveCommand in the table registered as accelerator 99.
        table->entries.push_back(pui::ACCEL{pui::FVIRTKEY | pui::FCONTROL, 'S', kSaveCommand});
        pui::AddResource(pui::GetModuleHandleW(nullptr), pui::ResourceKind::Accelerator, 99, table);
        pui::WNDCLASSW keys;
        keys.lpfnWndProc = &KeyRecordingProc;
        keys.lpszClassName = u"ZorUiTestKeyRecorder";
        return pui::RegisterClassW(&keys) != 0;
    }();
    ASSERT_TRUE(registered);
    // Cleared because the vector is static and keeps keys from earlier runs.
    KeysSeen().clear();

    auto callback = ZorNew<CRecordingCallback>();
    bool suspendedAnswer = false;
    bool suspended = false;
    std::vector<uint64_t> commandsBeforeSuspension;
    callback->onCreate = [&] {
        uitest::WhenIdle([&] {
            const pui::HWND main = MainHandle();
            const pui::HWND child = pui::CreateWindowExW(0, u"ZorUiTestKeyRecorder", u"", pui::WS_CHILD | pui::WS_VISIBLE,
                                                         0, 0, 50, 20, main, nullptr, nullptr, nullptr);
            // The child holds the focus, yet the loop's translation still turns Ctrl+S into a
            // command for the main window's callback.
            pui::SetFocus(child);
            uitest::PressKey(main, 'S', uitest::kControlKey);
        });
        uitest::WhenIdle([&] {
            commandsBeforeSuspension = callback->commands;
            // EnableAccelerators returns the previous enabled state, true here since they were on.
            suspendedAnswer = ZorUiGetWinSession()->EnableAccelerators(false);
            suspended = ZorUiGetWinSession()->AcceleratorsSuspended();
            // With translation suspended, this Ctrl+S reaches the child as a plain key and gives
            // no command.
            uitest::PressKey(MainHandle(), 'S', uitest::kControlKey);
        });
        uitest::WhenIdle(CloseMainWindow);
    };
    EXPECT_EQ(ZorUiWinMain(instance_, HooksFor(callback)), 0);

    EXPECT_EQ(commandsBeforeSuspension, std::vector<uint64_t>{kSaveCommand});
    EXPECT_TRUE(suspendedAnswer);
    EXPECT_TRUE(suspended);
    EXPECT_EQ(callback->commands, std::vector<uint64_t>{kSaveCommand}) << "no command while suspended";
    ASSERT_FALSE(KeysSeen().empty());
    // The last key the child saw is S, from the press made while suspended.
    EXPECT_EQ(KeysSeen().back(), pui::WPARAM{'S'});
}

} // namespace
