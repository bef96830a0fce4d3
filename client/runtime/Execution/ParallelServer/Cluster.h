// The optimization's cluster of workers: one call server per usable
// processor, each behind a cluster item, in the order they were started.
// The optimization procedure builds it once and hands batches of idle
// workers to its point servers; dropping the cluster ends the workers.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "project/storage/Environment/ExecutionEnvironment.h"

#include <cstdint>

struct XQmrtCluster {
    // IQmrtClusterItem elements, one per processor of the environment, each
    // worker on a thread of the lowest priority. A worker that fails to
    // start ends the construction with its failure; the workers started so
    // far end again and out is left as it was.
    [[nodiscard]] static CZorPtr<IZorRc> CreateCluster(IQmxxInterface* environment, CZorPtr<IZorArray>& out);
    // The items not busy. Only the procedure's thread acquires, so the count
    // never overstates what a following AcquireWorkers gets.
    static uint64_t CountIdleWorkers(IZorArray* cluster);
    // Marks up to n idle items busy, in cluster order, and gives them; fewer
    // when fewer are idle, none for n = 0.
    static void AcquireWorkers(IZorArray* cluster, uint64_t n, CZorPtr<IZorArray>& out);
    // Gives back every IQmrtClusterItem of workers, marked idle in order once
    // its worker has closed its context; other elements are traced and
    // skipped. The closes are all posted first, so the workers drop their
    // contexts at the same time.
    static void ReleaseWorkers(IZorArray* workers);
};
