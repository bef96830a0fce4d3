// One inter-thread call: what the caller posted, and the answer the worker
// gives back. Both sides hold it; its mutex guards the fields. Its events
// are made when a side first asks for one: most callers find the answer
// without sleeping, and most workers never look for a cancel.
#pragma once

#include "core/common/Interaction/InterThread/InterThread.h"
#include "core/common/Object/Ptr.h"
#include "core/common/System/Synchronization/Event.h"

#include <atomic>
#include <cstdint>
#include <mutex>

// The two sides name their waitables alike but mean different events, so
// each gets its own entry point.
struct ZorRpcItCallServerSide : IZorRpcServerCall {
    void GetWaitable(CZorPtr<IZorWaitable>& out) final { GetAnsweredWaitable(out); }
    virtual void GetAnsweredWaitable(CZorPtr<IZorWaitable>& out) = 0;

protected:
    ~ZorRpcItCallServerSide() = default;
};

struct ZorRpcItCallClientSide : IZorRpcClientCall {
    void GetWaitable(CZorPtr<IZorWaitable>& out) final { GetCancelWaitable(out); }
    virtual void GetCancelWaitable(CZorPtr<IZorWaitable>& out) = 0;

protected:
    ~ZorRpcItCallClientSide() = default;
};

class CZorRpcItCall final : public CZorBaseImpl<CZorObject, ZorRpcItCallServerSide, ZorRpcItCallClientSide> {
public:
    static constexpr uint64_t kClassId = 0x16436b457b098f5c;

    // A call holding one reference to params.
    [[nodiscard]] static CZorPtr<IZorRc> Create(uint64_t procedureId, IZorBase* params, CZorPtr<CZorRpcItCall>& out);

    void* QueryInterface(uint64_t iid) override;
    uint64_t GetClassId() override { return kClassId; }

    void GetAnsweredWaitable(CZorPtr<IZorWaitable>& out) override;
    void Cancel() override;
    bool IsAnswered() override { return answered_.load(std::memory_order_acquire); }
    [[nodiscard]] CZorPtr<IZorRc> GetResult(CZorPtr<IZorBase>& result) override;

    void GetCancelWaitable(CZorPtr<IZorWaitable>& out) override;
    bool IsCancelled() override { return cancelled_.load(std::memory_order_acquire); }
    uint64_t GetProcedureId() override;
    void GetParams(CZorPtr<IZorBase>& out) override;
    [[nodiscard]] CZorPtr<IZorRc> Answer(IZorRc* rc, IZorBase* result) override;

    // Answers a call that leaves its queue or server without reaching its
    // handler: ZorErrInvalidCall from `site`. Does nothing to a call that is
    // answered already.
    void AnswerDropped(uint64_t site);

    IZorRpcServerCall* AsServerCall() noexcept { return this; }
    IZorRpcClientCall* AsClientCall() noexcept { return this; }

private:
    template <class T, class... Args>
    friend CZorPtr<T> ZorNew(Args&&... args);

    CZorRpcItCall(uint64_t procedureId, IZorBase* params) noexcept;
    // Traces a call that was never answered.
    ~CZorRpcItCall() override;

    void StoreAnswer(IZorRc* rc, IZorBase* result, bool unlessAnswered);
    // The event behind `slot`, made under the mutex on first use and
    // signalled at once when its flag is already set.
    void GetEvent(CZorPtr<IZorEvent>& slot, const std::atomic<bool>& flag, CZorPtr<IZorWaitable>& out);

    // Never held while anything outside the call runs.
    std::mutex mutex_;
    // Made once and kept; null until a side asks for it.
    CZorPtr<IZorEvent> answeredEvent_;
    CZorPtr<IZorEvent> cancelEvent_;
    uint64_t procedureId_;
    CZorPtr<IZorBase> params_;
    CZorPtr<IZorRc> rc_;
    CZorPtr<IZorBase> result_;
    // Written under the mutex; read without it by the polling questions.
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> answered_{false};
};
