// The spectrum of a series: a table function, taken as piecewise linear,
// integrated exactly against cosines and sines of period b - a.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "numerics/Geometry/GraphicalFunction/TableFunctionInterfaces.h"

#include <cstdint>

// Held by the caller: inputs first, outputs after.
struct ZorLabSpectrParams {
    CZorPtr<IZorLabTableFunction> table;
    // The origin of the phases.
    double a = 0.0;
    // The period is b - a.
    double b = 0.0;
    // The number of coefficients wanted.
    uint64_t m = 0;
    // -(integral of y) / sqrt(L / 2); left unchanged when m is 0.
    double constantTerm = 0.0;
    // m values, cosine and sine of frequency 1, then of 2, ..., each
    // -(integral of y times it) / sqrt(L / 2); an odd m ends on a cosine.
    // Replaced on every call.
    CZorPtr<IZorBlockReal> coefficients;
};

struct XZorLabSpectr {
    // Integrates over the table's own x range; a and b only set the phases
    // and the period. A segment whose points share x adds nothing to the
    // cosine and sine sums; m = 0 is traced and gives an empty block; a
    // period that is not positive is traced and the formulas run on.
    static void Compute(ZorLabSpectrParams& params);
};
