#include "client/runtime/Execution/OptimizationProcedure/WorkerHandOut.h"

#include "client/runtime/Execution/OptimizationInterface/AtomicOptimization/SolutionOptimStatus/SolutionOptimStatus.h"
#include "client/runtime/Execution/ParallelServer/Cluster.h"
#include "core/common/Object/Tracer.h"

#include <algorithm>

namespace {

constexpr uint64_t kFailedStartsToGiveUp = 3;

// The batches of the first hand-out, computed for every status that wants
// hand-overs as the hand-out below would give them, also to those that the
// idle workers do not reach: those then wait for their own batch instead of
// taking whatever a later moment leaves.
void PlanBatches(const QmrtStatusGrid& grid, uint64_t idle, uint64_t wanted, QmrtBatchPlan& plan)
{
    plan.assign(grid.size(), {});
    uint64_t remaining = wanted;
    for (uint64_t i = 0; i < grid.size(); ++i) {
        plan[i].assign(grid[i].size(), 0);
        for (uint64_t j = 0; j < grid[i].size(); ++j) {
            const auto& status = grid[i][j];
            if (remaining == 0 || status->HasCallsInFlight() || status->IsFinished())
                continue;
            const uint64_t n = std::min(status->WorkersWanted(), remaining);
            if (n == 0)
                continue;
            const uint64_t batch = std::max<uint64_t>(idle / remaining, 1);
            plan[i][j] = batch;
            idle -= std::min(idle, batch * n);
            remaining -= n;
        }
    }
}

} // namespace

CZorPtr<IZorRc> XQmrtWorkerHandOut::HandOutWorkers(const QmrtStatusGrid& grid, IZorArray* cluster,
                                                   IQmrtProjectInput* input, uint64_t wanted, uint64_t& failedModel,
                                                   QmrtBatchPlan* plan)
{
    if (plan && plan->size() != grid.size())
        PlanBatches(grid, XQmrtCluster::CountIdleWorkers(cluster), wanted, *plan);
    uint64_t remaining = wanted;
    for (uint64_t i = 0; i < grid.size(); ++i) {
        for (uint64_t j = 0; j < grid[i].size(); ++j) {
            const auto& status = grid[i][j];
            if (remaining == 0)
                return nullptr;
            if (status->HasCallsInFlight() || status->IsFinished())
                continue;
            uint64_t n = status->WorkersWanted();
            if (n == 0) {
                ZOR_TRACE();
                continue;
            }
            const uint64_t idle = XQmrtCluster::CountIdleWorkers(cluster);
            if (idle == 0)
                return nullptr;
            // Computed once per status: the statuses after it share what is
            // left.
            uint64_t batch = std::max<uint64_t>(idle / remaining, 1);
            if (plan) {
                uint64_t& fixed = (*plan)[i][j];
                if (fixed == 0)
                    fixed = batch;
                batch = fixed;
                if (idle < batch) {
                    // Its hand-overs stay wanted; the statuses after it are
                    // served from what is idle.
                    remaining -= std::min(remaining, n);
                    continue;
                }
            }
            while (n != 0) {
                if (remaining == 0)
                    return nullptr;
                // Never part of a fixed batch.
                if (plan && XQmrtCluster::CountIdleWorkers(cluster) < batch)
                    break;
                CZorPtr<IZorArray> workers;
                XQmrtCluster::AcquireWorkers(cluster, batch, workers);
                if (!workers || workers->GetCount() == 0)
                    return nullptr;
                if (CZorPtr<IZorRc> rc = status->StartPointServer(input, workers.Get())) {
                    ZOR_TRACE();
                    if (status->GetFailedStartsInARow() >= kFailedStartsToGiveUp) {
                        failedModel = i;
                        return rc;
                    }
                }
                --remaining;
                --n;
            }
        }
    }
    return nullptr;
}
