// CQmrtTradingInstructionsProcedure: computes the broker instructions of a
// trading input on a thread of its own and hands them, or the failure, to
// the desktop as its one message.
#pragma once

#include "client/runtime/Execution/MessageBox.h"
#include "client/runtime/Execution/MessageSlot.h"
#include "client/runtime/Input/RuntimeInputs.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/System/Synchronization/Mutex.h"
#include "core/common/System/Threads/ThreadInterfaces.h"
#include "project/storage/Environment/ExecutionEnvironment.h"

#include <cstdint>

class CQmrtTradingInstructionsProcedure final
    : public CZorBaseImpl<CZorObject, IQmrtMessageBox, IZorProcedure> {
public:
    static constexpr uint64_t kClassId = 0x60e19aa9a4e962e;

    CQmrtTradingInstructionsProcedure(IQmxxInterface* environment, IQmrtTradingInput* tradingInput);

    uint64_t GetClassId() override { return kClassId; }

    // The request replaces the trading input (the desktop posts the one it
    // started with); always succeeds.
    [[nodiscard]] CZorPtr<IZorRc> PostRequest(IZorBase* request) override;
    void FetchMessage(CZorPtr<IZorBase>& message, bool& finished) override;
    // Raises the environment's stop level to 1. Never blocks.
    void Stop() override;
    // One calculation; its array of IQmrtPortInstruction or its failure
    // becomes the message, then the procedure is finished.
    void Run() override;

private:
    ~CQmrtTradingInstructionsProcedure() override = default;

    // Waits in whole 10 ms sleeps for an empty slot; dropped once a stop is
    // asked.
    void PostMessage(IZorBase* message);
    bool Stopped();

    const CZorPtr<IQmxxInterface> environment_;
    CZorPtr<IZorMutex> mutex_;
    // Both guarded by mutex_. No fetch wakes a waiting post.
    CQmrtMessageSlot slot_{false};
    CZorPtr<IQmrtTradingInput> tradingInput_;
};
