// Starting call servers. Each server runs its loop on a thread of its own
// (stack 65000 bytes, no exit callback, the given priority); the object
// handed back owns that thread, so releasing it stops the server and
// returns only once the handler has returned from the call in progress.
#pragma once

#include "core/common/Interaction/InterThread/InterThread.h"
#include "core/common/Object/Ptr.h"
#include "core/common/System/Threads/ThreadInterfaces.h"

#include <cstdint>

// A server that serves calls until it is closed or quit.
class CZorRpcItMultiExec final : public CZorBaseImpl<CZorObject, IZorRpcServer> {
public:
    static constexpr uint64_t kClassId = 0xecfecf0b90a5aeac;

    CZorRpcItMultiExec(CZorPtr<IZorThread> thread, CZorPtr<IZorRpcServer> server) noexcept
        : thread_(std::move(thread)), server_(std::move(server))
    {
    }

    uint64_t GetClassId() override { return kClassId; }
    [[nodiscard]] CZorPtr<IZorRc> Call(uint64_t procedureId, IZorBase* params, CZorPtr<IZorRpcServerCall>& out) override;
    [[nodiscard]] CZorPtr<IZorRc> Close() override;

private:
    // The queue goes first, then the thread, whose release stops and joins it.
    ~CZorRpcItMultiExec() override;

    CZorPtr<IZorThread> thread_;
    CZorPtr<IZorRpcServer> server_;
};

// The one call of a single-call server, which keeps the server's thread as
// long as the call is held.
class CZorRpcItSingleExec final : public CZorBaseImpl<CZorObject, IZorRpcServerCall> {
public:
    static constexpr uint64_t kClassId = 0xa2642b3d9d1b7eb6;

    CZorRpcItSingleExec(CZorPtr<IZorThread> thread, CZorPtr<IZorRpcServerCall> call) noexcept
        : thread_(std::move(thread)), call_(std::move(call))
    {
    }

    uint64_t GetClassId() override { return kClassId; }
    void GetWaitable(CZorPtr<IZorWaitable>& out) override { call_->GetWaitable(out); }
    void Cancel() override { call_->Cancel(); }
    bool IsAnswered() override { return call_->IsAnswered(); }
    [[nodiscard]] CZorPtr<IZorRc> GetResult(CZorPtr<IZorBase>& result) override { return call_->GetResult(result); }

private:
    // The call goes first, then the thread, whose release stops and joins it.
    ~CZorRpcItSingleExec() override;

    CZorPtr<IZorThread> thread_;
    CZorPtr<IZorRpcServerCall> call_;
};

// handler must answer IZorRpcItServer (else ZorErrInvalidCall). out is
// cleared first; on success it holds the running server.
[[nodiscard]] CZorPtr<IZorRc> ZorRpcStartMultiExecServer(uint64_t priority, IZorBase* handler,
                                                         CZorPtr<IZorRpcServer>& out);

// Starts a server and posts it the one call; out is cleared first and on
// success holds that call.
[[nodiscard]] CZorPtr<IZorRc> ZorRpcStartSingleExecServer(uint64_t priority, uint64_t procedureId, IZorBase* params,
                                                          IZorBase* handler, CZorPtr<IZorRpcServerCall>& out);
