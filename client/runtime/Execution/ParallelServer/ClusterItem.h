// The caller's side of one worker of the optimization cluster: the worker's
// call entry and whether the worker is handed out.
#pragma once

#include "core/common/Interaction/InterThread/InterThread.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"

#include <atomic>
#include <cstdint>

struct IQmrtClusterItem : IZorBase {
    ZOR_INTERFACE(IQmrtClusterItem, IZorBase, 0x91bf79d3c15c15e3)

    virtual bool IsBusy() = 0;
    // Marks the item busy; false when it was busy already.
    virtual bool TryAcquire() = 0;
    // Closes the worker's context, waits until the worker has done so, then
    // marks the item idle: a worker is never handed out with an old context.
    // (Not "Release": that name lets go of a reference.)
    virtual void ReleaseWorker() = 0;
    // Posts the close of the worker's context without waiting for it; the
    // next ReleaseWorker, on the same thread, waits for that close instead of
    // posting one. A caller that gives back several workers lets them all
    // drop their contexts at once instead of one after the other.
    virtual void StartClose() = 0;
    virtual void GetServer(CZorPtr<IZorRpcServer>& out) = 0;
};

class CQmrtClusterItem final : public CZorBaseImpl<CZorObject, IQmrtClusterItem> {
public:
    static constexpr uint64_t kClassId = 0x18461396088dfee9;

    // server is kept as IZorRpcServer.
    explicit CQmrtClusterItem(IZorBase* server);

    uint64_t GetClassId() override { return kClassId; }

    bool IsBusy() override { return busy_.load(std::memory_order_acquire); }
    bool TryAcquire() override;
    void ReleaseWorker() override;
    void StartClose() override;
    void GetServer(CZorPtr<IZorRpcServer>& out) override { out = server_; }

private:
    ~CQmrtClusterItem() override = default;

    const CZorPtr<IZorRpcServer> server_;
    // The close posted by StartClose, until ReleaseWorker has waited for it;
    // only the thread that gives the worker back touches it.
    CZorPtr<IZorRpcServerCall> closing_;
    // Set on the procedure's thread, cleared on a point server's thread and
    // read by the counting walks on the procedure's thread without a lock.
    std::atomic<bool> busy_{false};
};
