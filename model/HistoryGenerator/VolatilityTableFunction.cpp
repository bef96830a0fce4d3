#include "model/HistoryGenerator/VolatilityTableFunction.h"

#include "core/common/Object/Tracer.h"

#include <algorithm>
#include <cmath>

namespace {

// Per-second variance to annual: seconds per day times trading days per year.
constexpr double kAnnual = 86400 * 252.33;
// The shortest step the first, mirrored change counts, so that intraday
// neighbours do not inflate the first value.
constexpr double kShortestFirstStep = 3600;

} // namespace

CQmcxVolatilityTableFunction::CQmcxVolatilityTableFunction(IZorLabTableFunction* base, double decay)
    : base_(base), decay_(decay)
{
    if (!(decay_ > 0))
        ZOR_TRACE();
}

void CQmcxVolatilityTableFunction::GetPoint(uint64_t i, double* x, double* y)
{
    if (!y) {
        base_->GetPoint(i, x, nullptr);
        return;
    }
    if (weights_.empty()) {
        double xi = 0;
        base_->GetPoint(i, &xi, nullptr);
        if (!Build(xi)) {
            *y = kTooFewPoints;
            return;
        }
    }
    if (i >= weights_.size()) {
        // Beyond the table: the base traces the read.
        base_->GetPoint(i, x, y);
        return;
    }
    while (filled_ <= i)
        Extend(filled_);
    *y = std::max(std::sqrt(squares_[i] / weights_[i] * kAnnual), kFloor);
    if (x)
        base_->GetPoint(i, x, nullptr);
}

bool CQmcxVolatilityTableFunction::Build(double x)
{
    const uint64_t n = base_->GetCount();
    if (n < 2) {
        ZOR_TRACE();
        return false;
    }
    weights_.assign(n, 0.0);
    squares_.assign(n, 0.0);
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
    base_->GetPoint(0, &x0, &y0);
    base_->GetPoint(1, &x1, &y1);
    // The change before the first point is the first observed one mirrored.
    const double gap = std::max(std::abs(x1 - x0), kShortestFirstStep);
    const double dy = y0 - y1;
    weights_[0] = gap;
    squares_[0] = dy * dy;
    filled_ = 1;
    for (uint64_t i = 1; i < n; ++i) {
        double xi = 0;
        base_->GetPoint(i, &xi, nullptr);
        if (xi > x)
            break;
        Extend(i);
    }
    return true;
}

void CQmcxVolatilityTableFunction::Extend(uint64_t i)
{
    double xp = 0;
    double yp = 0;
    double xi = 0;
    double yi = 0;
    base_->GetPoint(i - 1, &xp, &yp);
    base_->GetPoint(i, &xi, &yi);
    const double dt = xi - xp;
    if (!(dt > 0))
        ZOR_TRACE();
    const double dy = yi - yp;
    const double w = std::exp(-dt / decay_);
    weights_[i] = w * weights_[i - 1] + dt;
    squares_[i] = w * squares_[i - 1] + dy * dy;
    filled_ = i + 1;
}
