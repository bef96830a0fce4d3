/*
 * Hands out the UI thread's messages from five sources in a fixed order: posted messages, queued
 * input, a pending quit, paint from the state's takePaint hook, then due timers. TakeMessage
 * builds one filter (the window's subtree and the message range) and applies it to every source
 * except the quit, then stamps the time and cursor position. GetMessageW pumps Qt and idles until
 * something comes, while PeekMessageW tries once. TakeInput records the input it hands out in
 * lastInput, which TranslateMessage and DispatchMessageW then match by content, so the loop must
 * retrieve, translate and dispatch in that order.
 */
#include "platform/ui/MessageQueue.h"

#include "platform/ui/Application.h"
#include "platform/ui/Internal/PostedQueue.h"
#include "platform/ui/Internal/TestHooks.h"
#include "platform/ui/Internal/UiState.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace zor::platform::ui {
namespace {

using internal::Find;
using internal::State;
using internal::UiState;

bool InRange(UINT message, UINT first, UINT last)
{
    // Both bounds 0 means no range filter; otherwise the range is inclusive, so first=WM_KEYDOWN,
    // last=WM_CHAR takes 0x100 through 0x102.
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

// Only presses and double clicks of the left and right buttons; releases and moves never trigger
// mouse activation or clear altAlone.
bool IsButtonDown(UINT message)
{
    return message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDOWN ||
           message == WM_RBUTTONDBLCLK;
}

// time and pt are left out because TakeMessage stamps them after lastInput is stored, so the
// retrieved copy would never match on them.
bool SameMessage(const MSG& a, const MSG& b)
{
    return a.hwnd == b.hwnd && a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam;
}

// Loops only when a click is dropped by mouse activation, so the caller gets the next acceptable
// input instead of nothing.
std::optional<MSG> TakeInput(UiState& state, const std::function<bool(const MSG&)>& accepts, bool remove)
{
    for (;;) {
        // Keys follow the focus as it stands now; with no window to take
        // them they are dropped, as they would have been when queued.
        if (const HWND target = internal::KeyboardTarget(state)) {
            for (internal::InputMessage& input : state.input)
                if (input.toFocus)
                    input.msg.hwnd = target;
        } else {
            std::erase_if(state.input, [](const internal::InputMessage& input) { return input.toFocus; });
        }
        // The first acceptable input in queue order, not just the front; inputs the filter skips
        // stay queued in place.
        const auto found = std::find_if(state.input.begin(), state.input.end(),
                                        [&](const internal::InputMessage& input) { return accepts(input.msg); });
        if (found == state.input.end())
            return std::nullopt;
        // A peek returns before the side effects below, so keyState, altAlone and lastInput change
        // only when input is removed.
        if (!remove)
            return found->msg;
        internal::InputMessage input = std::move(*found);
        state.input.erase(found);
        // GetKeyState answers from keyState, so during dispatch it reports the modifiers as they
        // were for this input rather than as they are now.
        if (input.detail)
            state.keyState = input.detail->modifiers;
        // Any key or click after Alt went down makes its release no menu key.
        if (input.msg.message == WM_KEYDOWN || IsButtonDown(input.msg.message))
            state.altAlone = input.msg.message == WM_KEYDOWN && input.msg.wParam == VK_MENU;
        // With a capture set, no activation is asked for and the click goes through unchanged.
        if (IsButtonDown(input.msg.message) && !state.capture) {
            const LRESULT answer = internal::MouseActivate(state, input.msg.hwnd, input.msg.message);
            // Eaten clicks are dropped, as are clicks whose window the activation destroyed.
            if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT || !Find(state, input.msg.hwnd))
                continue;
        }
        const MSG message = input.msg;
        // Kept so that TranslateMessage can find the key's text and DispatchMessageW its details.
        state.lastInput = std::move(input);
        return message;
    }
}

// Picks the earliest due timer the filter accepts, and the first in list order on a tie, because
// the comparison is strict.
std::optional<MSG> TakeTimer(UiState& state, const std::function<bool(const MSG&)>& accepts, bool remove)
{
    const std::int64_t now = internal::Now(state);
    internal::TimerRecord* due = nullptr;
    for (auto& timer : state.timers) {
        if (timer.dueAt > now || !accepts(MSG{timer.window, WM_TIMER, timer.id, 0, 0, {}}))
            continue;
        if (!due || timer.dueAt < due->dueAt)
            due = &timer;
    }
    if (!due)
        return std::nullopt;
    const MSG message{due->window, WM_TIMER, due->id, 0, 0, {}};
    // Rescheduled from now, not from dueAt, so a late timer fires once instead of catching up:
    // interval 100, due at 1000 and taken at 1250 gives a next due of 1350.
    if (remove)
        due->dueAt = now + due->interval;
    return message;
}

std::optional<MSG> TakeMessage(UiState& state, HWND filter, UINT first, UINT last, bool remove)
{
    const auto accepts = [&state, filter, first, last](const MSG& message) {
        return InRange(message.message, first, last) &&
               (!filter || internal::IsDescendantOrSelf(state, message.hwnd, filter));
    };
    std::optional<MSG> message = internal::TakePosted(accepts, remove);
    if (!message)
        message = TakeInput(state, accepts, remove);
    // The quit bypasses the filter, but only comes once nothing posted or queued as input was
    // accepted.
    if (!message && state.quitCode) {
        // Sign-extended through int64 so that a negative exit code survives the round trip back to
        // int in RunModalLoop.
        message = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(static_cast<std::int64_t>(*state.quitCode)), 0, 0, {}};
        if (remove)
            state.quitCode.reset();
    }
    MSG paint;
    // The paint hook gets the filter and range and applies them itself.
    if (!message && state.takePaint && state.takePaint(paint, filter, first, last, remove))
        message = paint;
    if (!message)
        message = TakeTimer(state, accepts, remove);
    if (message) {
        // The clock is truncated to DWORD, so message times wrap.
        message->time = static_cast<DWORD>(internal::Now(state));
        message->pt = state.cursorPos;
    }
    return message;
}

// Earliest due time over every window's timers; nullopt with no timers, which makes Idle wait
// without a deadline.
std::optional<std::int64_t> NextTimerDue(const UiState& state)
{
    std::optional<std::int64_t> due;
    for (const auto& timer : state.timers)
        if (!due || timer.dueAt < *due)
            due = timer.dueAt;
    return due;
}

void Idle(UiState& state)
{
    std::optional<std::int64_t> due = NextTimerDue(state);
    // A copy: the hook may put another in its place while it runs.
    if (const IdleHook hook = internal::Hooks().idle) {
        // A negative answer means no wait, and the longest wait is capped at kIdleHookLongestWait.
        const std::int64_t wait = std::clamp<std::int64_t>(hook(), 0, kIdleHookLongestWait);
        // What the hook did (input, posts, the end of the loop) is handed
        // out before anything waits.
        if (internal::MessagesWaiting() || state.quitCode)
            return;
        // The hook's wait shortens the deadline only when it comes before the next timer.
        const std::int64_t limit = internal::Now(state) + wait;
        due = due ? std::min(*due, limit) : limit;
    }
    // A state with its own clock does the waiting itself, given the same deadline.
    if (state.clock) {
        state.clock->Idle(due);
        return;
    }
    const std::int64_t now = internal::Now(state);
    // A deadline already passed waits 0; -1 waits for the next event without a limit.
    WaitForEvents(due ? std::max<std::int64_t>(0, *due - now) : -1);
}

} // namespace

namespace internal {

bool MessagesWaiting()
{
    UiState* state = State();
    // Any queued input counts whatever the filter; posted messages are only peeked, never removed.
    return (state && !state->input.empty()) || TakePosted([](const MSG&) { return true; }, false).has_value();
}

} // namespace internal

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    UiState* state = State();
    const internal::WindowRecord* record = state ? Find(*state, window) : nullptr;
    if (!record)
        return 0;
    // With no procedure set, the message goes to DefWindowProcW.
    const WNDPROC procedure = record->procedure;
    return procedure ? procedure(window, message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A message posted with a null window is accepted only on the UI thread.
    if (!window && !IsUiThread())
        return FALSE;
    return internal::Post(MSG{window, message, wParam, lParam, 0, {}}) ? TRUE : FALSE;
}

void PostQuitMessage(int exitCode)
{
    // Only records the code, and a later call replaces it; without UI state it does nothing.
    if (UiState* state = State())
        state->quitCode = exitCode;
}

BOOL GetMessageW(MSG* message, HWND window, UINT first, UINT last)
{
    UiState* state = State();
    if (!state)
        return 0;
    // A filter window that is not a live window answers -1 without waiting.
    if (!message || (window && !Find(*state, window)))
        return -1;
    for (;;) {
        // Pumped on every pass so that pending native events become queued input before anything
        // is taken.
        internal::PumpQt();
        if (const auto taken = TakeMessage(*state, window, first, last, true)) {
            *message = *taken;
            // WM_QUIT is still copied out, so the caller can read the exit code from wParam.
            return taken->message == WM_QUIT ? 0 : 1;
        }
        Idle(*state);
    }
}

BOOL PeekMessageW(MSG* message, HWND window, UINT first, UINT last, UINT remove)
{
    UiState* state = State();
    if (!state || !message)
        return FALSE;
    internal::PumpQt();
    const auto taken = TakeMessage(*state, window, first, last, (remove & PM_REMOVE) != 0);
    if (!taken)
        return FALSE;
    *message = *taken;
    return TRUE;
}

// Answers TRUE for any WM_KEYDOWN, even when it is not the last input taken and no characters are
// queued.
BOOL TranslateMessage(const MSG* message)
{
    UiState* state = State();
    if (!state || !message || message->message != WM_KEYDOWN)
        return FALSE;
    // A key that was sent or synthesized rather than taken from input has no matching lastInput,
    // so it gives no characters.
    if (!state->lastInput || !state->lastInput->detail || !SameMessage(state->lastInput->msg, *message))
        return TRUE;
    const auto& detail = *state->lastInput->detail;
    std::vector<internal::InputMessage> characters;
    for (char16_t unit : detail.text) {
        // Ctrl with a letter gives the letter's control character.
        if ((detail.modifiers & internal::kControl) && !(detail.modifiers & internal::kAlt)) {
            // Ctrl+c goes from 'c' to 'C' (0x43) and then to 0x43 - 0x41 + 1 = 3; with Alt also
            // held the character stays as typed.
            const char16_t upper = unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - 32) : unit;
            if (upper >= u'A' && upper <= u'Z')
                unit = static_cast<char16_t>(upper - u'A' + 1);
        }
        characters.push_back(internal::InputMessage{MSG{message->hwnd, WM_CHAR, unit, message->lParam, 0, {}}, nullptr});
    }
    // Inserted at the front so that the characters come before any later input, in the order of
    // the key's text.
    state->input.insert(state->input.begin(), characters.begin(), characters.end());
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* message)
{
    UiState* state = State();
    if (!state || !message || !message->hwnd)
        return 0;
    // Kept here, as a nested loop may hand out other input meanwhile.
    std::optional<internal::InputMessage> input;
    // A copy of lastInput, because a nested loop during the call may replace it while dispatching
    // still points here.
    if (state->lastInput && SameMessage(state->lastInput->msg, *message))
        input = state->lastInput;
    const internal::InputMessage* outer = state->dispatching;
    state->dispatching = input ? &*input : nullptr;
    const LRESULT result = SendMessageW(message->hwnd, message->message, message->wParam, message->lParam);
    // Restored afterwards, so a nested dispatch leaves the outer one's record as it was.
    state->dispatching = outer;
    return result;
}

std::int16_t GetKeyState(int virtualKey)
{
    UiState* state = State();
    if (!state)
        return 0;
    unsigned bit = 0;
    if (virtualKey == VK_SHIFT)
        bit = internal::kShift;
    else if (virtualKey == VK_CONTROL)
        bit = internal::kControl;
    else if (virtualKey == VK_MENU)
        bit = internal::kAlt;
    // Only Shift, Control and Alt are tracked; every other key reads 0. A held key has the sign
    // bit set, which is why callers test for < 0.
    return (state->keyState & bit) ? static_cast<std::int16_t>(-0x8000) : 0;
}

} // namespace zor::platform::ui
