// Index arithmetic of the discrete search that never leaves the signed 64-bit
// range: conversions from doubles that may be out of range or not a number,
// and sums that saturate.
#pragma once

#include <cstdint>
#include <limits>

struct XZorLabMinDiscreteIndex {
    // v truncated toward zero, when the result is a signed 64-bit value;
    // false for NaN and anything at or beyond 2^63 in magnitude (except -2^63).
    static bool Truncate(double v, int64_t& out) noexcept
    {
        constexpr double kLimit = 9223372036854775808.0;  // 2^63
        if (!(v >= -kLimit && v < kLimit))
            return false;
        out = static_cast<int64_t>(v);
        return true;
    }

    // v truncated and clamped to [lo, hi]; NaN gives lo.
    static int64_t TruncateInto(double v, int64_t lo, int64_t hi) noexcept
    {
        int64_t t = 0;
        if (!Truncate(v, t))
            t = v > 0.0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
        return t < lo ? lo : (t > hi ? hi : t);
    }

    static int64_t SaturatingAdd(int64_t a, int64_t b) noexcept
    {
        int64_t sum = 0;
        if (!__builtin_add_overflow(a, b, &sum))
            return sum;
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    }

    // hi - lo + 1 as the grid counts it: unsigned, wrapping.
    static uint64_t Size(int64_t lo, int64_t hi) noexcept
    {
        return static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo) + 1;
    }
};
