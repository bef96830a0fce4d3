/*
 * Tests the window object on top of the platform layer: its device context surface, mouse
 * coordinates, closing and quitting, activation, minimum size, timers, command ids, menus,
 * anchored controls and the release of its controls. Each test opens windows through the fixture,
 * which keeps them in windows_ and destroys them all at the end. Input comes from the test hooks
 * and the manual clock. uitest::RunUntilIdle drains the queue between actions, so callbacks have
 * run before the checks read what the recording callback saw.
 */
#include "platform/ui/Focus.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "testing/TraceCapture.h"
#include "testing/ui/UiTesting.h"
#include "ui/Frame/Control/Drawing/Paint/DC/FrameDc.h"
#include "ui/Frame/Control/WinControl.h"
#include "ui/Frame/Window/WindowProc.h"
#include "ui/Geometry/Rectangle.h"
#include "ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

// Resource id under which the menu test registers its menu template.
constexpr uint16_t kTestMenu = 7790;

class WindowTest : public UiSessionTest {
protected:
    // Destroys every opened window, then drains the queue so the destruction messages are handled
    // within the test.
    ~WindowTest() override
    {
        for (const auto& window : windows_)
            window->Destroy();
        uitest::RunUntilIdle();
    }

    // Keeps the window in windows_ so the destructor closes it, drains the creation messages, and
    // returns the handle for platform calls.
    pui::HWND Open(CRecordingCallback* callback, int64_t width = 300, int64_t height = 200)
    {
        windows_.push_back(NewWindow(callback, width, height));
        uitest::RunUntilIdle();
        return Handle(windows_.back());
    }

    static pui::RECT ClientOf(pui::HWND window)
    {
        pui::RECT client;
        pui::GetClientRect(window, &client);
        return client;
    }

    // A child of the window registered as control `id`.
    CZorPtr<IZorUiFrame> AddChildControl(const CZorPtr<IZorUiWindow>& window, int id, pui::RECT rect)
    {
        // The id travels in the HMENU parameter, where child windows carry their control id; the
        // rectangle's corners become position and size.
        const pui::HWND child = pui::CreateWindowExW(
            0, u"STATIC", u"", pui::WS_CHILD | pui::WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
            rect.bottom - rect.top, Handle(window), reinterpret_cast<pui::HMENU>(static_cast<std::uintptr_t>(id)),
            instance_, nullptr);
        CZorPtr<IZorUiFrame> control = ZorNew<CZorUiWinControl<>>(child);
        // Registers the wrapper under the same id, so window-level calls such as SetAnchor and
        // GetControl can find it.
        CZorPtr<IZorUiWinContainer>::Query(window)->AddControl(static_cast<uint64_t>(id), control.Get());
        return control;
    }

    std::vector<CZorPtr<IZorUiWindow>> windows_;
};

TEST_F(WindowTest, FrameSurfaceTakesTheWindowsDcAndGivesItBack)
{
    auto callback = ZorNew<CRecordingCallback>();
    Open(callback.Get());
    // Counted after Open so that only the surface's device context shows in the difference.
    const int before = pui::CountGdiObjects().deviceContexts;
    {
        // The surface holds the window's DC for its lifetime: one more while it exists, back to
        // the earlier count when it leaves the scope.
        const auto surface = XZorUiFrameDc::Create(windows_.back().Get());
        ASSERT_TRUE(surface);
        EXPECT_EQ(pui::CountGdiObjects().deviceContexts, before + 1);
    }
    EXPECT_EQ(pui::CountGdiObjects().deviceContexts, before);

    ZorTraceCapture traces;
    const auto notAWindow = ZorNew<CCountedThing>();
    // A non-window object and null both give no surface, and each failure traces once.
    EXPECT_FALSE(XZorUiFrameDc::Create(notAWindow.Get()));
    EXPECT_FALSE(XZorUiFrameDc::Create(nullptr));
    EXPECT_EQ(traces.Count(), 2u);
}

TEST_F(WindowTest, ClickOnTheTopRowArrivesWithYCountedFromTheBottom)
{
    auto callback = ZorNew<CRecordingCallback>();
    const pui::HWND hwnd = Open(callback.Get());
    const pui::RECT client = ClientOf(hwnd);
    // Row 0 is the top of the client area and client.bottom - 1 its last row; y arrives as
    // client.bottom minus the row, so for a client 180 high the clicks arrive as 180 and 1, with x
    // unchanged.
    uitest::Click(hwnd, pui::POINT{7, 0});
    uitest::Click(hwnd, pui::POINT{9, client.bottom - 1});
    uitest::RunUntilIdle();
    ASSERT_EQ(callback->downPoints.size(), 2u);
    EXPECT_EQ(callback->downPoints[0], std::make_pair(int64_t{7}, int64_t{client.bottom}));
    EXPECT_EQ(callback->downPoints[1], std::make_pair(int64_t{9}, int64_t{1}));
    EXPECT_EQ(callback->events.back(), "up");
}

TEST_F(WindowTest, CloseAsksTheCallback)
{
    // With canClose false the WM_CLOSE is refused and the window lives on; with true it is
    // destroyed.
    for (const bool canClose : {false, true}) {
        SCOPED_TRACE(canClose);
        auto callback = ZorNew<CRecordingCallback>();
        callback->canClose = canClose;
        const pui::HWND hwnd = Open(callback.Get());
        pui::PostMessageW(hwnd, pui::WM_CLOSE, 0, 0);
        uitest::RunUntilIdle();
        EXPECT_EQ(pui::IsWindow(hwnd) != 0, !canClose);
    }
}

TEST_F(WindowTest, OnlyTheMainWindowsLastMessagePostsQuit)
{
    for (const bool main : {false, true}) {
        SCOPED_TRACE(main);
        auto callback = ZorNew<CRecordingCallback>();
        // The last argument marks the main window; only its destruction should leave a WM_QUIT,
        // which PeekMessageW removes so it cannot end a later loop.
        auto window = NewWindow(callback.Get(), 200, 100, main);
        window->Destroy();
        pui::MSG message;
        EXPECT_EQ(pui::PeekMessageW(&message, nullptr, pui::WM_QUIT, pui::WM_QUIT, pui::PM_REMOVE) != 0, main);
        // After Destroy the window still answers GetControl, with nothing, and no longer holds the
        // callback, so the test's pointer is the only reference.
        CZorPtr<IZorUiFrame> none;
        window->GetControl(1, none);
        EXPECT_EQ(callback->References(), 1);
        window->Destroy(); // the window is gone: nothing happens
    }
}

TEST_F(WindowTest, ActivationIsRecordedOnlyForCallbacksThatTrackIt)
{
    auto tracking = ZorNew<CRecordingCallback>();
    tracking->tracksActivation = true;
    auto silent = ZorNew<CRecordingCallback>();
    const pui::HWND trackingWindow = Open(tracking.Get());
    const pui::HWND silentWindow = Open(silent.Get());
    // A fixed value set as the active window, so the test can see whether a click replaces it.
    const auto sentinel = reinterpret_cast<pui::HWND>(std::uintptr_t{0x77});
    session_->SetActiveWindow(sentinel);
    // The callback that does not track activation leaves the sentinel in place; the tracking one
    // then makes its own window active.
    uitest::Click(silentWindow, pui::POINT{5, 5});
    uitest::RunUntilIdle();
    EXPECT_EQ(session_->GetActiveWindow(), sentinel);
    uitest::Click(trackingWindow, pui::POINT{5, 5});
    uitest::RunUntilIdle();
    EXPECT_EQ(session_->GetActiveWindow(), trackingWindow);
}

TEST_F(WindowTest, MinimumTrackingSizeHoldsTheWindow)
{
    auto callback = ZorNew<CRecordingCallback>();
    callback->minWidth = 300;
    callback->minHeight = 200;
    const pui::HWND hwnd = Open(callback.Get(), 400, 300);
    // Asks for 100 by 50 while the callback's minimum is 300 by 200.
    pui::MoveWindow(hwnd, 40, 40, 100, 50, pui::TRUE);
    pui::RECT rect;
    pui::GetWindowRect(hwnd, &rect);
    EXPECT_GE(rect.right - rect.left, 300);
    EXPECT_GE(rect.bottom - rect.top, 200);
}

TEST_F(WindowTest, TimerIntervalsRunOnTheManualClock)
{
    struct Row {
        int64_t microseconds;
        int64_t milliseconds;
        bool traced;
    };
    // Each row gives a requested interval in microseconds, the milliseconds after which the first
    // timer is due, and whether the request traces: 5000 or 1999 µs run at 10 ms, 1500000 µs at
    // 1500 ms, and negative or too large requests trace once and run at the largest 32-bit signed
    // millisecond count.
    const Row rows[] = {
        {5000, 10, false},
        {1500000, 1500, false},
        {1999, 10, false},
        {-5000, 2147483647, true},
        {int64_t{1} << 32 << 10, 2147483647, true}, // 2^32 ms and more
        {int64_t{4294967296} * 1000, 2147483647, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.microseconds);
        auto callback = ZorNew<CRecordingCallback>();
        Open(callback.Get());
        ZorTraceCapture traces;
        windows_.back()->StartTimer(row.microseconds);
        EXPECT_EQ(traces.Count(), row.traced ? 1u : 0u);
        // One millisecond short of the interval no timer may have fired; the last millisecond must
        // then fire it.
        uitest::AdvanceClock(row.milliseconds - 1);
        uitest::RunUntilIdle();
        EXPECT_TRUE(callback->events.empty() || callback->events.back() != "timer");
        uitest::AdvanceClock(1);
        uitest::RunUntilIdle();
        ASSERT_FALSE(callback->events.empty());
        EXPECT_EQ(callback->events.back(), "timer");
        windows_.back()->StopTimer();
    }
}

TEST_F(WindowTest, TimerDueWhileOnTimerRunsIsDropped)
{
    auto callback = ZorNew<CRecordingCallback>();
    Open(callback.Get());
    // Starts at -1 so only the first OnTimer nests a loop; afterwards it holds how many events
    // arrived during that nested loop.
    int nestedTimers = -1;
    callback->onTimer = [&] {
        if (nestedTimers >= 0)
            return;
        const auto before = callback->events.size();
        // Advances 10 ms from inside OnTimer, so the timer comes due again while its handler is
        // still running.
        uitest::AdvanceClock(10);
        uitest::RunUntilIdle();
        nestedTimers = static_cast<int>(callback->events.size() - before);
    };
    windows_.back()->StartTimer(10000);
    uitest::AdvanceClock(10);
    uitest::RunUntilIdle();
    EXPECT_EQ(nestedTimers, 0);
    // Two timers in all: the one whose handler nested and one more on the next 10 ms.
    uitest::AdvanceClock(10);
    uitest::RunUntilIdle();
    EXPECT_EQ(std::count(callback->events.begin(), callback->events.end(), "timer"), 2)
        << "the timer goes on after the nested loop";
}

TEST_F(WindowTest, CommandsKeepOnlyIdsThatFitSixteenBits)
{
    auto callback = ZorNew<CRecordingCallback>();
    Open(callback.Get());
    ZorTraceCapture traces;
    // 0x10001 does not fit 16 bits and is dropped with a trace.
    windows_.back()->SendCommand(0x10001, 0);
    EXPECT_TRUE(callback->commands.empty());
    EXPECT_EQ(traces.Count(), 1u);
    // The test expects 0x100000001 to arrive as command 1 and to trace as well.
    windows_.back()->SendCommand(0x100000001, 0);
    EXPECT_EQ(callback->commands, std::vector<uint64_t>{1});
    EXPECT_EQ(traces.Count(), 2u);
    // PostCommand queues the command instead of calling, so its id shows only after the queue is
    // drained.
    EXPECT_TRUE(windows_.back()->PostCommand(2, 0));
    uitest::RunUntilIdle();
    EXPECT_EQ(callback->commands, (std::vector<uint64_t>{1, 2}));
}

TEST_F(WindowTest, SetMenuZeroRemovesTheBarAndDestroysTheOldMenu)
{
    // The static initialiser registers the menu only the first time this test runs in the process;
    // the bar has a File menu with one Save item.
    static const bool added = [] {
        auto menu = std::make_shared<pui::MenuResource>();
        pui::MenuTemplateItem file;
        file.text = u"&File";
        file.items.push_back(pui::MenuTemplateItem{u"&Save", 40003, 0, {}});
        menu->items.push_back(file);
        return pui::AddResource(pui::GetModuleHandleW(nullptr), pui::ResourceKind::Menu, kTestMenu, menu);
    }();
    ASSERT_TRUE(added);
    auto callback = ZorNew<CRecordingCallback>();
    const pui::HWND hwnd = Open(callback.Get());
    windows_.back()->SetMenu(kTestMenu);
    const pui::HMENU bar = pui::GetMenu(hwnd);
    ASSERT_NE(bar, nullptr);
    // Menu 0 must both detach the bar and destroy the old menu, so the saved handle no longer
    // names a menu.
    windows_.back()->SetMenu(0);
    EXPECT_EQ(pui::GetMenu(hwnd), nullptr);
    EXPECT_EQ(pui::GetMenuItemCount(bar), -1) << "the old menu was destroyed";
}

TEST_F(WindowTest, AnchoredControlFollowsTheBordersItIsAnchoredTo)
{
    auto callback = ZorNew<CRecordingCallback>();
    const pui::HWND hwnd = Open(callback.Get(), 400, 300);
    auto control = AddChildControl(windows_.back(), 5, pui::RECT{20, 30, 120, 90});
    // With the last two flags set, the test expects left and top to stay at 20 and 30 after the
    // resize, while right moves from 120 to 180 and bottom from 90 to 130.
    windows_.back()->SetAnchor(5, false, false, true, true);
    pui::RECT window;
    pui::GetWindowRect(hwnd, &window);
    pui::MoveWindow(hwnd, window.left, window.top, 460, 340, pui::TRUE);
    const pui::RECT client = ClientOf(hwnd);
    CZorPtr<IZorUiRectangle> moved;
    control->GetRectangle(moved);
    EXPECT_EQ(moved->GetLeft(), 20);
    EXPECT_EQ(moved->GetTop(), 30);
    EXPECT_EQ(client.right - moved->GetRight(), client.right - 60 - 120);
    EXPECT_EQ(client.bottom - moved->GetBottom(), client.bottom - 40 - 90);

    ZorTraceCapture traces;
    windows_.back()->SetAnchor(6, true, true, true, true);
    EXPECT_EQ(traces.Count(), 1u) << "no control under that id";
}

TEST_F(WindowTest, ControlsAreForgottenWithTheWindow)
{
    auto callback = ZorNew<CRecordingCallback>();
    Open(callback.Get());
    auto window = windows_.back();
    AddChildControl(window, 3, pui::RECT{0, 0, 10, 10});
    AddChildControl(window, 4, pui::RECT{10, 0, 20, 10});
    window->SetControlCallback(3, callback->AsBase());
    CZorPtr<IZorUiFrame> found;
    window->GetControl(3, found);
    EXPECT_TRUE(found);
    // Destroy forgets both controls and drops the control callback, so GetControl then finds
    // neither id and only the test holds callback.
    window->Destroy();
    for (const uint64_t id : {3, 4}) {
        window->GetControl(id, found);
        EXPECT_FALSE(found) << id;
    }
    EXPECT_EQ(callback->References(), 1);
}

} // namespace
