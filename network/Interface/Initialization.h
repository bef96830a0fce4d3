// The process-wide count of live socket interfaces: the first one starts the
// system's socket service and the last one ends it. Sockets need no such
// service on this system, so the count only tells whether it would be held.
#pragma once

#include <cstdint>

struct XZorScInitialization {
    // Called by each interface as it is made and as it goes. True for the call
    // that starts the service (the count was 0) and for the one that ends it
    // (the count returns to 0).
    static bool Start() noexcept;
    static bool Stop() noexcept;

    // Live interfaces holding a count of the start-up.
    static int64_t GetCount() noexcept;
};
