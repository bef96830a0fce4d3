// Random start points for the N-dimensional minimizer: one normal deviate per
// coordinate around the objective's centre, its scale as deviation, redrawn
// until every constraint holds.
#pragma once

#include "numerics/Minimization/MinNd/MinNdInterfaces.h"

#include <cstdint>

// Points drawn before ZorLabDrawNormalPoint gives up.
inline constexpr uint64_t kZorLabNormalPointDraws = 100000;

// Replaces the record's start point with a point that satisfies every
// constraint of the record's objective (a constraint value that is not a
// number counts as satisfied). When none of kZorLabNormalPointDraws points
// does, the start point stays as it was, with a trace, and false comes back.
bool ZorLabDrawNormalPoint(ZorLabMinNdParams& params);
