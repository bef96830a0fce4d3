// The stop flag of one task that a worker thread runs: it says "stop" when
// the task was told to stop, when its run's environment is stopping, or when
// the inter-thread call that carries the task was cancelled.
#pragma once

#include "core/common/Interaction/InterThread/InterThread.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "project/storage/Environment/ExecutionEnvironment.h"

#include <atomic>
#include <cstdint>

// Not an IZorBreakFlag: code that takes one cannot be handed a task's flag
// by mistake.
struct IQmxxBreakFlag : IZorBase {
    ZOR_INTERFACE(IQmxxBreakFlag, IZorBase, 0xd3e92e134796427d)

    virtual bool IsSet() = 0;
    // Stops this task only.
    virtual void Set() = 0;
};

class CQmxxBreakFlag final : public CZorBaseImpl<CZorObject, IQmxxBreakFlag> {
public:
    static constexpr uint64_t kClassId = 0xeb1a3f96c93c369b;

    // Either may be null; each is kept only when it answers its interface
    // (IQmxxInterface, IZorRpcClientCall).
    CQmxxBreakFlag(IZorBase* environment, IZorBase* call);

    uint64_t GetClassId() override { return kClassId; }

    bool IsSet() override;
    void Set() override { set_.store(true, std::memory_order_release); }

private:
    ~CQmxxBreakFlag() override = default;

    CZorPtr<IQmxxInterface> environment_;
    CZorPtr<IZorRpcClientCall> call_;
    // Set by whoever stops the task, read by the task's own thread.
    std::atomic<bool> set_{false};
};
