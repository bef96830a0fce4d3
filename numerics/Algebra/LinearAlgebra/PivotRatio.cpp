/*
 * Tracks the smallest pivot magnitude and divides it by sum / n², the mean element magnitude of
 * the input.
 */
#include "numerics/Algebra/LinearAlgebra/PivotRatio.h"

#include "core/common/Object/Tracer.h"

#include <cmath>

void ZorLabPivotTracker::Add(double pivot) noexcept
{
    const double magnitude = std::fabs(pivot);
    // any_ lets the first pivot replace the initial 0.
    if (!any_ || magnitude < smallest_)
        smallest_ = magnitude;
    any_ = true;
}

double ZorLabPivotTracker::Ratio(double sum, uint64_t n, double product) const noexcept
{
    if (n == 0)
        return 0.0;
    const double nn = static_cast<double>(n);
    const double mean = sum / nn / nn;
    if (mean != 0.0)
        return smallest_ / mean;
    if (smallest_ != 0.0 || product != 0.0)
        ZOR_TRACE();
    return 0.0;
}
