// The worker's side of one worker of the optimization cluster: the handler
// its call server runs, holding at most one evaluation context.
#pragma once

#include "core/common/Interaction/InterThread/InterThread.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "project/storage/Environment/ExecutionEnvironment.h"

#include <cstdint>

class CQmrtParallelItServer final : public CZorBaseImpl<CZorObject, IZorRpcItServer> {
public:
    static constexpr uint64_t kClassId = 0x4c0f1e05612cfe8a;

    // environment is kept as IQmxxInterface.
    explicit CQmrtParallelItServer(IZorBase* environment);

    uint64_t GetClassId() override { return kClassId; }

    // On the worker's thread, one call at a time, so the context needs no lock.
    void Execute(IZorRpcClientCall* call) override;

private:
    ~CQmrtParallelItServer() override = default;

    CZorPtr<IQmxxInterface> environment_;
    CZorPtr<IZorRpcItServer> context_;
};
