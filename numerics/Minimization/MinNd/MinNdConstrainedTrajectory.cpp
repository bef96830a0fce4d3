/*
 * Maps a trajectory parameter x to the real point p0 + S At(x) in work_. Where some constraint is
 * positive, it takes the central-difference gradient of the most violated one and has
 * XZorLabMinNd1dConstrain find a feasible point along minus that gradient. The same mapping is the
 * one-dimensional function: the scaled objective value at each mapped point, with the constraints
 * x >= 0 and any violation left. work_, gradient_ and side_ are scratch shared by every call, so
 * an unprojected point returned stays valid only until the next call.
 */
#include "numerics/Minimization/MinNd/MinNdConstrainedTrajectory.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
#include "numerics/Algebra/LinearAlgebra/Vector.h"
#include "numerics/Minimization/MinNd/MinNd1dConstrain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

// The difference step of the constraint gradient starts at x/100, at least
// this, and doubles until a gradient leads to a feasible point.
constexpr double kFirstDifferenceStep = 1e-5;
constexpr double kLastDifferenceStep = 1e5;

} // namespace

CZorLabMinNdConstrainedTrajectory::CZorLabMinNdConstrainedTrajectory(IZorLabMinNdTrajectory* trajectory,
                                                                     IZorLabMinNdFunction* objective,
                                                                     IZorLabMinNdScale* scale, IZorBlockReal* start)
    : trajectory_(trajectory), objective_(objective), scale_(scale), p0_(start), n_(start ? start->GetCount() : 0)
{
    if (!trajectory || !objective || !scale || !start)
        ZOR_TRACE();
    // The cache receives the objective's callback values and yields the scaled value Evaluate
    // returns.
    cache_ = ZorNew<CZorLabMinNdValueCallback>(n_, scale);
    XZorBlockRealM::New(work_, n_);
    XZorBlockRealM::New(gradient_, n_);
    XZorBlockRealM::New(side_, n_);
}

double CZorLabMinNdConstrainedTrajectory::GetRange(bool& flag)
{
    flag = false;
    return trajectory_ ? trajectory_->GetRange(flag) : 0.0;
}

double CZorLabMinNdConstrainedTrajectory::DistanceFromStart(IZorBlockReal* point)
{
    double sum = 0.0;
    for (uint64_t k = n_; k-- > 0;) {
        const double d = point->Get(k) - p0_->Get(k);
        sum += d * d;
    }
    return std::sqrt(sum);
}

bool CZorLabMinNdConstrainedTrajectory::Project(double x, uint64_t constraint, CZorPtr<IZorBlockReal>& q)
{
    // Step bounds, e.g. x 0.5: first 0.005, last max(5.125, 1e5) = 1e5, so 25 step sizes; a NaN or
    // infinite x makes first non-finite and gives up.
    const double first = std::max(x / 100.0, kFirstDifferenceStep);
    const double last = std::max(1025.0 * first, kLastDifferenceStep);
    if (!std::isfinite(first))
        return false;
    for (uint64_t k = 0; k < n_; ++k)
        side_->Set(k, work_->Get(k));
    // A larger step is tried when the gradient vanishes or no feasible point lies along it.
    for (double h = first; h <= last; h *= 2.0) {
        bool allZero = true;
        // side_ equals work_ except in component k, restored after each pair of evaluations.
        for (uint64_t k = 0; k < n_; ++k) {
            const double at = work_->Get(k);
            side_->Set(k, at + h);
            const double up = objective_->ConstraintValue(constraint, side_.Get());
            side_->Set(k, at - h);
            const double down = objective_->ConstraintValue(constraint, side_.Get());
            side_->Set(k, at);
            const double component = (up - down) / (2.0 * h);
            gradient_->Set(k, component);
            if (component != 0.0)
                allZero = false;
        }
        if (allZero)
            continue;
        // The point sought satisfies every constraint, not only the worst, since the line's single
        // constraint is their largest.
        XZorLabMinNd1dConstrain line(objective_.Get(), work_.Get(), gradient_.Get());
        if (line.FindFeasiblePoint(q))
            return true;
    }
    return false;
}

void CZorLabMinNdConstrainedTrajectory::PointAt(double x, CZorPtr<IZorBlockReal>& out, double& violation,
                                                bool* projected, double* ratio)
{
    if (projected)
        *projected = false;
    violation = 0.0;
    if (!trajectory_ || !objective_ || !scale_ || !p0_) {
        out.Assign(work_.Get());
        return;
    }
    CZorPtr<IZorBlockReal> displacement;
    trajectory_->At(x, displacement);
    scale_->FromScaled(displacement.Get(), work_.Get());
    XZorLabVector::AddScaled(work_.Get(), p0_.Get(), 1.0);

    const uint64_t m = objective_->ConstraintCount();
    uint64_t worst = 0;
    // The first value is taken even if negative, so violation can end below 0 when all constraints
    // hold; with none it stays 0.
    for (uint64_t i = 0; i < m; ++i) {
        const double v = objective_->ConstraintValue(i, work_.Get());
        if (i == 0 || v > violation) {
            violation = v;
            worst = i;
        }
    }
    // Not above 0: feasible, returned as the working point.
    if (!(violation > 0.0)) {
        out.Assign(work_.Get());
        return;
    }
    CZorPtr<IZorBlockReal> q;
    // Projection failed: the infeasible working point is returned with its positive violation.
    if (!Project(x, worst, q)) {
        out.Assign(work_.Get());
        return;
    }
    if (projected)
        *projected = true;
    if (ratio) {
        // ratio compares the projected point's distance from p0 with the free point's; 0 when the
        // free point is p0 itself.
        const double free = DistanceFromStart(work_.Get());
        *ratio = free == 0.0 ? 0.0 : DistanceFromStart(q.Get()) / free;
    }
    violation = 0.0;
    out = std::move(q);
}

bool CZorLabMinNdConstrainedTrajectory::IsBlocked(double accuracy)
{
    // Tries x = sqrt(accuracy): accuracy 1e-6 gives x 0.001 against a threshold of 0.003, accuracy
    // 1e-4 gives 0.01 for both.
    const double s = std::sqrt(accuracy);
    CZorPtr<IZorBlockReal> point;
    double violation = 0.0;
    bool projected = false;
    double ratio = 0.0;
    PointAt(s, point, violation, &projected, &ratio);
    return projected && std::fabs(ratio) < std::max(s, kBlockedRatio);
}

void CZorLabMinNdConstrainedTrajectory::GetStart(double& x0, double& step0, double& f0, double& fs)
{
    x0 = kStartX;
    step0 = kStartStep;
    f0 = 0.0;
    fs = 1.0;
    if (objective_) {
        CZorPtr<IZorBlockReal> center;
        CZorPtr<IZorBlockReal> scale;
        // Only f0 and fs are used; center and scale are dropped.
        objective_->GetScale(center, scale, f0, fs);
    }
}

CZorPtr<IZorRc> CZorLabMinNdConstrainedTrajectory::Evaluate(double x, double& value)
{
    CZorPtr<IZorBlockReal> point;
    double violation = 0.0;
    PointAt(x, point, violation, nullptr, nullptr);
    if (violation > 0.0)
        ZOR_TRACE();
    // Order 0: only the value is requested.
    cache_->Reset(0);
    if (!objective_) {
        value = 0.0;
        return nullptr;
    }
    if (auto rc = objective_->Evaluate(point.Get(), 0, static_cast<IZorLabMinNdValueCallback*>(cache_.Get())))
        return rc;
    value = cache_->GetScaledValue();
    return nullptr;
}

double CZorLabMinNdConstrainedTrajectory::ConstraintValue(uint64_t i, double x)
{
    // Constraint 0 keeps x >= 0; constraint 1 is positive only where PointAt could not project.
    if (i == 0)
        return -x;
    if (i != 1)
        ZOR_TRACE();
    CZorPtr<IZorBlockReal> point;
    double violation = 0.0;
    PointAt(x, point, violation, nullptr, nullptr);
    return violation;
}

uint64_t CZorLabMinNdConstrainedTrajectory::ConstraintCount(double)
{
    // Without objective constraints only x >= 0 remains.
    return objective_ && objective_->ConstraintCount() != 0 ? 2 : 1;
}

void CZorLabMinNdConstrainedTrajectory::Stop()
{
    ZOR_TRACE();
}
