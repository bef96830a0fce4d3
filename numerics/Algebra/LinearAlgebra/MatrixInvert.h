// Gauss-Jordan inversion with partial pivoting. Besides the inverse it reports
// how well conditioned the input was: callers accept an inverse only when the
// pivot ratio exceeds a threshold of their own, so the ratio's definition and
// the pivoting order are part of the routine's contract.
#pragma once

#include "core/common/Object/Ptr.h"
#include "numerics/Algebra/LinearAlgebra/MatrixInterfaces.h"

#include <cstdint>

// Held by the caller, who sets matrix and releases both references.
struct ZorLabMatrixInvertParams {
    // Input, n x n, only read.
    CZorPtr<IZorLabMatrix> matrix;
    // Output: replaced by a new n x n matrix once the input's shape is accepted.
    CZorPtr<IZorLabMatrix> inverse;
    // Output: the input's row count.
    uint64_t n = 0;
    // Output: smallest |pivot| / mean |element| of the input; n for the identity.
    double pivotRatio = 0.0;
    // Output: the pivots multiplied in the order used, that is the determinant
    // up to the sign of the row exchanges.
    double pivotProduct = 0.0;
};

struct XZorLabMatrixInvert {
    // False for a null or non-square input (traced; the record is left as it
    // was) and for a zero pivot, after which the inverse in the record is
    // partly transformed and must not be used. A 0 x 0 input is its own
    // inverse with ratio 0 and product 1.
    static bool Invert(ZorLabMatrixInvertParams& params);
};
