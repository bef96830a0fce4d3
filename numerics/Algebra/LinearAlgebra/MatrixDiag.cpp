/*
 * Solves A x = b on a copy of A augmented with b as column n. Each column picks the
 * largest-magnitude entry among rows not yet used as a pivot, and eliminates that column from the
 * remaining free rows only, so used rows stay put and need no swapping. Back substitution then
 * walks the columns from last to first through pivotRow. For A = [[1,2],[3,4]], column 0 takes row
 * 1 (pivot 3) and row 0 becomes [0, 2/3]; column 1 then takes row 0, giving product 2 and ratio
 * (2/3) / (10/4) ≈ 0.27.
 */
#include "numerics/Algebra/LinearAlgebra/MatrixDiag.h"

#include "core/common/Object/Tracer.h"
#include "numerics/Algebra/LinearAlgebra/Matrix.h"
#include "numerics/Algebra/LinearAlgebra/PivotRatio.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr uint64_t kFreeRow = UINT64_MAX;

bool ShapeAccepted(ZorLabMatrixDiagParams& params, uint64_t& n)
{
    if (!params.A || !params.b) {
        ZOR_TRACE();
        return false;
    }
    uint64_t cols = 0;
    params.A->GetSize(&n, &cols);
    if (cols != n) {
        ZOR_TRACE();
        return false;
    }
    uint64_t bRows = 0;
    uint64_t bCols = 0;
    params.b->GetSize(&bRows, &bCols);
    if (bRows != n || bCols != 1) {
        ZOR_TRACE();
        return false;
    }
    return true;
}

} // namespace

bool XZorLabMatrixDiag::Diagonalize(ZorLabMatrixDiagParams& params)
{
    uint64_t n = 0;
    if (!ShapeAccepted(params, n))
        return false;
    IZorLabMatrix& a = *params.A;
    IZorLabMatrix& b = *params.b;

    // pivotRow[column] is the row that served as that column's pivot;
    // usedBy[row] is the column it served, or kFreeRow.
    std::vector<uint64_t> pivotRow(n, 0);
    std::vector<uint64_t> usedBy(n, kFreeRow);

    // C = [A | b]; column n holds the right-hand side.
    const auto augmented = ZorNew<CZorLabMatrix>(n, n + 1);
    IZorLabMatrix& c = *augmented;
    double sum = 0.0;
    for (uint64_t i = 0; i < n; ++i) {
        for (uint64_t j = 0; j < n; ++j) {
            const double value = a.Get(i, j);
            c.Set(i, j, value);
            sum += std::fabs(value);
        }
        c.Set(i, n, b.Get(i, 0));
    }

    for (uint64_t i = 0; i < n; ++i) {
        uint64_t h = kFreeRow;
        double largest = 0.0;
        for (uint64_t j = 0; j < n; ++j) {
            if (usedBy[j] != kFreeRow)
                continue;
            const double magnitude = std::fabs(c.Get(j, i));
            if (h == kFreeRow || magnitude > largest) {
                h = j;
                largest = magnitude;
            }
        }
        if (h == kFreeRow) {
            // n columns cannot use up n rows before the last column.
            ZOR_TRACE();
            h = 0;
        }
        pivotRow[i] = h;
        usedBy[h] = i;

        const double pivot = c.Get(h, i);
        // All outputs are written after the elimination, so this early return leaves the record as
        // it was.
        if (pivot == 0.0)
            return false;
        for (uint64_t k = 0; k < n; ++k) {
            if (usedBy[k] != kFreeRow)
                continue;
            const double t = c.Get(k, i) / pivot;
            // Columns before i are already zero in every free row, so the update starts at column
            // i and runs through the right-hand side at column n.
            for (uint64_t u = i; u <= n; ++u)
                c.Set(k, u, c.Get(k, u) + (0.0 - t * c.Get(h, u)));
        }
    }

    if (!params.x) {
        const auto x = ZorNew<CZorLabMatrix>(n, 1);
        params.x.Assign(static_cast<IZorLabMatrix*>(x.Get()));
    }
    IZorLabMatrix& x = *params.x;
    XZorLabMatrix::SetIdentity(&x, 0.0);
    params.pivotRatio = 0.0;
    params.pivotProduct = 1.0;

    ZorLabPivotTracker pivots;
    for (uint64_t s = n; s-- > 0;) {
        const uint64_t h = pivotRow[s];
        // Row h was still free while columns 0 ... s-1 were eliminated, so it holds only columns s
        // onward, and the x values of those later columns are already set.
        double m = c.Get(h, n);
        for (uint64_t o = s + 1; o < n; ++o)
            m = m + (0.0 - c.Get(h, o) * x.Get(o, 0));
        const double u = c.Get(h, s);
        params.pivotProduct = u * params.pivotProduct;
        pivots.Add(u);
        x.Set(s, 0, m / u);
    }

    params.pivotRatio = pivots.Ratio(sum, n, params.pivotProduct);
    return true;
}
