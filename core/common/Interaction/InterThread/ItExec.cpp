/*
 * Starts inter-thread call servers, each on a thread of its own. StartServer makes the procedure
 * in the mode asked for, takes its queue as the server interface, then starts a thread that runs
 * the procedure. The multi-call entry wraps that thread and queue. The single-call entry first
 * posts its one call, then wraps the thread and that call.
 */
#include "core/common/Interaction/InterThread/ItExec.h"

#include "core/common/Interaction/InterThread/ItServerProcedure.h"
#include "core/common/System/Threads/Thread.h"

namespace {

constexpr uint64_t kServerStackSize = 65000;

// The server's procedure and its queue, and the thread that runs it.
CZorPtr<IZorRc> StartServer(CZorRpcItServerProcedure::Mode mode, uint64_t priority, IZorBase* handler,
                            CZorPtr<IZorRpcServer>& server, CZorPtr<IZorThread>& thread)
{
    CZorPtr<CZorRpcItServerProcedure> procedure;
    if (CZorPtr<IZorRc> rc = CZorRpcItServerProcedure::Create(mode, handler, procedure))
        return rc;
    // Asked before the thread runs: from then on the server may end at any
    // time and let go of its queue.
    procedure->GetServer(server);

    ZorThreadParams params;
    params.runnable = procedure;
    params.priority = priority;
    params.stackSize = kServerStackSize;
    return ZorWinStartThread(params, thread);
}

} // namespace

CZorRpcItMultiExec::~CZorRpcItMultiExec()
{
    server_.Reset();
    thread_.Reset();
}

CZorPtr<IZorRc> CZorRpcItMultiExec::Call(uint64_t procedureId, IZorBase* params, CZorPtr<IZorRpcServerCall>& out)
{
    // Goes straight to the server's queue; once the loop has ended, that queue is closed and
    // answers new calls at once instead of keeping them.
    return server_->Call(procedureId, params, out);
}

CZorPtr<IZorRc> CZorRpcItMultiExec::Close()
{
    return server_->Close();
}

CZorRpcItSingleExec::~CZorRpcItSingleExec()
{
    call_.Reset();
    thread_.Reset();
}

CZorPtr<IZorRc> ZorRpcStartMultiExecServer(uint64_t priority, IZorBase* handler, CZorPtr<IZorRpcServer>& out)
{
    out = nullptr;
    CZorPtr<IZorRpcServer> server;
    CZorPtr<IZorThread> thread;
    if (CZorPtr<IZorRc> rc = StartServer(CZorRpcItServerProcedure::Mode::ServeUntilClosed, priority, handler, server,
                                         thread))
        return rc;
    // Thread and server move into the wrapper, so from now on only its release stops the thread.
    out = ZorNew<CZorRpcItMultiExec>(std::move(thread), std::move(server));
    return nullptr;
}

CZorPtr<IZorRc> ZorRpcStartSingleExecServer(uint64_t priority, uint64_t procedureId, IZorBase* params,
                                            IZorBase* handler, CZorPtr<IZorRpcServerCall>& out)
{
    out = nullptr;
    CZorPtr<IZorRpcServer> server;
    CZorPtr<IZorThread> thread;
    if (CZorPtr<IZorRc> rc = StartServer(CZorRpcItServerProcedure::Mode::ServeOneCall, priority, handler, server,
                                         thread))
        return rc;
    CZorPtr<IZorRpcServerCall> call;
    // On failure the locals go out of scope here, releasing the server and the thread just
    // started.
    if (CZorPtr<IZorRc> rc = server->Call(procedureId, params, call))
        return rc;
    // In ServeOneCall mode the loop ends after this call, and holding the call keeps the thread.
    out = ZorNew<CZorRpcItSingleExec>(std::move(thread), std::move(call));
    return nullptr;
}
