// A short busy wait before a blocking one. Handing work to a thread that
// sleeps costs a wake-up through the system on each side, which is most of
// a small call's round trip; a thread that expects the answer within a few
// microseconds looks for it first and only then goes to sleep.
#pragma once

#include <chrono>
#include <cstdint>
#include <thread>

namespace zor_spin_detail {

inline void Relax() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Polls ready() until it holds or about `microseconds` have passed, calling
// pause() between polls; answers ready() as last seen. The clock is read
// only every few polls.
template <int PollsPerClockRead, class Ready, class Pause>
bool SpinUntil(Ready& ready, int64_t microseconds, Pause pause)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds);
    for (;;) {
        for (int i = 0; i < PollsPerClockRead; ++i) {
            if (ready())
                return true;
            pause();
        }
        if (std::chrono::steady_clock::now() >= end)
            return ready();
    }
}

} // namespace zor_spin_detail

// Spins on the processor: for a thread that others may be waiting on.
template <class Ready>
bool ZorSpinUntil(Ready ready, int64_t microseconds)
{
    constexpr int kPollsPerClockRead = 64;
    return zor_spin_detail::SpinUntil<kPollsPerClockRead>(ready, microseconds, zor_spin_detail::Relax);
}

// Offers the processor to any other runnable thread between polls, so that
// a long look costs nobody else their turn: for an idle thread that expects
// work soon but matters less than whoever else wants to run.
template <class Ready>
bool ZorSpinYieldingUntil(Ready ready, int64_t microseconds)
{
    // A yield is a system call, far slower than a pause: the clock is cheap
    // beside it.
    constexpr int kPollsPerClockRead = 4;
    return zor_spin_detail::SpinUntil<kPollsPerClockRead>(ready, microseconds, [] { std::this_thread::yield(); });
}
