// Solves A x = b by Gaussian elimination with partial pivoting, without
// exchanging rows: each column's pivot row is chosen among the rows not yet
// used, and back substitution follows the recorded pivot rows. It reports
// the same pivot ratio as inversion; the caller strengthens A's diagonal and
// solves again until that ratio passes a threshold of its own.
#pragma once

#include "core/common/Object/Ptr.h"
#include "numerics/Algebra/LinearAlgebra/MatrixInterfaces.h"

// Held by the caller, who sets A and b (x optionally) and releases the references.
struct ZorLabMatrixDiagParams {
    // Input, n x n, only read.
    CZorPtr<IZorLabMatrix> A;
    // Input, n x 1, the right-hand side, only read.
    CZorPtr<IZorLabMatrix> b;
    // Output, n x 1: a matrix given here is filled, else a new one is stored.
    CZorPtr<IZorLabMatrix> x;
    // Output: smallest |pivot| / mean |element of A|.
    double pivotRatio = 0.0;
    // Output: product of the pivots, taken during back substitution.
    double pivotProduct = 0.0;
};

struct XZorLabMatrixDiag {
    // False, with the record's outputs untouched, for a null or non-square A,
    // a null b or one that is not n x 1 (traced), and for a zero pivot (A
    // singular). A 0 x 0 system succeeds with ratio 0 and product 1.
    static bool Diagonalize(ZorLabMatrixDiagParams& params);
};
