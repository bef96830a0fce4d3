// Sending and posting messages, and the message loop's retrieval, translation
// and dispatch. Posted messages come before input, input before timers.
#pragma once

#include "platform/ui/Types.h"

#include <functional>

namespace zor::platform::ui {

// Calls the window's procedure at once (re-entrant); 0 for a destroyed window.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Any thread: queues the message for the UI thread and wakes its loop.
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Makes the next retrieval with nothing posted answer WM_QUIT with the code.
void PostQuitMessage(int exitCode);

// Waits (without spinning) until a message can be handed out; answers 0 for
// WM_QUIT, -1 for a null record. The window and range filters are optional
// (null window and 0, 0 take everything).
BOOL GetMessageW(MSG* message, HWND window, UINT first, UINT last);
// The same without waiting; 0 when nothing is there.
BOOL PeekMessageW(MSG* message, HWND window, UINT first, UINT last, UINT remove);

// Queues the characters of a retrieved WM_KEYDOWN as WM_CHAR messages.
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessageW(const MSG* message);

// Queued messages that will never be dispatched (their window was destroyed,
// or the application ends) are handed to the handler registered for their
// message value, so that whoever owns what lParam carries can release it.
// An empty function removes the handler. Any thread.
using DiscardedMessageHandler = std::function<void(const MSG&)>;
void SetDiscardedMessageHandler(UINT message, DiscardedMessageHandler handler);

} // namespace zor::platform::ui
