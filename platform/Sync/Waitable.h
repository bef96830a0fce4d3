// Something a thread can block on until it is signalled or a deadline passes:
// the common face of mutexes, events and, later, threads.
#pragma once

#include "platform/Sync/Deadline.h"

#include <cstdint>

namespace zor::platform {

enum class WaitResult : std::uint8_t {
    Signalled,
    // A mutex acquired after its previous owner ended without unlocking it;
    // the caller owns it now, but what it guards may be half-changed.
    Abandoned,
    TimedOut,
    Failed,
};

struct WaitOutcome {
    WaitResult result = WaitResult::Signalled;
    // The extended error (see ErrorNumbers.h) when the wait failed, else 0.
    std::uint64_t error = 0;
};

class Waitable {
public:
    virtual ~Waitable() = default;

    // For a mutex, a wait that is signalled acquires it.
    virtual WaitOutcome Wait(const Deadline& deadline) = 0;
};

} // namespace zor::platform
