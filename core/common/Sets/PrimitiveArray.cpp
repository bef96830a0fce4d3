/*
 * Sizes the primitive array's buffers and stops the process when memory runs out.
 */
#include "core/common/Sets/PrimitiveArray.h"

#include <cstdio>

namespace {

uint64_t RoundUpTo64(uint64_t n) noexcept
{
    // Adding 63 would overflow, so the process stops.
    if (n > UINT64_MAX - 63)
        ZorAllocationFailed(UINT64_MAX);
    return (n + 63) & ~uint64_t{63};
}

} // namespace

uint64_t ZorPrimitiveCapacityFor(uint64_t n, uint64_t capacity) noexcept
{
    if (n == 0)
        return 0;
    if (n <= 32)
        return 32;
    if (n <= 128)
        return 128;
    if (n <= 512)
        return 512;
    // Example: capacity 1024 and n=1025 give RoundUpTo64(2048); n=600 keeps 1024, since 600 is at
    // least half.
    if (n > capacity) {
        const uint64_t doubled = capacity > UINT64_MAX / 2 ? UINT64_MAX : 2 * capacity;
        return RoundUpTo64(n > doubled ? n : doubled);
    }
    if (n >= capacity / 2)
        return RoundUpTo64(capacity);
    return RoundUpTo64(n);
}

void ZorAllocationFailed(uint64_t bytes) noexcept
{
    // Tracing may itself need memory; standard error does not.
    std::fprintf(stderr, "*** allocation of %llu bytes failed ***\n", static_cast<unsigned long long>(bytes));
    std::abort();
}
