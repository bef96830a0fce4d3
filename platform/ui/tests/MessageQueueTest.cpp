/*
 * Tests the platform UI layer's Win32-style message queue: posting from another thread, when the
 * quit message comes, filtered retrieval, discard handlers for destroyed windows, timers on the
 * test clock, nested and modal loops, and the idle hook. Each test runs on a UiTest fixture whose
 * windows log what they receive, and Logs and MessageLog read that log back. Time moves only
 * through testing::AdvanceClock, and testing::WhenIdle and RunUntilIdle drive the loop. Tests that
 * call SetLoopClock(nullptr) to wait on the system clock reinstall the manual clock before
 * checking results, so a failing ASSERT cannot leave the real clock behind.
 */
#include "platform/ui/Timer.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/tests/DialogTestSupport.h"

#include <gtest/gtest-spi.h>

#include <chrono>
#include <thread>

namespace zor::platform::ui::tests {
namespace {

using MessageQueueTest = UiTest;

TEST_F(MessageQueueTest, MessagesPostedFromAnotherThreadArriveInOrder)
{
    const HWND window = TopLevel();
    constexpr int kCount = 1000;
    BOOL refusedElsewhere = TRUE;
    // The poster thread expects the window to be out of its reach for everything but posting:
    // SendMessageW must return 0, IsWindow must report false, and a post with no window must fail;
    // then it posts kCount messages whose wParam is their index.
    std::thread poster([&] {
        // Only posting works away from the UI thread.
        refusedElsewhere = SendMessageW(window, WM_USER, 0, 0) == 0 && !IsWindow(window) &&
                           !PostMessageW(nullptr, WM_USER, 0, 0);
        for (int i = 0; i < kCount; ++i)
            PostMessageW(window, WM_USER, static_cast<WPARAM>(i), 0);
    });
    std::vector<WPARAM> received;
    MSG message;
    // Pumps until all kCount have arrived; GetMessageW returning 0 or -1 ends the loop early, and
    // the size assert then reports the shortfall.
    while (received.size() < kCount && GetMessageW(&message, nullptr, 0, 0) > 0) {
        DispatchMessageW(&message);
        if (message.message == WM_USER)
            received.push_back(message.wParam);
    }
    // Joined before refusedElsewhere is read, since the thread writes it.
    poster.join();
    EXPECT_TRUE(refusedElsewhere);
    ASSERT_EQ(received.size(), static_cast<std::size_t>(kCount));
    // The i-th message received must carry wParam i, e.g. received[999] == 999.
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(received[i], static_cast<WPARAM>(i));
    EXPECT_EQ(Logs(WM_USER, window).size(), static_cast<std::size_t>(kCount)) << "each one was dispatched to the window";
}

TEST_F(MessageQueueTest, QuitComesAfterPostedMessagesWithItsExitValue)
{
    const HWND window = TopLevel();
    PostMessageW(window, WM_USER + 1, 0, 0);
    // The quit is requested after the post but must come out second, and GetMessageW returns 0 for
    // it.
    PostQuitMessage(3);
    MSG message;
    ASSERT_EQ(GetMessageW(&message, nullptr, 0, 0), 1);
    EXPECT_EQ(message.message, WM_USER + 1);
    ASSERT_EQ(GetMessageW(&message, nullptr, 0, 0), 0);
    EXPECT_EQ(message.message, WM_QUIT);
    // The value given to PostQuitMessage comes back in wParam.
    EXPECT_EQ(message.wParam, 3u);
    EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) << "the quit is taken once";
}

TEST_F(MessageQueueTest, RetrievalFiltersByWindowAndRange)
{
    const HWND first = TopLevel();
    const HWND second = TopLevel();
    const HWND secondChild = Child(second, 0, 0, 10, 10);
    PostMessageW(first, WM_USER, 1, 0);
    PostMessageW(secondChild, WM_USER + 2, 2, 0);
    PostMessageW(second, WM_USER + 1, 3, 0);
    MSG message;
    // Filtering on second returns the message posted to its child, although first's message was
    // queued before it.
    ASSERT_EQ(GetMessageW(&message, second, 0, 0), 1);
    EXPECT_EQ(message.wParam, 2u) << "a window's filter takes its descendants too";
    // A range of exactly WM_USER + 1 passes over first's WM_USER message to reach wParam 3, and
    // PM_NOREMOVE leaves that message queued.
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_USER + 1, WM_USER + 1, PM_NOREMOVE));
    EXPECT_EQ(message.wParam, 3u);
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.wParam, 1u) << "looking without removing left the queue as it was";
    // Only second's own message is left.
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.wParam, 3u);
}

TEST_F(MessageQueueTest, MessagesOfADestroyedWindowGoToTheDiscardHandler)
{
    constexpr UINT kCarrying = WM_USER + 5;
    std::vector<MSG> discarded;
    // Only kCarrying messages reach the handler; it captures discarded by reference, so the test
    // removes it before returning.
    SetDiscardedMessageHandler(kCarrying, [&](const MSG& message) { discarded.push_back(message); });
    const HWND doomed = TopLevel();
    const HWND other = TopLevel();
    ASSERT_TRUE(PostMessageW(doomed, kCarrying, 1, 42));
    ASSERT_TRUE(PostMessageW(other, kCarrying, 2, 43));
    ASSERT_TRUE(PostMessageW(doomed, WM_USER + 6, 0, 0)); // no handler: just dropped
    // Destroying doomed drops both of its queued posts: the kCarrying one goes to the handler with
    // hwnd and lParam intact, the WM_USER + 6 one just vanishes, and other's message stays queued.
    DestroyWindow(doomed);
    ASSERT_EQ(discarded.size(), 1u);
    EXPECT_EQ(discarded[0].hwnd, doomed);
    EXPECT_EQ(discarded[0].lParam, 42);
    EXPECT_FALSE(PostMessageW(doomed, kCarrying, 3, 44)) << "a destroyed window takes no posts";
    // The loop now delivers only other's message, nothing of doomed's arrives later, and the
    // handler is not called again.
    testing::RunUntilIdle();
    EXPECT_TRUE(Logs(kCarrying, doomed).empty());
    EXPECT_TRUE(Logs(WM_USER + 6, doomed).empty());
    ASSERT_EQ(Logs(kCarrying, other).size(), 1u);
    EXPECT_EQ(discarded.size(), 1u);
    SetDiscardedMessageHandler(kCarrying, nullptr);
}

TEST_F(MessageQueueTest, TimerTicksOnTheClockAndNeverPilesUp)
{
    const HWND window = TopLevel();
    // The test expects SetTimer to return the id it was given.
    ASSERT_EQ(SetTimer(window, 0x6b207f8a, 73, nullptr), 0x6b207f8au);
    testing::RunUntilIdle();
    // A 73 ms timer: 72 ms after setting it nothing has fired, and 1 ms more brings the first
    // tick.
    testing::AdvanceClock(72);
    testing::RunUntilIdle();
    EXPECT_TRUE(Logs(WM_TIMER).empty());
    testing::AdvanceClock(1);
    testing::RunUntilIdle();
    ASSERT_EQ(Logs(WM_TIMER, window).size(), 1u);
    EXPECT_EQ(Logs(WM_TIMER, window)[0].wParam, 0x6b207f8au);
    // 730 ms is ten intervals overdue, yet one WM_TIMER is delivered, and the next comes after a
    // further 73 ms.
    testing::AdvanceClock(730);
    testing::RunUntilIdle();
    EXPECT_EQ(Logs(WM_TIMER, window).size(), 2u) << "ten intervals late still make one tick";
    testing::AdvanceClock(73);
    testing::RunUntilIdle();
    EXPECT_EQ(Logs(WM_TIMER, window).size(), 3u);

    // Interval 1 is raised to 10: after 9 ms the latest tick is still the other timer's, and at 10
    // ms id 7 fires; neither step reaches the 73 ms timer's next tick.
    SetTimer(window, 7, 1, nullptr);
    testing::AdvanceClock(9);
    testing::RunUntilIdle();
    EXPECT_TRUE(Logs(WM_TIMER).back().wParam != 7) << "intervals are at least 10 ms";
    testing::AdvanceClock(1);
    testing::RunUntilIdle();
    EXPECT_EQ(Logs(WM_TIMER).back().wParam, 7u);

    // KillTimer succeeds once and fails for an id that is no longer set.
    EXPECT_TRUE(KillTimer(window, 7));
    EXPECT_FALSE(KillTimer(window, 7));
    DestroyWindow(window); // ends the other timer too
    // Cleared after DestroyWindow so the destruction's own messages don't count; 1000 ms then
    // spans many intervals of the remaining timer and nothing arrives.
    MessageLog().clear();
    testing::AdvanceClock(1000);
    testing::RunUntilIdle();
    EXPECT_TRUE(MessageLog().empty());
}

TEST_F(MessageQueueTest, TickCountReadsTheClockTheTimersRunOn)
{
    const std::uint64_t start = GetTickCount64();
    // Under the fixture's clock GetTickCount64 equals testing::ClockNow, and advancing the clock
    // moves it by exactly the same amount.
    EXPECT_EQ(start, static_cast<std::uint64_t>(testing::ClockNow()));
    testing::AdvanceClock(120000);
    EXPECT_EQ(GetTickCount64(), start + 120000);
}

TEST_F(MessageQueueTest, PostedMessagesComeBeforeADueTimer)
{
    const HWND window = TopLevel();
    // The timer is due at 10 ms, before the post is made, yet PeekMessageW hands out the posted
    // message first and WM_TIMER only after it.
    SetTimer(window, 1, 10, nullptr);
    testing::AdvanceClock(10);
    PostMessageW(window, WM_USER, 0, 0);
    MSG message;
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_USER);
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_TIMER);
    // The timer is not due again until 20 ms, so nothing is left.
    EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, NestedLoopKeepsDeliveringOtherWindowsMessages)
{
    const HWND outer = TopLevel();
    const HWND ticking = TopLevel();
    const HWND receiving = TopLevel();
    SetTimer(ticking, 5, 50, nullptr);
    bool done = false;
    std::vector<UINT> seenInside;
    // Handling outer's WM_USER runs a nested GetMessageW loop that ends once receiving gets
    // WM_USER + 1; done is checked before each GetMessageW, so the loop stops right after that
    // message is dispatched.
    Hook() = [&](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (window == outer && message == WM_USER) {
            MSG inner;
            while (!done && GetMessageW(&inner, nullptr, 0, 0) > 0) {
                TranslateMessage(&inner);
                DispatchMessageW(&inner);
                seenInside.push_back(inner.message);
            }
            return 0;
        }
        if (window == receiving && message == WM_USER + 1)
            done = true;
        return std::nullopt;
    };
    // The two idle steps run in turn while the nested loop waits: the first makes the 50 ms timer
    // due, the second posts the message that ends the loop, so seenInside holds exactly those two.
    testing::WhenIdle([] { testing::AdvanceClock(50); });
    testing::WhenIdle([receiving] { PostMessageW(receiving, WM_USER + 1, 0, 0); });
    PostMessageW(outer, WM_USER, 0, 0);
    testing::RunUntilIdle();
    EXPECT_TRUE(done);
    EXPECT_EQ(seenInside, (std::vector<UINT>{WM_TIMER, WM_USER + 1}));
    // The timer ticked once, from inside the nested loop.
    ASSERT_EQ(Logs(WM_TIMER, ticking).size(), 1u);
}

TEST_F(MessageQueueTest, LoopWaitsForTheNextTimerOnTheSystemClock)
{
    const HWND window = TopLevel();
    // Switches the loop to the system clock, so GetMessageW really blocks until the 20 ms timer
    // fires.
    SetLoopClock(nullptr);
    SetTimer(window, 9, 20, nullptr);
    const auto start = std::chrono::steady_clock::now();
    MSG message;
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    const auto waited = std::chrono::steady_clock::now() - start;
    // Killed and the manual clock reinstalled before the ASSERTs, which would otherwise return
    // early and leave them in place.
    KillTimer(window, 9);
    testing::InstallManualClock();
    ASSERT_EQ(got, 1);
    EXPECT_EQ(message.message, WM_TIMER);
    // The bound sits below the 20 ms interval, so a wait a little shorter than the interval still
    // passes.
    EXPECT_GE(waited, std::chrono::milliseconds(15));
}

TEST_F(MessageQueueTest, TheIdleHookRunsBeforeEachWaitAndBoundsIt)
{
    const HWND window = TopLevel();
    SetLoopClock(nullptr);
    using Clock = std::chrono::steady_clock;
    std::vector<Clock::time_point> calls;
    // No timer is pending, so only the hook's bound ends the first wait.
    SetIdleHook([&]() -> std::int64_t {
        calls.push_back(Clock::now());
        // The hook runs each time the loop is about to wait, and its result bounds that wait; only
        // its second call posts the message.
        if (calls.size() == 2)
            PostMessageW(window, WM_USER, 0, 0);
        return 60'000;
    });
    MSG message;
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    SetIdleHook(nullptr);
    testing::InstallManualClock();
    ASSERT_EQ(got, 1);
    EXPECT_EQ(message.message, WM_USER);
    ASSERT_EQ(calls.size(), 2u) << "what the hook posts is handed out without another wait";
    EXPECT_LT(calls[1] - calls[0], std::chrono::milliseconds(1000)) << "the wait is held at the hook's limit";
}

TEST_F(MessageQueueTest, TheIdleHookDrivesAModalDialogsLoop)
{
    // Static, so template 9010 is registered once per process however often the test runs.
    static const char16_t* const name = RegisterTemplate(9010, ShellDialog(100, 60, WS_POPUP | WS_CAPTION, {}));
    const HWND owner = TopLevel();
    SetLoopClock(nullptr);
    HWND shown = nullptr;
    SetModalDialogHook([&](HWND dialog) { shown = dialog; });
    int idleInDialog = 0;
    // With a bound of 0 the dialog's loop calls the hook again without a long wait; on the third
    // call while the dialog exists it posts IDCANCEL, which ends DialogBoxParamW with that result
    // and stops further idle calls.
    SetIdleHook([&]() -> std::int64_t {
        if (shown && IsWindow(shown) && ++idleInDialog == 3)
            PostMessageW(shown, WM_COMMAND, IDCANCEL, 0);
        return 0;
    });
    const INT_PTR result = DialogBoxParamW(GetModuleHandleW(nullptr), name, owner, LoggingDialogProcedure, 0);
    SetIdleHook(nullptr);
    testing::InstallManualClock();
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(idleInDialog, 3);
}

// Globals because the statement given to EXPECT_NONFATAL_FAILURE cannot refer to local variables.
MSG g_idleMessage;
BOOL g_idleAnswer = 1;

TEST_F(MessageQueueTest, AnIdleLoopWithNothingScriptedFailsTheTestInsteadOfHanging)
{
    // With a limit of 20 and no idle steps queued, the loop reports a non-fatal failure with that
    // text instead of blocking, and GetMessageW returns 0 as it does for a quit.
    testing::SetIdleLimit(20);
    EXPECT_NONFATAL_FAILURE(g_idleAnswer = GetMessageW(&g_idleMessage, nullptr, 0, 0), "went idle with nothing scripted");
    EXPECT_EQ(g_idleAnswer, 0);
    // wParam is unsigned; going through int64_t and then int recovers kIdleExitCode even if it is
    // negative.
    EXPECT_EQ(static_cast<int>(static_cast<std::int64_t>(g_idleMessage.wParam)), testing::kIdleExitCode);
}

} // namespace
} // namespace zor::platform::ui::tests
