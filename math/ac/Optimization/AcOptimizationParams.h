// The settings of one optimization run.
#pragma once

// Every caller passes this threshold; the pass over the operands of
// variable-binding nodes uses it whatever the caller passed.
inline constexpr double kZorAcStdCostThreshold = 35.0;

struct ZorAcOptimizationParams {
    // A sub-expression is considered for a register only when its cost is
    // strictly greater.
    double CostThreshold = kZorAcStdCostThreshold;
};
