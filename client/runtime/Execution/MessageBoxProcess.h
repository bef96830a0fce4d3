// The running process that a Start operation hands to the caller: it owns
// the procedure's thread and forwards the mailbox operations to the
// procedure, answering finished on its own once the run's environment is
// stopped.
#pragma once

#include "client/runtime/Execution/MessageBox.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/System/Threads/ThreadInterfaces.h"
#include "project/storage/Environment/ExecutionEnvironment.h"

#include <atomic>
#include <cstdint>

class CQmrtMessageBoxProcess final : public CZorBaseImpl<CZorObject, IQmrtMessageBox> {
public:
    static constexpr uint64_t kClassId = 0x31a02951a688c92a;

    // Starts the procedure's thread (normal priority, stack 65000 bytes).
    // out is cleared first; on success it holds the running process. A
    // procedure that does not answer IZorProcedure fails with
    // ZorErrInvalidArgument; a thread that does not start, with the
    // starter's failure.
    [[nodiscard]] static CZorPtr<IZorRc> Start(IQmxxInterface* environment, IQmrtMessageBox* procedure,
                                               CZorPtr<CQmrtMessageBoxProcess>& out);

    uint64_t GetClassId() override { return kClassId; }

    // The procedure's own failure stays with it: posting always succeeds.
    [[nodiscard]] CZorPtr<IZorRc> PostRequest(IZorBase* request) override;
    // Once the environment is stopped: finished, and no message, whatever
    // the procedure still holds.
    void FetchMessage(CZorPtr<IZorBase>& message, bool& finished) override;
    // Stops every procedure of the environment, and this one's thread.
    void Stop() override;

private:
    template <class T, class... Args>
    friend CZorPtr<T> ZorNew(Args&&... args);

    CQmrtMessageBoxProcess(IQmxxInterface* environment, IQmrtMessageBox* procedure) noexcept;
    // Never waits for the thread: unless a fetch has told the caller that
    // the procedure is finished, the thread is asked to stop; then it goes
    // to the reaper, which lets it go once it has ended.
    ~CQmrtMessageBoxProcess() override;

    const CZorPtr<IQmxxInterface> environment_;
    const CZorPtr<IQmrtMessageBox> procedure_;
    CZorPtr<IZorThread> thread_;
    // Set by the fetch that hands out finished; read by the destructor,
    // which may run on another thread.
    std::atomic<bool> finishedFetched_{false};
};
