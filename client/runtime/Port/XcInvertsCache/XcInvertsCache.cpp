/*
 * Computes mean-variance weights for a symbol set from one fixed correlation matrix. Solve picks
 * the symbols whose expected value has a rate and asks GetInverse for the inverse of their
 * correlation block, then scales it by the volatilities and rates. GetInverse keys its map by the
 * ordered positions. On a miss it files a zero n × n matrix and lets Invert fill the selected rows
 * and columns, regularizing the block when the inversion is poor.
 */
#include "client/runtime/Port/XcInvertsCache/XcInvertsCache.h"

#include "client/runtime/Port/RealtimePort/SymbolValue/SymbolExpectedValue.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/Values/Blocks/BlockInteger.h"
#include "core/common/Values/Blocks/BlockReal.h"
#include "numerics/Algebra/LinearAlgebra/Matrix.h"
#include "numerics/Algebra/LinearAlgebra/MatrixInvert.h"
#include "numerics/Algebra/LinearAlgebra/SymmetricMatrix.h"

#include <cmath>

namespace {

// The shift starts at 0.009 of the block's mean absolute entry and doubles on each of up to 21
// attempts, reaching 0.009 · 2²⁰ ≈ 9437 times that entry on the last.
constexpr int kAttempts = 21;
constexpr double kFirstEpsilon = 0.009;
constexpr double kMinQuality = 0.09;

} // namespace

// An argument that is no matrix leaves order_ at 0; a non-square matrix is traced and its row
// count is used.
CQmrtXcInvertsCache::CQmrtXcInvertsCache(IZorBase* matrix) : matrix_(CZorPtr<IZorLabMatrix>::Query(matrix))
{
    if (matrix_) {
        uint64_t rows = 0;
        uint64_t cols = 0;
        matrix_->GetSize(&rows, &cols);
        if (rows != cols)
            ZOR_TRACE();
        order_ = rows;
    } else {
        ZOR_TRACE();
    }
    XZorObjectMapV::Builder b;
    XZorObjectMapV::New(b);
    XZorObjectMapV::Freeze(b, inverses_);
}

void CQmrtXcInvertsCache::Solve(CZorPtr<IZorBlockReal>& out, IZorArray* set)
{
    const uint64_t n = order_;
    if (!set || set->GetCount() != n)
        ZOR_TRACE();

    std::vector<CZorPtr<IQmrtSymbolExpectedValue>> values(n);
    std::vector<uint64_t> selection;
    for (uint64_t j = 0; j < n; ++j) {
        values[j] = ZorArrayGetAs<IQmrtSymbolExpectedValue>(set, j);
        // Null entries and entries without a rate stay out of the selection; with order 3 and
        // rates only at 0 and 2, the selection is {0, 2}.
        if (values[j] && values[j]->HasRate())
            selection.push_back(j);
    }
    const CZorPtr<IZorLabMatrix> inverse = GetInverse(selection);

    auto weights = CZorBlockReal::New(n);
    for (uint64_t j = 0; j < n; ++j) {
        if (!values[j])
            continue;
        double w = 0.0;
        const double sj = values[j]->GetVolatility();
        for (uint64_t l : selection)
            w += inverse->Get(j, l) / sj / values[l]->GetVolatility() * values[l]->GetRate();
        weights->Set(j, w);
    }
    out = weights;
}

CZorPtr<IZorLabMatrix> CQmrtXcInvertsCache::GetInverse(const std::vector<uint64_t>& selection)
{
    auto key = CZorBlockInteger::New(selection.size());
    for (size_t i = 0; i < selection.size(); ++i)
        key->Set(i, static_cast<int64_t>(selection[i]));

    CZorPtr<IZorBase> found;
    inverses_->Get(found, key->AsBase(), nullptr);
    if (auto cached = CZorPtr<IZorLabMatrix>::Query(found))
        return cached;

    // Filed before it is filled, so a selection is never inverted twice.
    const CZorPtr<IZorLabMatrix> result(ZorNew<CZorLabSymmetricMatrix>(order_));
    inverses_->Set(key->AsBase(), result.Get());
    ++inversions_;
    // An empty selection is counted as an inversion but stays all zero.
    if (!selection.empty())
        Invert(selection, result.Get());
    return result;
}

void CQmrtXcInvertsCache::Invert(const std::vector<uint64_t>& p, IZorLabMatrix* result)
{
    const uint64_t k = p.size();
    const CZorPtr<IZorLabMatrix> block(ZorNew<CZorLabMatrix>(k, k));
    double a = 0.0;
    for (uint64_t i = 0; i < k; ++i) {
        for (uint64_t j = 0; j < k; ++j) {
            const double m = matrix_->Get(p[i], p[j]);
            block->Set(i, j, m);
            a += std::fabs(m);
        }
    }
    // A correlation block with a unit diagonal has a mean absolute entry of at most 1, so a mean
    // above 1.01 is traced.
    a /= static_cast<double>(k * k);
    if (a == 0.0) {
        ZOR_TRACE();
        return;
    }
    if (a >= 1.01)
        ZOR_TRACE();

    double epsilon = kFirstEpsilon;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        ZorLabMatrixInvertParams params;
        params.matrix = block;
        // The inverse is accepted only above the pivot ratio 0.09, and it is stored symmetrized as
        // the mean of (i, j) and (j, i).
        if (XZorLabMatrixInvert::Invert(params) && params.pivotRatio > kMinQuality) {
            for (uint64_t i = 0; i < k; ++i)
                for (uint64_t j = i; j < k; ++j)
                    result->Set(p[i], p[j], (params.inverse->Get(i, j) + params.inverse->Get(j, i)) / 2.0);
            return;
        }
        // Pull each correlation too close to 1 down and push its row's
        // diagonal up by the same amount, more at every attempt.
        const double e = epsilon * a;
        // Each attempt rebuilds the block from matrix_, so the shifts do not pile up. With a = 0.5
        // and e = 0.0045, correlations above 1 − 1.8 · 0.0045 = 0.9919 are lowered, so 0.995
        // becomes 0.9905 and its row's diagonal becomes 1.0045.
        for (uint64_t i = 0; i < k; ++i) {
            double d = matrix_->Get(p[i], p[i]);
            if (std::fabs(d - 1.0) >= 0.01)
                ZOR_TRACE();
            for (uint64_t j = 0; j < k; ++j) {
                if (j == i)
                    continue;
                double t = matrix_->Get(p[i], p[j]);
                if (t > 1.0 - 1.8 * e) {
                    t -= e;
                    d += e;
                }
                block->Set(i, j, t);
            }
            block->Set(i, i, d);
        }
        epsilon *= 2.0;
    }
    // After 21 failed attempts the result stays zero, so every symbol's weight is 0.
    ZOR_TRACE();
}
