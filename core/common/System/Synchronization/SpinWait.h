// A short busy wait before a blocking one. Handing work to a thread that
// sleeps costs a wake-up through the system on each side, which is most of
// a small call's round trip; a thread that expects the answer within a few
// microseconds looks for it first and only then goes to sleep.
#pragma once

#include <chrono>
#include <cstdint>

namespace zor_spin_detail {

inline void Relax() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

} // namespace zor_spin_detail

// Polls ready() until it holds or about `microseconds` have passed; answers
// ready() as last seen. The clock is read only every few polls.
template <class Ready>
bool ZorSpinUntil(Ready ready, int64_t microseconds)
{
    constexpr int kPollsPerClockRead = 64;
    const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds);
    for (;;) {
        for (int i = 0; i < kPollsPerClockRead; ++i) {
            if (ready())
                return true;
            zor_spin_detail::Relax();
        }
        if (std::chrono::steady_clock::now() >= end)
            return ready();
    }
}
