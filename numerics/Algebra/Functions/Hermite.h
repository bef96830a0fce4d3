// The physicists' Hermite polynomials of low order, the derivatives of the
// Gaussian that the error function's Taylor step needs.
#pragma once

#include <cstdint>

// H_n(x) for n = 0 ... 5; any other n is traced and gives 0.
double ZorLabHermite(uint64_t n, double x) noexcept;
