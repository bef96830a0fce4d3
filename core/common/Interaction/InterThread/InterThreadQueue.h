// The queue between the threads that post calls and the one server thread
// that takes them, first in, first out.
#pragma once

#include "core/common/Interaction/InterThread/InterThread.h"
#include "core/common/Interaction/InterThread/ItCall.h"
#include "core/common/Object/Ptr.h"
#include "core/common/System/Synchronization/Event.h"
#include "core/common/System/Synchronization/Mutex.h"

#include <atomic>
#include <cstdint>
#include <deque>

class CZorRpcInterThreadQueue final : public CZorBaseImpl<CZorObject, IZorRpcServer, IZorRpcClient> {
public:
    static constexpr uint64_t kClassId = 0x7227d68247efb6c6;

    // An open, empty queue.
    [[nodiscard]] static CZorPtr<IZorRc> Create(CZorPtr<CZorRpcInterThreadQueue>& out);
    // The same over the caller's manual-reset event, not signalled, which
    // the queue then owns: the way to try a queue whose event fails.
    [[nodiscard]] static CZorPtr<IZorRc> Create(IZorEvent* event, CZorPtr<CZorRpcInterThreadQueue>& out);

    uint64_t GetClassId() override { return kClassId; }

    [[nodiscard]] CZorPtr<IZorRc> Call(uint64_t procedureId, IZorBase* params, CZorPtr<IZorRpcServerCall>& out) override;
    [[nodiscard]] CZorPtr<IZorRc> Close() override;

    void GetWaitable(CZorPtr<IZorWaitable>& out) override;
    bool TakeNext(CZorPtr<IZorRpcClientCall>& out) override;
    // TakeNext for the server loop, which needs both sides of the call.
    bool TakeNextCall(CZorPtr<CZorRpcItCall>& out);
    // A call waits or the queue is closed: what the event says, read
    // without its lock, for a server that looks before it sleeps.
    bool HasWork() const noexcept
    {
        return waiting_.load(std::memory_order_acquire) != 0 || closed_.load(std::memory_order_acquire);
    }
    bool IsClosed() const noexcept { return closed_.load(std::memory_order_acquire); }

private:
    template <class T, class... Args>
    friend CZorPtr<T> ZorNew(Args&&... args);

    using Calls = std::deque<CZorPtr<CZorRpcItCall>>;

    CZorRpcInterThreadQueue() = default;
    // Calls still waiting are answered as dropped.
    ~CZorRpcInterThreadQueue() override;

    static void AnswerDropped(Calls& calls, uint64_t site);

    CZorPtr<IZorMutex> mutex_;
    // Manual-reset, so a post is never missed: only the taker resets it,
    // under the mutex, when it leaves an open queue empty; a poster sets it
    // under the mutex before the push, so that no call waits in a queue
    // whose server was not woken for it.
    CZorPtr<IZorEvent> event_;
    Calls pending_;
    // pending_'s size, written under the mutex.
    std::atomic<uint64_t> waiting_{0};
    std::atomic<bool> closed_{false};
};
