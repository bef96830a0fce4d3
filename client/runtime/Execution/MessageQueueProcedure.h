// The base of the request-queue procedures: one piece of work run once on
// the procedure's thread, whose results reach the caller one at a time
// through a single result slot.
#pragma once

#include "client/runtime/Execution/MessageBox.h"
#include "client/runtime/Execution/MessageSlot.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/System/Synchronization/BreakFlag.h"
#include "core/common/System/Synchronization/Mutex.h"
#include "core/common/System/Threads/ThreadInterfaces.h"
#include "project/storage/Environment/ExecutionEnvironment.h"

#include <cstdint>

class CQmrtMessageQueueProcedure : public CZorBaseImpl<CZorObject, IQmrtMessageBox, IZorProcedure> {
public:
    static constexpr uint64_t kClassId = 0x69d6393148a33f55;

    uint64_t GetClassId() override { return kClassId; }

    // Every subclass takes its requests in a way of its own.
    [[nodiscard]] CZorPtr<IZorRc> PostRequest(IZorBase* request) override = 0;
    void FetchMessage(CZorPtr<IZorBase>& message, bool& finished) override;
    // Both stops: the environment's stop level goes to 1 and the procedure's
    // own stop flag is set. Never blocks.
    void Stop() override;
    // Process once; its failure becomes the last message, then finished.
    void Run() override;

protected:
    explicit CQmrtMessageQueueProcedure(IQmxxInterface* environment);
    ~CQmrtMessageQueueProcedure() override = default;

    // The subclass's work, on the procedure's thread.
    [[nodiscard]] virtual CZorPtr<IZorRc> Process() = 0;

    // On the procedure's thread: waits until the slot is empty, then leaves
    // the result there for the caller. Dropped once the stop flag is set,
    // also while waiting.
    void PostResult(IZorBase* result);

    bool IsStopped() { return stop_->IsSet(); }
    IQmxxInterface* Environment() const noexcept { return environment_.Get(); }

private:
    const CZorPtr<IQmxxInterface> environment_;
    CZorPtr<IZorBreakFlag> stop_;
    CZorPtr<IZorMutex> mutex_;
    // Guarded by mutex_; a fetch wakes a waiting post.
    CQmrtMessageSlot slot_{true};
};
