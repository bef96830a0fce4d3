// A system thread that is created held at a start latch and runs its entry
// only once its creator has resumed it, so the creator can publish the
// thread's identity before the thread's own code can look at it.
#pragma once

#include "platform/Sync/Waitable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace zor::platform {

// The kernel's id of a thread (unique among the live threads of the system).
using ThreadId = std::uint32_t;

ThreadId CurrentThreadId() noexcept;

// A stack never smaller than this: callers' requests (65000 bytes for call
// servers) are far too small for the recursion depth formula code reaches.
inline constexpr std::uint64_t kThreadStackFloor = std::uint64_t{1} << 20;
// What a request that does not fit in 32 bits gets instead.
inline constexpr std::uint64_t kThreadStackCap = std::uint64_t{256} << 20;

// The stack size a request of `requested` bytes (0: no preference) gets.
std::uint64_t ThreadStackBytes(std::uint64_t requested) noexcept;

// The size of the calling thread's stack; 0 when the system does not say.
std::uint64_t CurrentThreadStackBytes() noexcept;

// Create, Join and Detach belong to the owner; the other operations may be
// called from any thread.
class Thread final : public Waitable {
public:
    // Runs on the new thread; its result is the thread's exit code. The
    // thread keeps it (and what it holds) until the thread ends, which may be
    // after this object is gone.
    using Entry = std::function<std::uint32_t()>;

    Thread() noexcept = default;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    // A thread still held at its latch is let go without running its entry;
    // a running one is joined, unless this is that very thread (then it is
    // detached, since joining would wait for itself).
    ~Thread() override;

    // Starts the thread and waits until it has reported its id; the entry
    // does not run before Resume. Answers 0, or the extended error of the
    // refused start (a second Create is refused with EBUSY's code).
    std::uint64_t Create(std::uint64_t stackBytes, Entry entry);

    bool IsCreated() const noexcept { return state_ != nullptr; }
    // 0 before Create.
    ThreadId Id() const noexcept;
    // Opens the start latch; does nothing when already open or never created.
    void Resume() noexcept;

    // Signalled once the entry has returned (or the thread was let go
    // without running it); fails when the thread was never created.
    WaitOutcome Wait(const Deadline& deadline) override;

    // The entry's result once it has returned.
    std::optional<std::uint32_t> ExitCode() const noexcept;

    // Whether the calling thread is this thread.
    bool IsCurrent() const noexcept;

    // Waits for the thread's end and frees what the system kept for it; a
    // thread still held at its latch is let go first, as it would never end.
    // Refused (false) on the thread itself, and when already joined or
    // detached.
    bool Join() noexcept;
    // Lets the thread free itself when it ends; it still runs to its end.
    bool Detach() noexcept;

private:
    struct State;

    static void* Run(void* state);
    void LetGoIfHeld() noexcept;

    std::shared_ptr<State> state_;
    bool joinable_ = false;
};

} // namespace zor::platform
