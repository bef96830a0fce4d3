/*
 * Picks map bucket counts: 1, 37 or 521 for small requests, else the smallest odd prime found by
 * trial division, and vets stored counts.
 */
#include "core/common/Sets/Map/PrimeNumber.h"

#include "core/common/Object/Tracer.h"

#include <cmath>

uint64_t ZorPrimeNumber(uint64_t n) noexcept
{
    if (n <= 3)
        return n == 0 ? 1 : n;
    // Starts at an odd number: n=10 tests 11 first.
    uint64_t i = n | 1;
    for (;;) {
        // Odd divisors below floor(sqrt(i)+1.001) cover sqrt(i): for i=25 the limit is 6, so d=5
        // is tried.
        const auto limit = static_cast<uint64_t>(std::sqrt(static_cast<double>(i)) + 1.001);
        if (limit * limit <= i)
            ZOR_TRACE();
        bool composite = false;
        for (uint64_t d = 3; d < limit; d += 2) {
            if (i % d == 0) {
                composite = true;
                break;
            }
        }
        if (!composite)
            break;
        i += 2;
    }
    if (i < n)
        ZOR_TRACE();
    return i;
}

uint64_t ZorMapBucketCount(uint64_t n) noexcept
{
    if (n <= 1)
        return 1;
    if (n <= 37)
        return 37;
    if (n <= 521)
        return 521;
    return ZorPrimeNumber(n);
}

bool ZorMapStoredBucketCountValid(uint64_t stored, uint64_t remaining) noexcept
{
    if (stored == 1 || stored == 37 || stored == 521)
        return true;
    return stored > 521 && stored <= remaining / 8 && ZorPrimeNumber(stored) == stored;
}
