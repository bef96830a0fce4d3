// The threads the system starts besides the UI thread: each runs one
// runnable at a chosen priority and stack size, catches whatever escapes it,
// and is stopped and joined when its last reference goes.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/System/Synchronization/Waitable.h"
#include "core/common/System/Threads/ThreadInterfaces.h"
#include "platform/Thread/Thread.h"

#include <cstdint>
#include <memory>
#include <optional>

// Priorities: 0 lowest, 0x4000 below normal, 0x8000 normal, 0xc000 above
// normal, 0xffff highest; any other value counts as normal.
struct ZorThreadParams {
    // Required; without one the thread traces and ends with exit code 1.
    CZorPtr<IZorProcedure> runnable;
    CZorPtr<IZorThreadExitCallback> exitCallback;
    uint64_t priority = 0x8000;
    // Bytes of stack wanted; 0 for the default. The thread gets at least
    // 1 MiB; a size beyond 32 bits is traced and capped.
    uint64_t stackSize = 0;
};

class CZorWinThread final : public CZorBaseImpl<CZorObject, IZorThread, IZorWinHandle, IZorWaitable> {
public:
    static constexpr uint64_t kClassId = 0x9cab3b23;

    CZorWinThread();

    // Takes over the record's settings and starts the thread, which runs the
    // runnable only after its id is stored. An object starts once: a second
    // start fails with ZorErrInvalidCall.
    [[nodiscard]] CZorPtr<IZorRc> Start(const ZorThreadParams& params);

    void Stop() override;
    bool IsRunning() override;
    void GetWaitable(CZorPtr<IZorWaitable>& out) override;
    zor::platform::Waitable* GetHandle() override { return &thread_; }
    uint64_t GetClassId() override { return kClassId; }

    // 0 until started.
    uint32_t GetThreadId() const noexcept { return threadId_; }
    // Once the thread has ended: 0 after a normal run, 1 when the runnable
    // threw (or was missing), 2 when its clean-up threw.
    std::optional<uint32_t> GetExitCode() const noexcept { return thread_.ExitCode(); }

private:
    // What the thread itself uses; it outlives this object when the thread
    // drops its own last reference.
    struct RunState;

    static uint32_t RunThread(RunState& run) noexcept;
    static void StopRun(RunState& run);

    // Stops the thread and waits for its end; on the thread itself it only
    // stops and lets the thread end on its own.
    ~CZorWinThread() override;

    const std::shared_ptr<RunState> run_;
    uint32_t threadId_ = 0;
    zor::platform::Thread thread_;
};

// out is cleared first; on success it holds the running thread.
[[nodiscard]] CZorPtr<IZorRc> ZorWinStartThread(const ZorThreadParams& params, CZorPtr<IZorThread>& out);
