// The arithmetic of the historical period: ten years, and moments moved by
// a number of seconds without overflow.
#pragma once

#include <cstdint>

// 3652.5 days (ten years of 365.25 days) in microseconds.
inline constexpr int64_t QmcxTenYears = 0x11f03c3613000;

// seconds × 1 000 000 truncated toward zero, limited to the signed 64-bit
// range; NaN counts as 0.
int64_t QmcxSecondsToMicroseconds(double seconds) noexcept;
// a + b and a − b, limited to the signed 64-bit range.
int64_t QmcxSaturatingAdd(int64_t a, int64_t b) noexcept;
int64_t QmcxSaturatingSubtract(int64_t a, int64_t b) noexcept;
