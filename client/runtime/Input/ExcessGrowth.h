// The yearly excess growth that the model results and the strategy results
// both report: one run's growth (solution 0, cycle 0) over the geometric mean
// of the other runs' growths, per year.
#pragma once

#include <cstdint>

// The other runs' growths count at least this much, so that one run that lost
// nearly everything cannot dominate the geometric mean.
inline constexpr double kQmrtGrowthFloor = 0.4;

// log(max(growth, floor)).
double QmrtFlooredLogGrowth(double growth) noexcept;

// The other runs' growths, gathered one by one.
struct QmrtOtherRunsGrowth {
    double logSum = 0;
    uint64_t counted = 0;

    void Add(double growth) noexcept
    {
        logSum += QmrtFlooredLogGrowth(growth);
        ++counted;
    }
};

// exp(runLog - the mean of the others' logarithms) ^ (1 / years); without
// other runs (traced) the mean counts as 0. Years of 0 or less give +inf, 0
// or NaN: the callers refuse those.
double QmrtYearlyExcessGrowth(double runLog, const QmrtOtherRunsGrowth& others, double years);
