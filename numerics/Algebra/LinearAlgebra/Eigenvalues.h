// Eigenvalues and eigenvectors of a real symmetric matrix by Jacobi rotations,
// each rotating away the largest off-diagonal element. The matrices are small
// (one row per optimized variable), so every pass rescans the whole triangle.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "numerics/Algebra/LinearAlgebra/MatrixInterfaces.h"

// Held by its user, who sets matrix, calls Compute and releases the references.
struct XZorLabEigenvalues {
    // Input, n x n symmetric; only read.
    CZorPtr<IZorLabMatrix> matrix;
    // n values in diagonal order, not sorted; null until computed.
    CZorPtr<IZorBlockReal> eigenvalues;
    // n IZorBlockReal of n values, each of Euclidean length 1; eigenvector i
    // belongs to eigenvalue i. Null until computed.
    CZorPtr<IZorArray> eigenvectors;

    // True when the rotations converged (always for n <= 1), false when the
    // rotation limit of 8 n(n-1)/2 was reached; the results are stored in
    // both cases. A non-square matrix is traced and taken as rows x rows; a
    // null matrix is traced and answers false with the results untouched.
    bool Compute();

    // The vector's coordinates in the eigenbasis: value i is the dot product
    // of eigenvector i with the vector. Traced: a call before Compute (out
    // becomes null), a null vector (taken as zeros) and a vector of another
    // length (elements beyond it read as 0).
    void ToEigenbasis(IZorBlockReal* vector, CZorPtr<IZorBlockReal>& out);
};
