/*
 * Presents the line P + x D of an N-dimensional problem to the one-dimensional constraint search
 * as one constraint: the largest of the objective's constraints there. FindFeasiblePoint walks out
 * along -D with doubling offsets until a point satisfies them all, then the inherited Search
 * narrows the boundary between it and P. probe_ is scratch that every ConstraintValue call
 * overwrites.
 */
#include "numerics/Minimization/MinNd/MinNd1dConstrain.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/Blocks/BlockBuilders.h"

#include <cstdint>

// With a null argument n_ stays 0 and probe_ holds no values.
XZorLabMinNd1dConstrain::XZorLabMinNd1dConstrain(IZorLabMinNdFunction* objective, IZorBlockReal* p,
                                                 IZorBlockReal* d, double eps)
    : XZorLabMin1dConstrain(nullptr, eps), objective_(objective), p_(p), d_(d)
{
    if (!objective || !p || !d) {
        ZOR_TRACE();
    } else {
        n_ = p->GetCount();
        if (d->GetCount() != n_)
            ZOR_TRACE();
    }
    XZorBlockRealM::New(probe_, n_);
}

uint64_t XZorLabMinNd1dConstrain::ConstraintCount(double)
{
    return 1;
}

double XZorLabMinNd1dConstrain::ConstraintValue(uint64_t, double x)
{
    if (!objective_)
        return 0.0;
    const uint64_t m = objective_->ConstraintCount();
    if (m == 0)
        return 0.0;
    for (uint64_t k = 0; k < n_; ++k)
        probe_->Set(k, p_->Get(k) + x * d_->Get(k));
    double largest = 0.0;
    // The first value is taken even if negative, so the result is below 0 when every constraint
    // holds.
    for (uint64_t i = 0; i < m; ++i) {
        const double v = objective_->ConstraintValue(i, probe_.Get());
        if (i == 0 || v > largest)
            largest = v;
    }
    return largest;
}

bool XZorLabMinNd1dConstrain::FindFeasiblePoint(CZorPtr<IZorBlockReal>& out)
{
    double s = kFirstOffset;
    // s runs 0.001, 0.002, … up to 0.001 * 2^26, about 67109: 27 tries before false.
    while (ConstraintMax(-s) > 0.0) {
        s *= 2.0;
        if (s > kLastOffset)
            return false;
    }
    // -s is feasible and P is not: the boundary lies between them.
    double r = -s;
    Search(-s, 0.0, r);
    // offset_ changes only on success.
    offset_ = r;
    XZorBlockReal::Builder b;
    XZorBlockReal::New(b, n_);
    for (uint64_t k = 0; k < n_; ++k)
        b->Set(k, p_->Get(k) + r * d_->Get(k));
    XZorBlockReal::Freeze(b, out);
    return true;
}
