// The conditioning measure that inversion and solving both report: the
// smallest pivot magnitude met during the elimination divided by the mean
// magnitude of the input's elements (n for the n x n identity).
#pragma once

#include <cstdint>

class ZorLabPivotTracker {
public:
    void Add(double pivot) noexcept;

    // sum is the sum of |element| over the n x n input. A zero mean gives 0,
    // traced when pivots were met (only underflow gets there), and so does an
    // empty input, whose mean would be 0 / 0 and which has no pivot at all.
    double Ratio(double sum, uint64_t n, double product) const noexcept;

private:
    double smallest_ = 0.0;
    bool any_ = false;
};
