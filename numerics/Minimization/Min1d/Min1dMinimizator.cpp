/*
 * Runs the one-dimensional minimization. Run evaluates the start unless its value is known, then
 * loops: it adds the current point to window_, asks Propose for the next point, evaluates it and
 * keeps the best. The first proposal comes from the constraint search along initialStep; later
 * ones come from window_'s cubic or parabolic steps while its interpolation count is below the
 * limit, else from its expansion. Stop may come from another thread and is seen at the top of each
 * pass. state_ gathers the counters, the best point and why the run ended.
 */
#include "numerics/Minimization/Min1d/Min1dMinimizator.h"

#include "core/common/Object/Tracer.h"

#include <cstdint>
#include <limits>

CZorLabMin1dMinimizator::CZorLabMin1dMinimizator(const ZorLabMin1dParams& params)
    : function_(params.function),
      window_(params.function.Get(), params.eps),
      initialStep_(params.initialStep),
      iterationLimit_(params.iterationLimit),
      valueKnown_(params.valueKnown),
      stopAfterFirstImprovement_(params.stopAfterFirstImprovement),
      startX_(params.startX),
      startValue_(params.valueKnown ? params.startValue : std::numeric_limits<double>::quiet_NaN())
{
    state_.bestX = startX_;
    state_.bestValue = startValue_;
}

CZorPtr<IZorRc> CZorLabMin1dMinimizator::Evaluate(double x, double& value)
{
    ++state_.evaluations;
    return function_->Evaluate(x, value);
}

void CZorLabMin1dMinimizator::Finish(ZorLabMin1dEnd end)
{
    state_.end = end;
    // Needs both a moved x and a strictly lower value.
    state_.improved = state_.bestX != startX_ && startValue_ > state_.bestValue;
}

double CZorLabMin1dMinimizator::Propose(double current, bool& constrained)
{
    double x = current;
    if (state_.iterations == 0) {
        constrained = window_.Constrain().Search(current, current + initialStep_, x);
        return x;
    }
    if (window_.InterpolationCount() < kInterpolationLimit) {
        if (window_.CubicStep(x) || window_.ParabolicStep(x))
            return x;
    }
    constrained = window_.Expand(x);
    return x;
}

CZorPtr<IZorRc> CZorLabMin1dMinimizator::Run()
{
    // A second Run returns null and leaves state_ as the first run left it.
    if (ran_) {
        ZOR_TRACE();
        return nullptr;
    }
    ran_ = true;
    if (!function_) {
        ZOR_TRACE();
        Finish(ZorLabMin1dEnd::Error);
        return nullptr;
    }

    if (!valueKnown_) {
        if (auto rc = Evaluate(startX_, startValue_)) {
            Finish(ZorLabMin1dEnd::Error);
            return rc;
        }
        state_.bestValue = startValue_;
    }
    double x = startX_;
    double f = startValue_;

    ZorLabMin1dEnd end = ZorLabMin1dEnd::Stopped;
    while (!stop_.load(std::memory_order_acquire)) {
        bool constrainedThisStep = false;
        // Tested with > so that limit + 1 proposals are evaluated: with limit 2, iterations 0, 1
        // and 2 each evaluate one.
        if (iterationLimit_ != 0 && state_.iterations > iterationLimit_) {
            end = ZorLabMin1dEnd::IterationLimit;
            break;
        }
        // Each point reaches the window before the convergence test and before Propose reads the
        // window.
        window_.Add(x, f);
        if (window_.IsDone()) {
            state_.converged = true;
            end = ZorLabMin1dEnd::Converged;
            break;
        }
        const double next = Propose(x, constrainedThisStep);
        if (next == x) {
            state_.converged = true;
            state_.constrained = constrainedThisStep;
            end = ZorLabMin1dEnd::ProposalRepeated;
            break;
        }
        if (auto rc = Evaluate(next, f)) {
            Finish(ZorLabMin1dEnd::Error);
            return rc;
        }
        x = next;
        if (f < state_.bestValue) {
            state_.bestX = x;
            state_.bestValue = f;
            state_.constrained = constrainedThisStep;
            // Only an improvement by the first proposal, with iterations still 0, ends the run
            // here.
            if (stopAfterFirstImprovement_ && state_.iterations == 0) {
                end = ZorLabMin1dEnd::FirstImprovement;
                break;
            }
        }
        ++state_.iterations;
    }
    Finish(end);
    return nullptr;
}

void CZorLabMin1dMinimizator::Stop()
{
    // The flag is set before the function is asked to stop, so the loop ends after the evaluation
    // that was under way.
    stop_.store(true, std::memory_order_release);
    if (function_)
        function_->Stop();
}

bool CZorLabMin1dMinimizator::GetState(ZorLabMin1dState& state)
{
    state = state_;
    return state_.constrained;
}

void ZorLabCreateMin1dMinimizator(const ZorLabMin1dParams& params, CZorPtr<IZorLabMin1dMinimizator>& out)
{
    out = ZorNew<CZorLabMin1dMinimizator>(params);
}
