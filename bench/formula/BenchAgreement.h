// The check that runs before any timing: the four evaluators of the
// objective must give the same value and gradient, or the figures would
// compare different computations.
#pragma once

#include "bench/formula/BenchObjective.h"

#include <string>
#include <utility>
#include <vector>

namespace zor_bench {

// Raw list, optimized lists and hand-written code compute the same symbolic
// derivative and differ only by rounding.
inline constexpr double kExactTolerance = 1e-9;
// Forward differences with a √ε step lose about half the digits.
inline constexpr double kDifferenceTolerance = 1e-5;

struct Agreement {
    // The largest deviation from the hand-written values, each relative to
    // max(1, |reference|), over the points checked.
    double formula = 0;
    double muparserValue = 0;
    double muparserGradient = 0;
    // Empty when everything agrees; else what disagrees, where and by how much.
    std::string failure;
};

struct PointValues {
    Point x;
    // The formula lists by name: raw and optimized at each threshold.
    std::vector<std::pair<std::string, Values>> formula;
    Values handWritten;
    Values muparser;
};

// Adds the deviations at one point to agreement and records the first
// disagreement beyond the tolerances.
void CheckAgreement(const PointValues& values, Agreement& agreement);

}  // namespace zor_bench
