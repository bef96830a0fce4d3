// XZorLabMinNd1dConstrain: the boundary search along the line P + x D of an
// N-dimensional problem, used to pull an infeasible point P back onto the
// constraints.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/Blocks/BlockReal.h"
#include "numerics/Minimization/Min1d/Min1dConstrain.h"
#include "numerics/Minimization/MinNd/MinNdInterfaces.h"

#include <cstdint>

class XZorLabMinNd1dConstrain final : public XZorLabMin1dConstrain {
public:
    // The search's eps in units of the offset along D.
    static constexpr double kEps = 1e-7;
    // The first offset tried on the side of -D, doubled up to kLastOffset.
    static constexpr double kFirstOffset = 0.001;
    static constexpr double kLastOffset = 1e5;

    // P and D must hold the objective's n values; null ones are traced.
    XZorLabMinNd1dConstrain(IZorLabMinNdFunction* objective, IZorBlockReal* p, IZorBlockReal* d,
                            double eps = kEps);

    // One constraint: the largest of the objective's at P + x D, 0 when it has none.
    double ConstraintValue(uint64_t i, double x) override;
    uint64_t ConstraintCount(double x) override;

    // The feasible point on the line nearest P on the side of -D, as a new
    // vector; false (out untouched) when no P - s D with s = 0.001 * 2^k up
    // to 1e5 is feasible.
    bool FindFeasiblePoint(CZorPtr<IZorBlockReal>& out);
    // The offset x of the point found.
    double FeasibleOffset() const noexcept { return offset_; }

private:
    CZorPtr<IZorLabMinNdFunction> objective_;
    CZorPtr<IZorBlockReal> p_;
    CZorPtr<IZorBlockReal> d_;
    // P + x D, rewritten by every constraint probe.
    CZorPtr<CZorBlockReal> probe_;
    uint64_t n_ = 0;
    double offset_ = 0.0;
};
