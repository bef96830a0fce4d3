/*
 * Evaluates H_n(x) by fixed polynomials nested in x^2, with one factor of x for odd n; any order
 * above 5 is traced and gives 0.
 */
#include "numerics/Algebra/Functions/Hermite.h"

#include "core/common/Object/Tracer.h"

#include <cstdint>

double ZorLabHermite(uint64_t n, double x) noexcept
{
    const double x2 = x * x;
    switch (n) {
    case 0: return 1.0;
    case 1: return 2.0 * x;
    case 2: return 4.0 * x2 - 2.0;
    case 3: return (8.0 * x2 - 12.0) * x;
    case 4: return (16.0 * x2 - 48.0) * x2 + 12.0;
    case 5: return ((32.0 * x2 - 160.0) * x2 + 120.0) * x;
    default: ZOR_TRACE(); return 0.0;
    }
}
