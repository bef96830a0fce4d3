/*
 * Runs one line search: wraps the trajectory and start point in a constrained trajectory, returns
 * early when the constraints block it, and otherwise runs the one-dimensional minimizer on it in
 * scaled values from x = 0. The best x is turned back into a real point, copied, and kept with its
 * real value for GetResult.
 */
#include "numerics/Minimization/MinNd/MinNd1dMinimizator.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
#include "numerics/Minimization/Min1d/Min1dMinimizator.h"
#include "numerics/Minimization/MinNd/MinNdConstrainedTrajectory.h"

#include <cstdint>

CZorLabMinNd1dMinimizator::CZorLabMinNd1dMinimizator(IZorLabMinNdFunction* objective, IZorLabMinNdScale* scale,
                                                     IZorBlockReal* start, double startValue,
                                                     IZorLabMinNdTrajectory* trajectory, double accuracy,
                                                     uint64_t iterationLimit)
    : objective_(objective),
      scale_(scale),
      start_(start),
      value_(startValue),
      trajectory_(trajectory),
      iterationLimit_(iterationLimit),
      accuracy_(accuracy)
{
}

// On missing inputs, a block or a failed search, result_ and value_ stay as they were and
// projected is not written.
CZorPtr<IZorRc> CZorLabMinNd1dMinimizator::Run(bool& moved, bool& projected)
{
    moved = false;
    report_ = {};
    if (!objective_ || !scale_ || !start_ || !trajectory_) {
        ZOR_TRACE();
        return nullptr;
    }
    const auto line = ZorNew<CZorLabMinNdConstrainedTrajectory>(trajectory_.Get(), objective_.Get(), scale_.Get(),
                                                                 start_.Get());
    if (line->IsBlocked(accuracy_)) {
        report_.blocked = true;
        return nullptr;
    }

    ZorLabMin1dParams params;
    params.function.Assign(static_cast<IZorLabMin1dFunction*>(line.Get()));
    // The minimizer starts at x = 0 with the caller's start value passed in as known.
    params.startX = 0.0;
    bool stopAfterFirst = false;
    params.initialStep = line->GetRange(stopAfterFirst);
    params.startValue = scale_->ValueToScaled(value_);
    params.eps = accuracy_;
    params.iterationLimit = iterationLimit_;
    params.valueKnown = true;
    params.stopAfterFirstImprovement = projected ? false : stopAfterFirst;
    CZorPtr<IZorLabMin1dMinimizator> search;
    ZorLabCreateMin1dMinimizator(params, search);
    const CZorPtr<IZorRc> rc = search->Run();
    ZorLabMin1dState state;
    search->GetState(state);
    // Recorded before the error check, so a failed search still reports its evaluations.
    report_.evaluations = state.evaluations;
    if (rc)
        return rc;

    CZorPtr<IZorBlockReal> point;
    double violation = 0.0;
    line->PointAt(state.bestX, point, violation, &projected, nullptr);
    // The line's working point changes with every call; the result must not.
    XZorBlockReal::Builder b;
    XZorBlockReal::Copy(b, point.Get());
    XZorBlockReal::Freeze(b, result_);
    // Back to real units; a failed run leaves the previous value.
    value_ = scale_->ValueFromScaled(state.bestValue);
    moved = state.improved;
    return nullptr;
}

void CZorLabMinNd1dMinimizator::GetResult(CZorPtr<IZorBlockReal>& point, double& value)
{
    // result_ is null until a run has reached its end.
    point = result_;
    value = value_;
}
