/*
 * Builds the worker cluster and tracks which workers are busy. It is an array of cluster items,
 * one per processor, and each item wraps a multi-exec RPC server with its own parallel iteration
 * handler. Counting and acquiring scan the array in order, so lower indices are taken first.
 * Release runs in two passes: it first starts closing every worker, then releases each.
 */
#include "client/runtime/Execution/ParallelServer/Cluster.h"

#include "client/runtime/Execution/ParallelServer/ClusterItem.h"
#include "client/runtime/Execution/ParallelServer/ParallelItServer.h"
#include "core/common/Interaction/InterThread/ItExec.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"

#include <utility>
#include <vector>

namespace {

// The lowest of the five levels: the workers yield to the UI, the procedure
// and the point servers, which mostly wait for them.
constexpr uint64_t kWorkerPriority = 0;

} // namespace

CZorPtr<IZorRc> XQmrtCluster::CreateCluster(IQmxxInterface* environment, CZorPtr<IZorArray>& out)
{
    // With no environment the cluster has one worker; a processor count of 0 gives an empty
    // cluster.
    const uint64_t n = environment ? environment->GetProcessorCount() : 1;
    XZorArray::Builder b;
    XZorArray::NewSized(b, n);
    for (uint64_t i = 0; i < n; ++i) {
        const auto handler = ZorNew<CQmrtParallelItServer>(environment);
        CZorPtr<IZorRpcServer> server;
        // A server that fails to start ends the build with its error, and out is not set.
        if (CZorPtr<IZorRc> rc = ZorRpcStartMultiExecServer(kWorkerPriority, handler->AsBase(), server))
            return rc;
        const auto item = ZorNew<CQmrtClusterItem>(server.Get());
        b->Set(i, static_cast<IQmrtClusterItem*>(item.Get()));
    }
    XZorArray::Freeze(b, out);
    return nullptr;
}

uint64_t XQmrtCluster::CountIdleWorkers(IZorArray* cluster)
{
    const uint64_t size = cluster ? cluster->GetCount() : 0;
    uint64_t idle = 0;
    for (uint64_t i = 0; i < size; ++i) {
        const auto item = ZorArrayGetAs<IQmrtClusterItem>(cluster, i);
        if (item && !item->IsBusy())
            ++idle;
    }
    return idle;
}

void XQmrtCluster::AcquireWorkers(IZorArray* cluster, uint64_t n, CZorPtr<IZorArray>& out)
{
    const uint64_t size = cluster ? cluster->GetCount() : 0;
    XZorArray::Builder b;
    XZorArray::New(b);
    uint64_t taken = 0;
    for (uint64_t i = 0; i < size && taken < n; ++i) {
        const auto item = ZorArrayGetAs<IQmrtClusterItem>(cluster, i);
        if (!item) {
            ZOR_TRACE();
            continue;
        }
        // IsBusy is a quick filter. If TryAcquire still fails, the item is skipped and the scan
        // goes on, so out may hold fewer than n workers.
        if (!item->IsBusy() && item->TryAcquire()) {
            XZorArray::Append(b, item.Get());
            ++taken;
        }
    }
    XZorArray::Freeze(b, out);
}

void XQmrtCluster::ReleaseWorkers(IZorArray* workers)
{
    const uint64_t count = workers ? workers->GetCount() : 0;
    // The items are kept so that the second pass touches only the ones the first pass found,
    // without reading the array again.
    std::vector<CZorPtr<IQmrtClusterItem>> items;
    items.reserve(count);
    for (uint64_t i = 0; i < count; ++i) {
        auto item = ZorArrayGetAs<IQmrtClusterItem>(workers, i);
        if (!item) {
            ZOR_TRACE();
            continue;
        }
        // No worker is released until every worker in the set has been asked to close.
        item->StartClose();
        items.push_back(std::move(item));
    }
    for (const CZorPtr<IQmrtClusterItem>& item : items)
        item->ReleaseWorker();
}
