// The error function for the performance chart: a table of erf on a grid of
// 1/512 up to 3 with a third-order Taylor step between grid points, and the
// asymptotic series beyond it.
#pragma once

#include <cstdint>
#include <span>

inline constexpr uint64_t kZorLabErfTableSize = 1537;
// The grid step, 1/512; the table's last point is 3.0.
inline constexpr double kZorLabErfGridStep = 0.001953125;

// erf(k / 512) for k = 0 ... 1536, correctly rounded.
std::span<const double, kZorLabErfTableSize> ZorLabErfTable() noexcept;

// erf(x); agrees with erf to about 3e-12 inside the table and 1e-8 beyond.
double ZorLabErfFast(double x) noexcept;

// erf(x) by the first five terms of the asymptotic series of erfc, meant
// for x >= 2 (smaller x and NaN are traced and evaluated anyway); exactly 1
// where x^2 > 700.
double ZorLabErfAsymptotic(double x) noexcept;
