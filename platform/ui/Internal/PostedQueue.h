// The thread-safe half of the message queue: posted messages, the set of live
// window handles that posting checks, the discard handlers and the waking of
// the UI thread's loop.
#pragma once

#include "platform/ui/MessageQueue.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace zor::platform::ui::internal {

// Opens the queue for a UI session; `wake` is called (under the queue's lock)
// whenever something is posted.
void OpenPostedQueue(std::function<void()> wake);
// Closes it and hands every message still queued to its discard handler.
void ClosePostedQueue();

void AddLiveWindow(HWND window);
// Forgets the window and discards its queued messages.
void RemoveLiveWindow(HWND window);

bool Post(const MSG& message);
// Takes (or with `remove` false, copies) the first message that passes the
// filter (see GetMessageW).
std::optional<MSG> TakePosted(const std::function<bool(const MSG&)>& accepts, bool remove);

// Removes every queued message the predicate picks and hands it to its
// discard handler (outside the lock).
void DiscardPosted(const std::function<bool(const MSG&)>& picks);
void Discard(const MSG& message);

} // namespace zor::platform::ui::internal
