// QmrtYearlyRate: whether results give a yearly rate and, when they do not,
// why. The model results and the strategy results answer it from the same
// code that computes their rate, so the reason and the performance rows never
// disagree.
#pragma once

#include "core/common/Object/Interfaces.h"

#include <cstdint>

enum class QmrtYearlyRate : uint8_t {
    // A finite rate: the results give their performance rows.
    Given,
    // A strategy cycle is missing: the run did not complete.
    CycleMissing,
    // The model's solution 0 has no best point to take a rate of.
    NoBestPoint,
    // The history behind the rate spans no time (years not above 0).
    NoYears,
    // The rate overflows or is not a number.
    NotFinite,
};

struct IQmrtYearlyRateSource : IZorBase {
    ZOR_INTERFACE(IQmrtYearlyRateSource, IZorBase, 0x974e1e70fc33d598)

    // What GetPerformance makes of the results as they are now.
    virtual QmrtYearlyRate GetYearlyRate() = 0;
};
