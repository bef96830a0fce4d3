// The trapezoid projection of a formula function on a numeric orthonormal
// basis: the coordinates sqrt(2/(b - a)) * integral of f(x) phi_j(x) dx over
// the basis interval [a, b].
#pragma once

#include <cstdint>

class ZorAcEvaluationContext;
struct IZorAcrValue;
struct IZorBlockRealM;
struct IZorLabOnBasis;

struct XQmcxOnBasisImage {
    // Fills every entry of block: zeros first, then, when all goes well, the
    // first block-count coordinates of function, sampled through variable at
    // max(points, count + 1) equally spaced points from a to b. Failures are
    // left in context with the block all zeros: the function's own, or
    // "Orthonormals.Image" 0x4003 for a variable that is no real proxy or a
    // basis with fewer functions than the block has entries. The variable
    // keeps the last sample point. Allocates nothing up to 16 coordinates.
    static void Compute(IZorLabOnBasis* basis, uint64_t points, IZorAcrValue* function, IZorAcrValue* variable,
                        IZorBlockRealM* block, ZorAcEvaluationContext& context);
};
