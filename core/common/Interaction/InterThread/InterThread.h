// Inter-thread calls: a caller posts a procedure id and a parameter object to
// a server thread and waits for the answer, a return code and a result.
//
// The server side of a call is the caller's view (post, wait, read the
// answer); the client side is the worker's view (take, work, answer).
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/System/Synchronization/Waitable.h"

#include <cstdint>

// A server that takes a call with this id answers it with success and no
// result, and ends.
inline constexpr uint64_t ZorRpcQuitId = 0x31cc951261a1e4b2;

struct IZorRpcServerCall : IZorBase {
    ZOR_INTERFACE(IZorRpcServerCall, IZorBase, 0x2caaee63c67a6c98)

    // Signalled once the call is answered.
    virtual void GetWaitable(CZorPtr<IZorWaitable>& out) = 0;
    // Asks the worker to give up; it still answers the call.
    virtual void Cancel() = 0;
    virtual bool IsAnswered() = 0;
    // The answer's return code (null: the work succeeded) and result. Asked
    // before the answer, it traces and fails with ZorErrInvalidCall.
    [[nodiscard]] virtual CZorPtr<IZorRc> GetResult(CZorPtr<IZorBase>& result) = 0;
};

struct IZorRpcClientCall : IZorBase {
    ZOR_INTERFACE(IZorRpcClientCall, IZorBase, 0x836ec4e44a019abd)

    // Signalled once the call is cancelled.
    virtual void GetWaitable(CZorPtr<IZorWaitable>& out) = 0;
    virtual bool IsCancelled() = 0;
    // 0 once answered.
    virtual uint64_t GetProcedureId() = 0;
    // Null once answered.
    virtual void GetParams(CZorPtr<IZorBase>& out) = 0;
    // The worker answers exactly once; a second answer is traced and
    // replaces the first.
    [[nodiscard]] virtual CZorPtr<IZorRc> Answer(IZorRc* rc, IZorBase* result) = 0;
};

// Where callers post calls.
struct IZorRpcServer : IZorBase {
    ZOR_INTERFACE(IZorRpcServer, IZorBase, 0xadf57b14b190d6e7)

    [[nodiscard]] virtual CZorPtr<IZorRc> Call(uint64_t procedureId, IZorBase* params,
                                               CZorPtr<IZorRpcServerCall>& out) = 0;
    // Takes no further calls. Calls still waiting, and calls posted later,
    // are answered with ZorErrInvalidCall at once, so no caller waits for
    // ever on a server that is gone.
    [[nodiscard]] virtual CZorPtr<IZorRc> Close() = 0;
};

// Where the server thread takes calls.
struct IZorRpcClient : IZorBase {
    ZOR_INTERFACE(IZorRpcClient, IZorBase, 0x9e517f00f97754fb)

    // Signalled while calls wait or once the queue is closed.
    virtual void GetWaitable(CZorPtr<IZorWaitable>& out) = 0;
    // The oldest waiting call; false when none waits or the queue is closed.
    virtual bool TakeNext(CZorPtr<IZorRpcClientCall>& out) = 0;
};

// The work a server thread does for each call it takes.
struct IZorRpcItServer : IZorBase {
    ZOR_INTERFACE(IZorRpcItServer, IZorBase, 0xba2121f231395ea5)

    // Must answer the call exactly once (here or through a server it hands
    // the call on to) and return: the server never answers in its place,
    // and it takes no further call before Execute returns.
    virtual void Execute(IZorRpcClientCall* call) = 0;
};

struct IZorRpcItServerProcedure : IZorBase {
    ZOR_INTERFACE(IZorRpcItServerProcedure, IZorBase, 0x21d54d9d2f40e7de)

    // The server's queue; null once the server has ended.
    virtual void GetServer(CZorPtr<IZorRpcServer>& out) = 0;
};
