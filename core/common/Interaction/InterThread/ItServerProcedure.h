// The loop of a server thread: takes calls from its own queue in arrival
// order and hands each to the handler, until the queue is closed, a quit
// call arrives, its one call is done (single-call mode) or it is stopped.
#pragma once

#include "core/common/Interaction/InterThread/InterThread.h"
#include "core/common/Interaction/InterThread/InterThreadQueue.h"
#include "core/common/Object/Ptr.h"
#include "core/common/System/Synchronization/Mutex.h"
#include "core/common/System/Threads/ThreadInterfaces.h"

#include <atomic>
#include <cstdint>

class CZorRpcItServerProcedure final : public CZorBaseImpl<CZorObject, IZorProcedure, IZorRpcItServerProcedure> {
public:
    static constexpr uint64_t kClassId = 0xe795c7f6962065cc;

    enum class Mode : uint8_t { ServeUntilClosed = 0, ServeOneCall = 1 };

    // Fails with ZorErrInvalidCall when the handler does not answer
    // IZorRpcItServer.
    [[nodiscard]] static CZorPtr<IZorRc> Create(Mode mode, IZorBase* handler,
                                                CZorPtr<CZorRpcItServerProcedure>& out);

    uint64_t GetClassId() override { return kClassId; }

    void Run() override;
    // Closes the queue (its waiting calls are answered as dropped) and
    // cancels the call in progress; never waits for the handler.
    void Stop() override;
    void GetServer(CZorPtr<IZorRpcServer>& out) override;

private:
    template <class T, class... Args>
    friend CZorPtr<T> ZorNew(Args&&... args);

    explicit CZorRpcItServerProcedure(Mode mode) noexcept : mode_(mode) {}
    ~CZorRpcItServerProcedure() override;

    // One turn of the loop; false when the loop must end.
    bool ServeNext(CZorRpcInterThreadQueue& queue, IZorRpcItServer& handler, IZorWaitable* waitable);
    // Closes the queue and lets go of queue and handler.
    void EndLoop(CZorRpcInterThreadQueue& queue);

    CZorPtr<IZorMutex> mutex_;
    CZorPtr<IZorRpcItServer> handler_;
    CZorPtr<CZorRpcInterThreadQueue> queue_;
    CZorPtr<CZorRpcItCall> current_;
    const Mode mode_;
    std::atomic<bool> stop_{false};
    // The loop's thread only: the last turn served a call.
    bool servedLast_ = false;
};
