#include "numerics/Minimization/Min1d/Min1dConstrain.h"

#include "core/common/Object/Tracer.h"

#include <cmath>
#include <cstdint>

namespace {

// Below this ratio of the constant to the linear term's share the parabola
// is as good as a line, and the quadratic formula would cancel badly.
constexpr double kLinearEnough = 1e-8;
// Probes in a row taken from interpolation before a bisection is forced.
constexpr uint64_t kInterpolationsInARow = 2;
// Infeasible probes, without any strictly feasible one, before the search
// checks whether the start itself lies on the boundary.
constexpr uint64_t kProbeAfter = 4;
constexpr uint64_t kWarnAt = 100;

// The newest constraint values, newest first.
struct History {
    double x[3] = {};
    double y[3] = {};
    uint64_t count = 0;

    void Push(double px, double py) noexcept
    {
        x[2] = x[1];
        y[2] = y[1];
        x[1] = x[0];
        y[1] = y[0];
        x[0] = px;
        y[0] = py;
        if (count < 3)
            ++count;
    }
};

} // namespace

uint64_t XZorLabPolyParabolic::Roots(std::span<const double> x, std::span<const double> y, double (&zeros)[2])
{
    if (x.size() != y.size() || x.size() < 2 || x.size() > 3) {
        ZOR_TRACE();
        return 0;
    }
    if (x.size() == 2) {
        if (y[1] == y[0])
            return 0;
        zeros[0] = x[0] - (x[1] - x[0]) * y[0] / (y[1] - y[0]);
        return 1;
    }
    // The parabola in t = x - x1 through the three points, multiplied by
    // A D (A - D) so that no division is needed to set it up.
    const double a = x[2] - x[1];
    const double d = x[0] - x[1];
    const double o = (y[2] - y[1]) * d - (y[0] - y[1]) * a;
    const double l = (y[1] - y[2]) * d * d + (y[0] - y[1]) * a * a;
    const double m = a * d * y[1] * (a - d);
    if (l != 0.0 && std::fabs(m * o / (l * l)) < kLinearEnough) {
        zeros[0] = x[1] - m / l;
        return 1;
    }
    if (o == 0.0) {
        if (l == 0.0)
            return 0;
        ZOR_TRACE();
        zeros[0] = x[1] - m / l;
        return 1;
    }
    const double disc = l * l - 4.0 * o * m;
    if (disc < 0.0)
        return 0;
    const double root = std::sqrt(disc);
    zeros[0] = x[1] + (root - l) / (2.0 * o);
    zeros[1] = x[1] + (-root - l) / (2.0 * o);
    return 2;
}

XZorLabMin1dConstrain::XZorLabMin1dConstrain(IZorLabMin1dFunction* function, double eps) noexcept
    : function_(function), eps_(eps), margin_(eps * 0.03125)
{
}

double XZorLabMin1dConstrain::ConstraintValue(uint64_t i, double x)
{
    return function_ ? function_->ConstraintValue(i, x) : 0.0;
}

uint64_t XZorLabMin1dConstrain::ConstraintCount(double x)
{
    return function_ ? function_->ConstraintCount(x) : 0;
}

double XZorLabMin1dConstrain::ConstraintMax(double x)
{
    double m = -1.0;
    const uint64_t count = ConstraintCount(x);
    for (uint64_t i = 0; i < count; ++i) {
        const double v = ConstraintValue(i, x);
        if (i == 0 || v > m)
            m = v;
        if (m > 0.0)
            break;
    }
    return m;
}

bool XZorLabMin1dConstrain::Search(double a, double b, double& point)
{
    double result = a;
    double lastFeasible = a;
    forward_ = b > a;
    double lo = forward_ ? a : b;
    double hi = forward_ ? b : a;
    iterations_ = 0;
    uint64_t interpolationsInARow = 0;
    History history;
    bool probeArmed = true;
    bool strictlyFeasibleSeen = false;

    for (;;) {
        const double v = ConstraintMax(b);
        if (v <= 0.0) {
            if (v != 0.0)
                strictlyFeasibleSeen = true;
            result = b;
            lastFeasible = b;
            point = b;
            if (iterations_ == 0)
                return false;
            // On the boundary itself: nothing beyond it can be feasible.
            if (v == 0.0)
                return true;
            if (std::fabs(hi - lo) <= eps_) {
                if (b < lo || b > hi)
                    ZOR_TRACE();
                return true;
            }
            if (iterations_ > kIterationLimit) {
                ZOR_TRACE();
                return true;
            }
        } else {
            // The start may sit on the boundary with the constraint rising
            // away from it; then no probe will ever be strictly feasible, and
            // one step of eps/16 tells.
            if (probeArmed && iterations_ >= kProbeAfter && !strictlyFeasibleSeen) {
                probeArmed = false;
                const double nudge = eps_ * 0.0625;
                if (ConstraintMax(lastFeasible + (forward_ ? nudge : -nudge)) >= 0.0) {
                    point = lastFeasible;
                    return true;
                }
            }
            if (iterations_ == kWarnAt)
                ZOR_TRACE();
            if (iterations_ > kIterationLimit) {
                ZOR_TRACE();
                point = result;
                return true;
            }
        }

        // lo always stays on the start's side of the boundary when forward,
        // hi when backward.
        if ((v <= 0.0) == forward_)
            lo = b;
        else
            hi = b;
        if (std::fabs(hi - result) <= eps_ && std::fabs(lo - result) <= eps_) {
            point = result;
            return true;
        }

        history.Push(b, v);
        bool interpolated = false;
        if (interpolationsInARow < kInterpolationsInARow && history.count >= 2) {
            double zeros[2] = {};
            const uint64_t count = XZorLabPolyParabolic::Roots(std::span<const double>(history.x, history.count),
                                                                std::span<const double>(history.y, history.count),
                                                                zeros);
            for (uint64_t k = 0; k < count && !interpolated; ++k) {
                const double r = zeros[k];
                if (!(lo - margin_ < r && r < hi + margin_))
                    continue;
                // A zero on the bracket's edge would probe a known point again.
                if (r <= lo + margin_)
                    b = lo + (hi - lo) / clampDivisor_;
                else if (r >= hi - margin_)
                    b = hi - (hi - lo) / clampDivisor_;
                else
                    b = r;
                interpolated = true;
            }
        }
        if (interpolated) {
            ++interpolationsInARow;
        } else {
            b = (lo + hi) / 2.0;
            interpolationsInARow = 0;
        }
        ++iterations_;
    }
}
