// The boundary search of the one-dimensional minimizer: how far a move from a
// feasible point toward a target can go while every constraint holds, and the
// zeros of the line or parabola through the last constraint values that
// steer it.
#pragma once

#include "core/common/Object/Ptr.h"
#include "numerics/Minimization/Min1d/Min1dInterfaces.h"

#include <cstdint>
#include <span>

struct XZorLabPolyParabolic {
    // Zeros of the line (two points) or parabola (three points) through
    // (x[k], y[k]), newest point first; written to zeros in the order given
    // by the algorithm, their number returned (0 to 2). Fewer than two or
    // more than three points are traced and have none.
    static uint64_t Roots(std::span<const double> x, std::span<const double> y, double (&zeros)[2]);
};

class XZorLabMin1dConstrain {
public:
    static constexpr uint64_t kIterationLimit = 120;

    // The function may be null for a class that supplies the constraints itself.
    XZorLabMin1dConstrain(IZorLabMin1dFunction* function, double eps) noexcept;
    virtual ~XZorLabMin1dConstrain() = default;
    XZorLabMin1dConstrain(const XZorLabMin1dConstrain&) = delete;
    XZorLabMin1dConstrain& operator=(const XZorLabMin1dConstrain&) = delete;

    // Forward to the function; 0 constraints without one.
    virtual double ConstraintValue(uint64_t i, double x);
    virtual uint64_t ConstraintCount(double x);

    // The largest constraint value at x, stopping at the first positive one;
    // -1 when there are no constraints.
    double ConstraintMax(double x);

    // From the feasible a toward b: point receives the farthest point toward
    // b shown to be feasible; the result is the limited flag (false only when
    // b itself is feasible at the first probe).
    bool Search(double a, double b, double& point);

    double Eps() const noexcept { return eps_; }
    // Probes of the last Search.
    uint64_t Iterations() const noexcept { return iterations_; }

private:
    CZorPtr<IZorLabMin1dFunction> function_;
    double eps_;
    // Zeros this close outside the bracket still count as inside it.
    double margin_;
    // An interpolated probe on the bracket's edge moves this fraction inward.
    double clampDivisor_ = 16.0;
    uint64_t iterations_ = 0;
    bool forward_ = false;
};
