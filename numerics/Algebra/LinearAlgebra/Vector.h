// Vector updates on blocks of reals.
#pragma once

#include "core/common/Values/Blocks/BlockInterfaces.h"

struct XZorLabVector {
    // y[i] += x[i] * a for every i of y, from the last index down to the
    // first. A null operand is traced and changes nothing; an x of another
    // length is traced and its missing elements read as 0.
    static void AddScaled(IZorBlockRealM* y, IZorBlockReal* x, double a);
};
