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

struct XQmrtWorkerHandOut {
    // Hands out at most wanted batches of workers, each to one point server
    // of a status. Each status's batch is what is idle as the hand-out
    // reaches it, shared over the hand-overs still wanted, so a later
    // hand-out with more idle workers gives larger batches. Stops early when
    // no worker is idle. A status whose point servers failed to start three
    // times in a row would be handed workers for ever: the hand-out stops
    // there and gives that start's failure, with the status's model index
    // in failedModel.
    [[nodiscard]] static CZorPtr<IZorRc> HandOutWorkers(const QmrtStatusGrid& grid, IZorArray* cluster,
                                                        IQmrtProjectInput* input, uint64_t wanted,
                                                        uint64_t& failedModel);
};
