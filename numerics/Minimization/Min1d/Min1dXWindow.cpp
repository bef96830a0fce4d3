#include "numerics/Minimization/Min1d/Min1dXWindow.h"

#include "core/common/Object/Tracer.h"

#include <cmath>
#include <cstdint>

namespace {

// Additions without any change of the bracket after which it counts as done.
constexpr uint64_t kNoProgressLimit = 5;
// Below this |o| the cubic's minimum comes from a series that stays exact
// where the quadratic formula would cancel.
constexpr double kSeriesBelow = 1e-4;
// A limited expansion that got no farther than this share of eps from the
// best point contracts instead.
constexpr double kStuckShare = 0.2;

} // namespace

XZorLabMin1dXWindow::XZorLabMin1dXWindow(IZorLabMin1dFunction* function, double eps)
    : constrain_(function, eps), eps_(eps)
{
    if (function)
        function->GetStart(x0_, step0_, f0_, fs_);
    else
        ZOR_TRACE();
}

void XZorLabMin1dXWindow::PushLeft(double x, double f) noexcept
{
    xL_[2] = xL_[1];
    fL_[2] = fL_[1];
    xL_[1] = xL_[0];
    fL_[1] = fL_[0];
    xL_[0] = x;
    fL_[0] = f;
    if (nL_ < 3)
        ++nL_;
}

void XZorLabMin1dXWindow::PushRight(double x, double f) noexcept
{
    xR_[2] = xR_[1];
    fR_[2] = fR_[1];
    xR_[1] = xR_[0];
    fR_[1] = fR_[0];
    xR_[0] = x;
    fR_[0] = f;
    if (nR_ < 3)
        ++nR_;
}

void XZorLabMin1dXWindow::Add(double x, double f)
{
    ++noProgress_;
    if (nL_ == 0) {
        PushLeft(x, f);
        noProgress_ = 0;
    } else if (f < fL_[0]) {
        if (x > xL_[0]) {
            PushLeft(x, f);
            noProgress_ = 0;
        } else if (x < xL_[0]) {
            // The old best becomes the nearest point on the right; L1 and L2
            // still lie left of the new best.
            PushRight(xL_[0], fL_[0]);
            xL_[0] = x;
            fL_[0] = f;
            noProgress_ = 0;
        } else {
            ZOR_TRACE();
            fL_[0] = f;
        }
    } else if (x > xL_[0]) {
        if (nR_ == 0 || x < xR_[0]) {
            PushRight(x, f);
            noProgress_ = 0;
        } else if (x > xR_[0]) {
            // Proposals stay inside the bracket, so this is unexpected.
            ZOR_TRACE();
            if (nR_ == 1) {
                xR_[1] = x;
                fR_[1] = f;
                nR_ = 2;
            } else if (x < xR_[1]) {
                xR_[1] = x;
                fR_[1] = f;
            }
        }
    } else if (x < xL_[0]) {
        if (nL_ == 1) {
            xL_[1] = x;
            fL_[1] = f;
            nL_ = 2;
            noProgress_ = 0;
        } else if (x > xL_[1]) {
            xL_[1] = x;
            fL_[1] = f;
            noProgress_ = 0;
        }
    }
    CheckInvariants();
}

void XZorLabMin1dXWindow::CheckInvariants()
{
    bool ok = true;
    for (uint64_t k = 1; k < nL_; ++k)
        ok = ok && xL_[k] <= xL_[k - 1];
    for (uint64_t k = 1; k < nR_; ++k)
        ok = ok && xR_[k] >= xR_[k - 1];
    if (nL_ > 0 && nR_ > 0)
        ok = ok && xR_[0] >= xL_[0];
    if (!ok)
        ZOR_TRACE();
}

bool XZorLabMin1dXWindow::IsDone()
{
    if (nL_ < 2)
        return rightContracted_ && nR_ >= 1 && std::fabs(xR_[0] - xL_[0]) <= eps_;
    if (nR_ == 0)
        return leftContracted_ && std::fabs(xL_[0] - xL_[1]) <= eps_;
    if (std::fabs(xR_[0] - xL_[1]) <= eps_)
        return true;
    if (noProgress_ > kNoProgressLimit) {
        ZOR_TRACE();
        return true;
    }
    return false;
}

bool XZorLabMin1dXWindow::Accept(double x)
{
    if (!(xL_[1] < x && x < xR_[0]))
        return false;
    if (constrain_.ConstraintMax(x) > 0.0)
        return false;
    ++interpolations_;
    return true;
}

bool XZorLabMin1dXWindow::CubicMinimum(double a, double b, double c, double g0, double g2, double g3, double& t)
{
    const double e = b - c;
    const double p = g3 * b - g2 * c;
    const double q = b * b * g3 - c * c * g2;
    const double r = b * b * b * g3 - c * c * c * g2;
    // G, H and B are the cubic's linear, quadratic and cubic coefficients
    // times one common factor; s makes that factor positive.
    const double s = (a - c) * (a - b) * e * a * b * c >= 0.0 ? 1.0 : -1.0;
    const double g = (e * b * b * c * c * g0 + q * a * a * a - r * a * a) / s;
    const double h = -((b + c) * e * b * c * g0 + p * a * a * a - r * a) / s;
    const double cubic = (e * b * c * g0 + p * a * a - q * a) / s;
    if (h != 0.0) {
        const double o = -3.0 * g * cubic / (h * h);
        if (std::fabs(o) < kSeriesBelow) {
            t = -(0.5 - 0.125 * o + 0.0625 * o * o) * g / h;
            return true;
        }
        const double disc = h * h - 3.0 * g * cubic;
        if (!(disc > 0.0))
            return false;
        t = (std::sqrt(disc) - h) / (3.0 * cubic);
        return true;
    }
    const double product = -3.0 * g * cubic;
    if (cubic == 0.0 || !(product > 0.0))
        return false;
    t = std::sqrt(product) / (3.0 * cubic);
    return true;
}

bool XZorLabMin1dXWindow::CubicStep(double& x)
{
    if (nL_ < 2 || nR_ < 1 || nL_ + nR_ < 4)
        return false;
    // The fourth point: R1 when the left holds only two points, or when the
    // left spans more than the gap to R0 and that gap is wider than eps;
    // else L2.
    double x4 = xL_[2];
    double f4 = fL_[2];
    const double right = xR_[0] - xL_[0];
    if (nL_ == 2 || (nR_ >= 2 && xL_[0] - xL_[2] > right && right > eps_)) {
        x4 = xR_[1];
        f4 = fR_[1];
    }
    double t = 0.0;
    if (!CubicMinimum(xL_[1] - xL_[0], xR_[0] - xL_[0], x4 - xL_[0], fL_[1] - fL_[0], fR_[0] - fL_[0], f4 - fL_[0],
                      t))
        return false;
    x = xL_[0] + t;
    return Accept(x);
}

bool XZorLabMin1dXWindow::ParabolicStep(double& x)
{
    if (nL_ < 2 || nR_ < 1)
        return false;
    const double dL = xL_[1] - xL_[0];
    const double dR = xR_[0] - xL_[0];
    const double gL = fL_[1] - fL_[0];
    const double gR = fR_[0] - fL_[0];
    const double w = 2.0 * (gR * dL - gL * dR);
    // Only a parabola that opens upward has a minimum.
    if (!((dR - dL) * dR * dL * w > 0.0))
        return false;
    x = xL_[0] - (gL * dR * dR - gR * dL * dL) / w;
    return Accept(x);
}

bool XZorLabMin1dXWindow::Expand(double& x)
{
    interpolations_ = 0;
    if (nL_ == 0)
        return constrain_.Search(x0_, x0_ + 0.25 * step0_, x);

    if (nR_ >= 1 && nL_ == 1) {
        // The best point is the leftmost: look further left.
        const double width = xR_[0] - xL_[0];
        const double c = kExpansion * width;
        if (kExpansion < 1.0 || c <= 0.0)
            ZOR_TRACE();
        double result = 0.0;
        if (!constrain_.Search(xL_[0], xL_[0] - c, result)) {
            x = xL_[0] - c;
            return false;
        }
        if (std::fabs(result - xL_[0]) > kStuckShare * eps_) {
            x = result;
            return true;
        }
        // A constraint holds the best point: close in from the right.
        rightContracted_ = true;
        return constrain_.Search(xL_[0], result + width / kContraction, x);
    }

    if (nR_ >= 1) {
        if (xL_[0] - xL_[1] > xR_[0] - xL_[0])
            return constrain_.Search(xL_[1], (xL_[1] + xL_[0]) / 2.0, x);
        return constrain_.Search(xL_[0], (xL_[0] + xR_[0]) / 2.0, x);
    }

    if (nL_ == 1) {
        // The first evaluated proposal always lands on one side or the
        // other, so only a broken bracket gets here.
        ZOR_TRACE();
        return constrain_.Search(xL_[0], xL_[0] + step0_, x);
    }

    // The best point is the rightmost: look further right.
    const double width = xL_[0] - xL_[1];
    const double c = kExpansion * width;
    if (c <= 0.0)
        ZOR_TRACE();
    double result = 0.0;
    if (!constrain_.Search(xL_[0], xL_[0] + c, result)) {
        x = xL_[0] + c;
        return false;
    }
    if (std::fabs(result - xL_[0]) > kStuckShare * eps_) {
        x = result;
        return true;
    }
    leftContracted_ = true;
    return constrain_.Search(xL_[1], result - width / kContraction, x);
}
