// The evaluation context of one worker between an open call and the close
// (or the next open): it turns the open call into a real section and answers
// the evaluate calls with the section's replies.
#pragma once

#include "client/runtime/Execution/Atomic/Optimization/OptRealSection.h"
#include "core/common/Interaction/InterThread/InterThread.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "project/storage/Environment/ExecutionEnvironment.h"

#include <cstdint>

class CQmrtParallelContextServer final : public CZorBaseImpl<CZorObject, IZorRpcItServer> {
public:
    static constexpr uint64_t kClassId = 0x4e9924c1d00478de;

    // environment is kept as IQmxxInterface.
    explicit CQmrtParallelContextServer(IZorBase* environment);

    uint64_t GetClassId() override { return kClassId; }

    // Open and evaluate calls; any other call is answered with
    // ZorErrInvalidCall, since its caller waits without a time-out.
    void Execute(IZorRpcClientCall* call) override;

private:
    ~CQmrtParallelContextServer() override = default;

    void OpenContext(IZorRpcClientCall* call);
    void EvaluateContext(IZorRpcClientCall* call);

    // Released in reverse: the section before the environment.
    const CZorPtr<IQmxxInterface> environment_;
    CZorPtr<IQmrtOptRealSection> section_;
};
