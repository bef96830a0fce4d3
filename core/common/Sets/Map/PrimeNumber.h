// Bucket counts of the hash maps: 1, 37 and 521 for small maps, primes above.
#pragma once

#include <cstdint>

// The smallest odd prime not below n for n above 3; 1 for 0, n itself for 1 to 3.
uint64_t ZorPrimeNumber(uint64_t n) noexcept;

// The bucket count a map takes for a requested size n.
uint64_t ZorMapBucketCount(uint64_t n) noexcept;

// Whether a bucket count read from storage is one a map can have, judged
// without trusting it: above 521 it must fit the bytes left (each bucket
// stores at least its 8-byte entry count) before the prime test runs on it.
bool ZorMapStoredBucketCountValid(uint64_t stored, uint64_t remaining) noexcept;
