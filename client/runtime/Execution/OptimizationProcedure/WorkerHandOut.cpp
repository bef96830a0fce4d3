/*
 * Goes through the grid model by model and status by status, skipping statuses that are busy or
 * finished. It starts one point server per batch it acquires, until wanted hand-overs are used up
 * or no worker is idle. A hand-over counts against wanted even when its start fails.
 */
#include "client/runtime/Execution/OptimizationProcedure/WorkerHandOut.h"

#include "client/runtime/Execution/OptimizationInterface/AtomicOptimization/SolutionOptimStatus/SolutionOptimStatus.h"
#include "client/runtime/Execution/ParallelServer/Cluster.h"
#include "core/common/Object/Tracer.h"

#include <algorithm>

namespace {

constexpr uint64_t kFailedStartsToGiveUp = 3;

} // namespace

CZorPtr<IZorRc> XQmrtWorkerHandOut::HandOutWorkers(const QmrtStatusGrid& grid, IZorArray* cluster,
                                                   IQmrtProjectInput* input, uint64_t wanted, uint64_t& failedModel)
{
    uint64_t remaining = wanted;
    for (uint64_t i = 0; i < grid.size(); ++i) {
        for (const auto& status : grid[i]) {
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
            const uint64_t batch = std::max<uint64_t>(idle / remaining, 1);
            while (n != 0) {
                if (remaining == 0)
                    return nullptr;
                CZorPtr<IZorArray> workers;
                XQmrtCluster::AcquireWorkers(cluster, batch, workers);
                // Fewer than batch may come back when workers were taken meanwhile; an empty
                // result ends the hand-out.
                if (!workers || workers->GetCount() == 0)
                    return nullptr;
                // A failed start below the limit is traced and still uses a hand-over, so the loop
                // moves on instead of retrying at once.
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
