// The bracket of the one-dimensional minimizer: up to three evaluated points
// left of and including the best one (L0, L1, L2, x decreasing) and up to
// three right of it (R0, R1, R2, x increasing). It proposes the next point by
// cubic or parabolic interpolation, or else expands by 2.7, contracts by 50
// or halves its larger side, every move checked by the boundary search.
#pragma once

#include "core/common/Object/Ptr.h"
#include "numerics/Minimization/Min1d/Min1dConstrain.h"
#include "numerics/Minimization/Min1d/Min1dInterfaces.h"

#include <cstdint>

class XZorLabMin1dXWindow {
public:
    static constexpr double kContraction = 50.0;
    static constexpr double kExpansion = 2.7;

    // Asks the function for its start once.
    XZorLabMin1dXWindow(IZorLabMin1dFunction* function, double eps);

    void Add(double x, double f);
    bool IsDone();

    // Each proposes x and answers whether it is accepted: strictly inside
    // (L1, R0) and feasible. An accepted step counts as an interpolation.
    bool CubicStep(double& x);
    bool ParabolicStep(double& x);
    // The minimum of the cubic through (0, 0), (a, g0), (b, g2), (c, g3), as
    // an offset t; false when the cubic has none.
    static bool CubicMinimum(double a, double b, double c, double g0, double g2, double g3, double& t);
    // Expansion, contraction or halving; resets the interpolation count and
    // returns the limited flag of its last boundary search.
    bool Expand(double& x);

    uint64_t InterpolationCount() const noexcept { return interpolations_; }
    XZorLabMin1dConstrain& Constrain() noexcept { return constrain_; }

    // For tests of the bracket's bookkeeping.
    uint64_t LeftCount() const noexcept { return nL_; }
    uint64_t RightCount() const noexcept { return nR_; }
    double LeftX(uint64_t k) const noexcept { return xL_[k]; }
    double RightX(uint64_t k) const noexcept { return xR_[k]; }

private:
    bool Accept(double x);
    void PushLeft(double x, double f) noexcept;
    void PushRight(double x, double f) noexcept;
    // Traces a broken ordering of the bracket.
    void CheckInvariants();

    double x0_ = 0.0;
    double step0_ = 0.0;
    double f0_ = 0.0;
    double fs_ = 0.0;
    XZorLabMin1dConstrain constrain_;
    double eps_;
    uint64_t interpolations_ = 0;
    uint64_t nL_ = 0;
    uint64_t nR_ = 0;
    double xL_[3] = {};
    double fL_[3] = {};
    double xR_[3] = {};
    double fR_[3] = {};
    // Additions in a row that changed neither side.
    uint64_t noProgress_ = 0;
    bool leftContracted_ = false;
    bool rightContracted_ = false;
};
