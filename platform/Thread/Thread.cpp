/*
 * Runs a system thread that stops at a start latch before its entry. Create starts the thread
 * through Run and waits until Run has stored the thread's id and moved the phase to Held. Resume
 * or LetGoIfHeld then moves the phase to Released or LetGo. Run calls the entry only when
 * Released, stores its exit code and then sets the ended event, so Wait returns on both paths.
 * Owner and thread share one State through shared pointers, so the state lives until the later of
 * the two lets go.
 */
#include "platform/Thread/Thread.h"

#include "platform/ErrorNumbers.h"
#include "platform/Sync/Event.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <mutex>

namespace zor::platform {

// Shared by owner and thread. phase, id and exitCode are read and written only under mutex, and
// changed is notified on each phase change. Phase goes Starting, then Held, then Released or
// LetGo; no code moves it back.
struct Thread::State {
    enum class Phase : std::uint8_t { Starting, Held, Released, LetGo };

    explicit State(Entry entryIn) noexcept : entry(std::move(entryIn)) {}

    const Entry entry;
    pthread_t handle{};

    std::mutex mutex;
    std::condition_variable changed;
    Phase phase = Phase::Starting;
    ThreadId id = 0;
    std::optional<std::uint32_t> exitCode;

    Event ended{false};

    // The new thread's own reference, taken over by the thread as it starts,
    // so the state outlives a detached thread's owner.
    std::shared_ptr<State> self;
};

void* Thread::Run(void* raw)
{
    // Taking self leaves this local as the thread's reference. The raw pointer is valid here
    // because self held a reference until this move.
    const std::shared_ptr<State> state = std::move(static_cast<State*>(raw)->self);
    bool released = false;
    {
        std::unique_lock lock(state->mutex);
        state->id = CurrentThreadId();
        state->phase = State::Phase::Held;
        // Wakes Create, which waits for the phase to leave Starting.
        state->changed.notify_all();
        // Resume or LetGoIfHeld ends this wait.
        state->changed.wait(lock, [&] { return state->phase != State::Phase::Held; });
        released = state->phase == State::Phase::Released;
    }
    if (released) {
        // The entry runs without the lock, so Id, ExitCode and Resume do not block while it runs.
        const std::uint32_t code = state->entry();
        std::lock_guard lock(state->mutex);
        state->exitCode = code;
    }
    // Set even when let go without running the entry.
    state->ended.Set();
    return nullptr;
}

ThreadId CurrentThreadId() noexcept
{
    return static_cast<ThreadId>(::gettid());
}

// For example 0 or 65000 gives kThreadStackFloor (1 MiB), 8 MiB stays 8 MiB, and any value above
// 0xffffffff gives kThreadStackCap.
std::uint64_t ThreadStackBytes(std::uint64_t requested) noexcept
{
    if (requested > 0xffffffffu)
        return kThreadStackCap;
    return std::max(requested, kThreadStackFloor);
}

std::uint64_t CurrentThreadStackBytes() noexcept
{
    pthread_attr_t attr;
    // pthread_getattr_np is a glibc extension; a failure answers 0.
    if (::pthread_getattr_np(::pthread_self(), &attr) != 0)
        return 0;
    size_t size = 0;
    if (::pthread_attr_getstacksize(&attr, &size) != 0)
        size = 0;
    ::pthread_attr_destroy(&attr);
    return size;
}

Thread::~Thread()
{
    // A held thread would never end, so it is let go before the join. Join refuses on the thread
    // itself, and Detach then lets that thread free itself.
    LetGoIfHeld();
    if (!Join())
        Detach();
}

void Thread::LetGoIfHeld() noexcept
{
    if (!state_)
        return;
    std::lock_guard lock(state_->mutex);
    if (state_->phase == State::Phase::Held) {
        state_->phase = State::Phase::LetGo;
        state_->changed.notify_all();
    }
}

std::uint64_t Thread::Create(std::uint64_t stackBytes, Entry entry)
{
    // A second Create is refused, and the thread already made is kept.
    if (state_)
        return ExtendedErrorFromErrno(EBUSY);

    auto state = std::make_shared<State>(std::move(entry));
    pthread_attr_t attr;
    int error = ::pthread_attr_init(&attr);
    if (error != 0)
        return ExtendedErrorFromErrno(error);
    error = ::pthread_attr_setstacksize(&attr, static_cast<size_t>(ThreadStackBytes(stackBytes)));
    if (error == 0) {
        // Set before pthread_create so Run can take it over. It is cleared on failure, or the
        // state would keep itself alive.
        state->self = state;
        error = ::pthread_create(&state->handle, &attr, Run, state.get());
        if (error != 0)
            state->self.reset();
    }
    ::pthread_attr_destroy(&attr);
    if (error != 0)
        return ExtendedErrorFromErrno(error);

    {
        std::unique_lock lock(state->mutex);
        // Once this returns, the thread's id is stored and Id answers it.
        state->changed.wait(lock, [&] { return state->phase != State::Phase::Starting; });
    }
    // Only a started thread is stored, so IsCreated stays false after a failed Create.
    state_ = std::move(state);
    joinable_ = true;
    return 0;
}

ThreadId Thread::Id() const noexcept
{
    if (!state_)
        return 0;
    std::lock_guard lock(state_->mutex);
    return state_->id;
}

void Thread::Resume() noexcept
{
    if (!state_)
        return;
    std::lock_guard lock(state_->mutex);
    if (state_->phase == State::Phase::Held) {
        state_->phase = State::Phase::Released;
        state_->changed.notify_all();
    }
}

WaitOutcome Thread::Wait(const Deadline& deadline)
{
    if (!state_)
        return {WaitResult::Failed, ExtendedErrorFromErrno(ESRCH)};
    return state_->ended.Wait(deadline);
}

std::optional<std::uint32_t> Thread::ExitCode() const noexcept
{
    if (!state_)
        return std::nullopt;
    std::lock_guard lock(state_->mutex);
    return state_->exitCode;
}

bool Thread::IsCurrent() const noexcept
{
    return state_ && ::pthread_equal(::pthread_self(), state_->handle);
}

bool Thread::Join() noexcept
{
    // Joining the calling thread would wait for itself.
    if (!joinable_ || IsCurrent())
        return false;
    LetGoIfHeld();
    // Cleared first, so a second Join or a later Detach is refused.
    joinable_ = false;
    return ::pthread_join(state_->handle, nullptr) == 0;
}

bool Thread::Detach() noexcept
{
    if (!joinable_)
        return false;
    joinable_ = false;
    return ::pthread_detach(state_->handle) == 0;
}

} // namespace zor::platform
