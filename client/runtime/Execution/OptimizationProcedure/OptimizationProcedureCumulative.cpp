// The procedure's cumulative part: after every solution of every model is
// optimized, the models are combined once per solution index into the
// strategy's results, the last index first, so that cycle 0 (with the
// weights and the validity span) is always the last one computed and an
// interrupted run resumes at the first cycle without a result.
#include "client/runtime/Execution/OptimizationProcedure/OptimizationProcedure.h"

#include "client/runtime/Execution/Cumulative/CumulativeSchemaExec.h"
#include "client/runtime/Execution/ParallelServer/Cluster.h"
#include "client/runtime/Input/Project.h"
#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "project/storage/Environment/BreakFlag.h"

namespace {

// The stored results whose cycles a new cycle builds on: the desktop's
// project data unless it belongs to another input identity (stale), ended
// in an error, which dropped its cycles anyway, or was made for another
// number of cycles than this run's: a copy of it would be laid out at its
// count, which a damaged project file may have set to anything.
CZorPtr<IQmrtProjectData> StoredCycles(IQmrtProjectInput& input, IZorBase* stale, uint64_t cycleCount)
{
    CZorPtr<IQmrtProjectResults> previous;
    input.GetPreviousResults(previous);
    if (!previous || ZorComparable::IsSame(previous.Get(), stale))
        return nullptr;
    CZorPtr<IZorRc> error;
    previous->GetError(error);
    if (error)
        return nullptr;
    auto stored = CZorPtr<IQmrtProjectData>::Query(previous);
    if (stored && stored->GetCycleCount() != cycleCount) {
        ZOR_TRACE();
        return nullptr;
    }
    return stored;
}

} // namespace

void CQmrtOptimizationProcedure::AcquireWorkers(uint64_t n, CZorPtr<IZorArray>& out)
{
    XQmrtCluster::AcquireWorkers(cluster_.Get(), n, out);
}

CZorPtr<IZorRc> CQmrtOptimizationProcedure::RunCumulative()
{
    CZorPtr<IQmrtProjectInput> input = GetProjectInput();
    if (!input)
        return nullptr;
    CZorPtr<IQmrtProjectConfig> config;
    input->GetProjectConfig(config);
    const uint64_t solutions = config ? config->GetSolutionsPerModel() : 0;

    // Results of another input identity: none of their cycles counts. The
    // desktop's object is left as it is; until the first cycle is posted the
    // inputs still carry it, so it is recognized by identity of the object.
    CZorPtr<IZorBase> stale;
    {
        CZorPtr<IQmrtProjectResults> previous;
        input->GetPreviousResults(previous);
        if (previous) {
            CZorPtr<IZorBlockInteger> identity;
            CZorPtr<IZorBlockInteger> storedIdentity;
            input->GetIdentity(identity);
            previous->GetIdentity(storedIdentity);
            if (ZorComparable::Compare(identity.Get(), storedIdentity.Get()) != 0) {
                ZOR_TRACE();
                stale.Assign(previous.Get());
            }
        }
    }

    // No call to cancel: the flag follows the environment's stop level, so
    // that a stop also ends a compile under way.
    const auto breakFlag = ZorNew<CQmxxBreakFlag>(environment_.Get(), nullptr);
    for (uint64_t n = solutions; n-- > 0;) {
        if (IsStopped())
            return nullptr;
        input = GetProjectInput();
        const CZorPtr<IQmrtProjectData> stored = StoredCycles(*input, stale.Get(), solutions);
        if (stored) {
            CZorPtr<IQmrtCumulativeData> done;
            stored->GetCycle(n, done);
            if (done)
                continue;
        }
        // The desktop's project data is never changed in place: the cycle
        // goes into a copy of it, or into new project data.
        CZorPtr<IQmrtProjectData> target;
        if (stored) {
            stored->Copy(target);
        } else {
            CZorPtr<IZorBlockInteger> identity;
            CZorPtr<IZorString> name;
            input->GetIdentity(identity);
            input->GetName(name);
            target = CZorPtr<IQmrtProjectData>(
                ZorNew<CQmrtProjectData>(solutions, input->GetRunFlag() != 0, identity.Get(), name.Get()).Get());
        }

        const uint64_t clusterSize = cluster_ ? cluster_->GetCount() : 0;
        CZorPtr<IZorArray> workers;
        AcquireWorkers(clusterSize, workers);
        const uint64_t acquired = workers ? workers->GetCount() : 0;
        if (acquired < clusterSize)
            ZOR_TRACE();

        CZorPtr<IZorRc> rc;
        CZorPtr<IQmrtCumulativeData> data;
        {
            XQmrtCumulativeSchemaExec cycle;
            XQmrtCumulativeSchemaExec::Init(cycle, environment_.Get(), breakFlag.Get(), input.Get(), target.Get(),
                                            workers.Get(), n);
            rc = XQmrtCumulativeSchemaExec::Run(cycle);
            data = cycle.cumulativeData;
        }
        XQmrtCluster::ReleaseWorkers(workers.Get());

        // A cycle cut short by a stop is no result and no failure: storing
        // it as the cycle's error would drop the cycles already done.
        if (IsStopped())
            return nullptr;
        if (CZorPtr<IZorRc> ignored = target->SetCycle(rc.Get(), data.Get()))
            ZOR_TRACE();
        // A cycle's error, stored in the project results, ends the run once
        // the caller has it: posting it set the procedure's ending.
        PostMessage(target.Get());
        if (ending_.load(std::memory_order_acquire))
            return nullptr;
    }
    return nullptr;
}
