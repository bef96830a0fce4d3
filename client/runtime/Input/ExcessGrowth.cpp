/*
 * Computes the floored log of a growth and one run's per-year excess over the other runs'
 * geometric mean.
 */
#include "client/runtime/Input/ExcessGrowth.h"

#include "core/common/Object/Tracer.h"

#include <algorithm>
#include <cmath>

double QmrtFlooredLogGrowth(double growth) noexcept
{
    return std::log(std::max(growth, kQmrtGrowthFloor));
}

double QmrtYearlyExcessGrowth(double runLog, const QmrtOtherRunsGrowth& others, double years)
{
    double meanLog = 0;
    if (others.counted == 0)
        ZOR_TRACE();
    else
        meanLog = others.logSum / static_cast<double>(others.counted);
    // Example: run growth 1.21, others' mean log 0, 2 years: exp(log 1.21)^(1/2) = 1.1.
    return std::pow(std::exp(runLog - meanLog), 1.0 / years);
}
