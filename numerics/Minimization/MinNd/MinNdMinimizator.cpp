/*
 * Drives an N-dimensional local minimization. Run builds the scale and the evaluation cache, then
 * repeats Step until a step does not move, the iteration limit is reached or Stop is requested.
 * Each Step evaluates the objective into the cache with first or second derivatives and builds a
 * trajectory from them. It then hands that trajectory to a line search that may replace current_
 * and value_. Stop may come from another thread: it sets stop_ and, under lock_, reaches the line
 * search in progress, then the objective.
 */
#include "numerics/Minimization/MinNd/MinNdMinimizator.h"

#include "core/common/Object/Tracer.h"
#include "core/common/System/Synchronization/SynchronizedSection.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
#include "numerics/Minimization/MinNd/MinNd1dMinimizator.h"
#include "numerics/Minimization/MinNd/MinNdScale.h"
#include "numerics/Minimization/MinNd/MinNdTrajectory.h"

#include <cstdint>
#include <limits>

CZorLabMinNdMinimizator::CZorLabMinNdMinimizator(const ZorLabMinNdParams& params)
    : objective_(params.objective),
      start_(params.startPoint),
      value_(std::numeric_limits<double>::quiet_NaN()),
      iterationLimit_(params.iterationLimit),
      accuracy_(params.accuracy),
      secondOrder_(params.secondOrder),
      stopAfterFirst_(params.stopAfterFirstImprovement)
{
    // Without an objective n_ stays 0, so Run later ends at once with NoVariables.
    if (objective_)
        n_ = objective_->GetDimension();
    else
        ZOR_TRACE();
    const uint64_t given = start_ ? start_->GetCount() : 0;
    if (given != n_)
        ZOR_TRACE();
    XZorBlockReal::Builder b;
    XZorBlockRealM::New(b, n_);
    // The bound is the smaller of n_ and given, so neither block is read or written past its end.
    for (uint64_t i = 0; i < n_ && i < given; ++i)
        b->Set(i, start_->Get(i));
    // current_ receives the built block; Step hands it to the objective, and a moving line search
    // replaces it.
    XZorBlockReal::Freeze(b, current_);
    // A failure to create the mutex is only traced; construction goes on.
    if (auto rc = ZorWinCreateMutex(lock_))
        ZOR_TRACE();
}

CZorPtr<IZorRc> CZorLabMinNdMinimizator::Step(bool& moved)
{
    moved = false;
    // Order 2 asks the objective for the Hessian as well as the gradient.
    const uint64_t order = secondOrder_ ? 2 : 1;
    cache_->Reset(order);
    // Counts this evaluation; the line search's own evaluations are added from its report below.
    ++evaluations_;
    // An error from the objective is returned as is, before value_ changes.
    if (auto rc = objective_->Evaluate(current_.Get(), order, static_cast<IZorLabMinNdValueCallback*>(cache_.Get())))
        return rc;
    value_ = cache_->GetValue();
    CZorPtr<IZorBlockReal> gradient;
    cache_->GetGradient(gradient);
    CZorPtr<IZorLabMatrix> hessian;
    if (order == 2)
        cache_->GetHessian(hessian);

    bool stationary = false;
    CZorPtr<IZorLabMinNdTrajectory> trajectory;
    // Without a Hessian this gives the steepest-descent line, and stationary stays false.
    ZorLabCreateMinNdTrajectory(gradient.Get(), hessian.Get(), accuracy_, stopAfterFirst_, stationary, trajectory);
    // The first step of a run always searches.
    if (stationary && iterations_ != 0) {
        end_ = ZorLabMinNdEnd::Stationary;
        return nullptr;
    }

    // The search starts from current_ and value_, with at most kLineSearchLimit further proposals.
    const CZorPtr<IZorLabMinNd1DMinimizator> line(ZorNew<CZorLabMinNd1dMinimizator>(
        objective_.Get(), scale_.Get(), current_.Get(), value_, trajectory.Get(), accuracy_, kLineSearchLimit));
    ZorSyncGuard guard;
    // Publishing the search under lock_ lets Stop reach it while Run waits in it.
    XZorSync::Enter(lock_, guard);
    lineSearch_ = line;
    XZorSync::Leave(guard);

    const CZorPtr<IZorRc> rc = line->Run(moved, projected_);

    XZorSync::Enter(lock_, guard);
    // Cleared before reading the report, so a later Stop does not reach a finished search.
    lineSearch_.Reset();
    XZorSync::Leave(guard);

    ZorLabMinNdLineReport report;
    line->GetReport(report);
    // The report is read before rc is checked, so a failed search's evaluations are still counted.
    evaluations_ += report.evaluations;
    if (rc)
        return rc;
    if (moved) {
        line->GetResult(current_, value_);
    } else {
        // report.blocked selects Blocked; otherwise the search found no lower value.
        end_ = report.blocked ? ZorLabMinNdEnd::Blocked : ZorLabMinNdEnd::NoImprovement;
    }
    return nullptr;
}

CZorPtr<IZorRc> CZorLabMinNdMinimizator::Run()
{
    // With no objective or no dimension the run ends at once, before the scale or cache is built.
    if (n_ == 0 || !objective_) {
        finished_ = true;
        end_ = ZorLabMinNdEnd::NoVariables;
        return nullptr;
    }
    // Scale and cache are made anew on each Run; a second Run continues from current_, not from
    // start_.
    scale_ = ZorNew<CZorLabMinNdScale>(objective_.Get());
    cache_ = ZorNew<CZorLabMinNdValueCallback>(n_, scale_.Get());
    iterations_ = 0;
    // Stopped is set first, so a stop requested before the first step leaves that reason.
    end_ = ZorLabMinNdEnd::Stopped;
    if (stop_.load(std::memory_order_acquire))
        return nullptr;
    for (;;) {
        // A limit of 0 means no limit; with a limit of 3, three moving steps run and the fourth
        // pass ends here.
        if (iterationLimit_ != 0 && iterations_ >= iterationLimit_) {
            end_ = ZorLabMinNdEnd::IterationLimit;
            return nullptr;
        }
        bool moved = false;
        if (auto rc = Step(moved)) {
            end_ = ZorLabMinNdEnd::Error;
            return rc;
        }
        // Step has already set end_ (Stationary, Blocked or NoImprovement); only this ending and
        // NoVariables set finished_.
        if (!moved) {
            finished_ = true;
            return nullptr;
        }
        ++iterations_;
        // stop_ is read only between steps; a stop during a search takes effect once that search
        // returns.
        if (stop_.load(std::memory_order_acquire)) {
            end_ = ZorLabMinNdEnd::Stopped;
            return nullptr;
        }
    }
}

void CZorLabMinNdMinimizator::Stop()
{
    ZorSyncGuard guard;
    XZorSync::Enter(lock_, guard);
    stop_.store(true, std::memory_order_release);
    // The copy keeps the search alive while its Stop runs outside the lock.
    const CZorPtr<IZorLabMinNd1DMinimizator> line = lineSearch_;
    XZorSync::Leave(guard);
    if (line)
        line->Stop();
    if (objective_)
        objective_->Stop();
}

void CZorLabMinNdMinimizator::GetState(ZorLabMinNdState& state)
{
    // value_ is NaN until the first evaluation.
    state.value = value_;
    state.point = current_;
    state.iterations = iterations_;
    state.finished = finished_;
    state.end = end_;
    state.evaluations = evaluations_;
}

void ZorLabCreateMinNdMinimizator(const ZorLabMinNdParams& params, CZorPtr<IZorLabMinNdMinimizator>& out)
{
    out = ZorNew<CZorLabMinNdMinimizator>(params);
}
