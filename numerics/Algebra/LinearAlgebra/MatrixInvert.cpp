/*
 * Inverts by Gauss-Jordan elimination on a working copy of the input. Every row swap, scale and
 * addition is applied to the inverse as well, which starts as the identity, so once the copy
 * reaches the identity the inverse holds the answer. The record's inverse and counters are set
 * before elimination, so a zero pivot leaves them partly transformed.
 */
#include "numerics/Algebra/LinearAlgebra/MatrixInvert.h"

#include "core/common/Object/Tracer.h"
#include "numerics/Algebra/LinearAlgebra/Matrix.h"
#include "numerics/Algebra/LinearAlgebra/PivotRatio.h"

#include <cmath>

namespace {

void SwapRows(IZorLabMatrix& m, uint64_t a, uint64_t b, uint64_t n)
{
    for (uint64_t k = 0; k < n; ++k) {
        const double t = m.Get(a, k);
        m.Set(a, k, m.Get(b, k));
        m.Set(b, k, t);
    }
}

void ScaleRow(IZorLabMatrix& m, uint64_t row, double r, uint64_t n)
{
    for (uint64_t k = 0; k < n; ++k)
        m.Set(row, k, m.Get(row, k) * r);
}

// row `to` += f * row `from`
void AddRow(IZorLabMatrix& m, uint64_t to, uint64_t from, double f, uint64_t n)
{
    for (uint64_t k = 0; k < n; ++k)
        m.Set(to, k, m.Get(from, k) * f + m.Get(to, k));
}

} // namespace

bool XZorLabMatrixInvert::Invert(ZorLabMatrixInvertParams& params)
{
    IZorLabMatrix* const input = params.matrix.Get();
    if (!input) {
        ZOR_TRACE();
        return false;
    }
    uint64_t n = 0;
    uint64_t cols = 0;
    input->GetSize(&n, &cols);
    if (cols != n) {
        ZOR_TRACE();
        return false;
    }

    params.n = n;
    const auto inverse = ZorNew<CZorLabMatrix>(n, n);
    XZorLabMatrix::SetIdentity(inverse.Get(), 1.0);
    params.inverse.Assign(static_cast<IZorLabMatrix*>(inverse.Get()));
    params.pivotRatio = 0.0;
    params.pivotProduct = 1.0;

    const auto work = ZorNew<CZorLabMatrix>(n, n);
    IZorLabMatrix& w = *work;
    IZorLabMatrix& inv = *inverse;
    double sum = 0.0;
    for (uint64_t i = 0; i < n; ++i) {
        for (uint64_t j = 0; j < n; ++j) {
            const double a = input->Get(i, j);
            w.Set(i, j, a);
            // For the identity, sum is n, the mean is 1/n and the smallest pivot is 1, which gives
            // ratio n.
            sum += std::fabs(a);
        }
    }

    ZorLabPivotTracker pivots;
    for (uint64_t i = 0; i < n; ++i) {
        // The first of equal magnitudes wins, so ties keep the existing row.
        uint64_t p = i;
        double largest = std::fabs(w.Get(i, i));
        for (uint64_t j = i + 1; j < n; ++j) {
            const double magnitude = std::fabs(w.Get(j, i));
            if (magnitude > largest) {
                largest = magnitude;
                p = j;
            }
        }
        const double pivot = w.Get(p, i);
        if (pivot == 0.0)
            return false;
        // For [[1,2],[3,4]] the pivots are 3 (row 1 swapped up) and then 2/3, so the product is 2
        // against a determinant of -2; the sign of the one exchange is lost.
        params.pivotProduct *= pivot;
        pivots.Add(pivot);

        if (p != i) {
            SwapRows(w, p, i, n);
            SwapRows(inv, p, i, n);
        }
        // Scaling after the swap makes w(i, i) equal 1, so each f below is exactly the multiple of
        // row i to remove.
        const double r = 1.0 / pivot;
        ScaleRow(w, i, r, n);
        ScaleRow(inv, i, r, n);
        for (uint64_t j = 0; j < n; ++j) {
            if (j == i)
                continue;
            // f is read before AddRow, which zeroes w(j, i). Rows above i are cleared too, not
            // only the rows below it.
            const double f = -w.Get(j, i);
            AddRow(w, j, i, f, n);
            AddRow(inv, j, i, f, n);
        }
    }

    params.pivotRatio = pivots.Ratio(sum, n, params.pivotProduct);
    return true;
}
