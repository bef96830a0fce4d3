// Handing the cluster's idle workers to the solution statuses that want
// point-server hand-overs: the idle workers are spread evenly over the
// hand-overs wanted, the earlier statuses in scan order served first, so
// that one status cannot take the whole cluster while others wait.
#pragma once

#include "client/runtime/Input/RuntimeInputs.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"

#include <cstdint>
#include <vector>

struct IQmrtSolutionOptimStatus;

// One row per model, one status per solution.
using QmrtStatusGrid = std::vector<std::vector<CZorPtr<IQmrtSolutionOptimStatus>>>;

// The batch size of each status of the grid, in its shape; 0 where none is
// fixed yet. A point's sections, and with them the points its objective
// sees, follow from the number of workers it gets, so a run whose batches
// followed the moment each worker came back would store different results
// each time. Fixed at the first hand-out, where every worker is idle, the
// batches are the same in every run.
using QmrtBatchPlan = std::vector<std::vector<uint64_t>>;

struct XQmrtWorkerHandOut {
    // Hands out at most wanted batches of workers, each to one point server
    // of a status. Stops early when no worker is idle. A status whose point
    // servers failed to start three times in a row would be handed workers
    // for ever: the hand-out stops there and gives that start's failure,
    // with the status's model index in failedModel.
    //
    // With a plan, each status's batch is fixed at its first hand-out (the
    // even spread above, over the idle workers of that moment) and kept; a
    // status whose batch is not idle in full waits for a later hand-out.
    [[nodiscard]] static CZorPtr<IZorRc> HandOutWorkers(const QmrtStatusGrid& grid, IZorArray* cluster,
                                                        IQmrtProjectInput* input, uint64_t wanted,
                                                        uint64_t& failedModel, QmrtBatchPlan* plan = nullptr);
};
