/*
 * Holds the process-wide posted-message queue, guarded by a single mutex so any thread may post.
 * Posting works only between OpenPostedQueue and ClosePostedQueue. A message for a window is
 * accepted only while that handle is in the live set. Messages that are removed without being
 * delivered go to the handler registered for their message id. Those handlers, and the wake
 * callback's effects, are collected under the lock, but HandOver runs the handlers only after it
 * is released. So a handler may post again or change handlers without locking the non-recursive
 * mutex twice.
 */
#include "platform/ui/Internal/PostedQueue.h"

#include "platform/ui/Internal/UiState.h"

#include <deque>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace zor::platform::ui::internal {
namespace {

// `live` holds HandleValue numbers; discard handlers are held by shared_ptr, so one being run
// stays alive even if it is replaced or removed meanwhile.
struct Queue {
    std::mutex mutex;
    bool open = false;
    std::function<void()> wake;
    std::deque<MSG> messages;
    std::unordered_set<std::uint64_t> live;
    std::unordered_map<UINT, std::shared_ptr<DiscardedMessageHandler>> discarders;
};

Queue& TheQueue()
{
    // A function-local static, built once on first use, from whichever thread calls first.
    static Queue queue;
    return queue;
}

// Null when no handler is registered for that message id.
std::shared_ptr<DiscardedMessageHandler> DiscarderFor(Queue& queue, UINT message)
{
    const auto found = queue.discarders.find(message);
    return found == queue.discarders.end() ? nullptr : found->second;
}

void HandOver(std::vector<std::pair<MSG, std::shared_ptr<DiscardedMessageHandler>>>& removed)
{
    for (auto& [message, handler] : removed)
        if (handler)
            (*handler)(message);
}

} // namespace

void OpenPostedQueue(std::function<void()> wake)
{
    Queue& queue = TheQueue();
    std::lock_guard lock(queue.mutex);
    queue.open = true;
    queue.wake = std::move(wake);
}

void ClosePostedQueue()
{
    Queue& queue = TheQueue();
    std::vector<std::pair<MSG, std::shared_ptr<DiscardedMessageHandler>>> removed;
    {
        std::lock_guard lock(queue.mutex);
        queue.open = false;
        queue.wake = nullptr;
        // Forgetting the live windows makes posts to them fail even if a new session opens.
        queue.live.clear();
        for (const MSG& message : queue.messages)
            removed.emplace_back(message, DiscarderFor(queue, message.message));
        queue.messages.clear();
    }
    HandOver(removed);
}

void AddLiveWindow(HWND window)
{
    Queue& queue = TheQueue();
    std::lock_guard lock(queue.mutex);
    queue.live.insert(HandleValue(window));
}

void RemoveLiveWindow(HWND window)
{
    {
        Queue& queue = TheQueue();
        std::lock_guard lock(queue.mutex);
        queue.live.erase(HandleValue(window));
    }
    // Runs after the lock is released, since DiscardPosted takes the same lock.
    DiscardPosted([window](const MSG& message) { return message.hwnd == window; });
}

bool Post(const MSG& message)
{
    Queue& queue = TheQueue();
    std::lock_guard lock(queue.mutex);
    // A message with no window (a thread message) only needs the queue to be open.
    if (!queue.open || (message.hwnd && !queue.live.count(HandleValue(message.hwnd))))
        return false;
    queue.messages.push_back(message);
    if (queue.wake)
        queue.wake();
    return true;
}

std::optional<MSG> TakePosted(const std::function<bool(const MSG&)>& accepts, bool remove)
{
    Queue& queue = TheQueue();
    std::lock_guard lock(queue.mutex);
    // Scans in posting order, so the oldest accepted message wins.
    for (auto it = queue.messages.begin(); it != queue.messages.end(); ++it) {
        if (!accepts(*it))
            continue;
        const MSG message = *it;
        if (remove)
            queue.messages.erase(it);
        return message;
    }
    return std::nullopt;
}

void DiscardPosted(const std::function<bool(const MSG&)>& picks)
{
    Queue& queue = TheQueue();
    std::vector<std::pair<MSG, std::shared_ptr<DiscardedMessageHandler>>> removed;
    {
        std::lock_guard lock(queue.mutex);
        for (auto it = queue.messages.begin(); it != queue.messages.end();) {
            if (picks(*it)) {
                removed.emplace_back(*it, DiscarderFor(queue, it->message));
                // erase answers the next element, keeping the walk valid.
                it = queue.messages.erase(it);
            } else {
                ++it;
            }
        }
    }
    HandOver(removed);
}

// For a message already out of the queue: only its handler runs, if one is set.
void Discard(const MSG& message)
{
    std::shared_ptr<DiscardedMessageHandler> handler;
    {
        Queue& queue = TheQueue();
        std::lock_guard lock(queue.mutex);
        handler = DiscarderFor(queue, message.message);
    }
    if (handler)
        (*handler)(message);
}

} // namespace zor::platform::ui::internal

namespace zor::platform::ui {

void SetDiscardedMessageHandler(UINT message, DiscardedMessageHandler handler)
{
    auto& queue = internal::TheQueue();
    std::lock_guard lock(queue.mutex);
    // An empty handler clears the registration for that message id.
    if (handler)
        queue.discarders[message] = std::make_shared<DiscardedMessageHandler>(std::move(handler));
    else
        queue.discarders.erase(message);
}

} // namespace zor::platform::ui
