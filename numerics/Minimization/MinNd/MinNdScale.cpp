/*
 * Maps between real and scaled coordinates and values using the objective's scale, read once in
 * the constructor. Coordinates use u_i = x_i / s_i and x_i = u_i * s_i; values use (f - f0) / fs.
 */
#include "numerics/Minimization/MinNd/MinNdScale.h"

#include "core/common/Object/Tracer.h"

#include <cstdint>

CZorLabMinNdScale::CZorLabMinNdScale(IZorLabMinNdFunction* objective)
{
    if (!objective) {
        ZOR_TRACE();
        return;
    }
    n_ = objective->GetDimension();
    CZorPtr<IZorBlockReal> scale;
    objective->GetScale(center_, scale, f0_, fs_);
    if (fs_ == 0.0) {
        ZOR_TRACE();
        fs_ = 1.0;
    }
    const uint64_t given = scale ? scale->GetCount() : 0;
    if (given < n_)
        ZOR_TRACE();
    // Every coordinate starts at 1; for example n = 3 with scale {2, 0} gives {2, 1, 1}, with one
    // trace for the short length and one for the 0.
    s_.assign(n_, 1.0);
    for (uint64_t i = 0; i < n_ && i < given; ++i) {
        const double s = scale->Get(i);
        if (s == 0.0)
            ZOR_TRACE();
        else
            s_[i] = s;
    }
}

double CZorLabMinNdScale::S(uint64_t i)
{
    if (i >= s_.size()) {
        ZOR_TRACE();
        return 1.0;
    }
    return s_[i];
}

void CZorLabMinNdScale::ToScaled(IZorBlockReal* x, IZorBlockRealM* u)
{
    if (!x || !u) {
        ZOR_TRACE();
        return;
    }
    // With s_i = 2, x_i = 6 gives u_i = 3; FromScaled below is the exact inverse.
    for (uint64_t i = 0; i < n_; ++i)
        u->Set(i, x->Get(i) / s_[i]);
}

void CZorLabMinNdScale::FromScaled(IZorBlockReal* u, IZorBlockRealM* x)
{
    if (!u || !x) {
        ZOR_TRACE();
        return;
    }
    for (uint64_t i = 0; i < n_; ++i)
        x->Set(i, u->Get(i) * s_[i]);
}
