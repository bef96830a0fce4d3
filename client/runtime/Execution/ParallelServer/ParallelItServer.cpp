/*
 * Routes a worker's calls to at most one evaluation context. Opening builds a fresh
 * CQmrtParallelContextServer, which answers the open call itself. Evaluate calls go to the held
 * context, a close drops that context, and the has-context call reports 1 or 0.
 */
#include "client/runtime/Execution/ParallelServer/ParallelItServer.h"

#include "client/runtime/Execution/ParallelServer/ParallelContextServer.h"
#include "client/runtime/Execution/ParallelServer/WorkerCalls.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Values/Integers.h"

namespace {

// An evaluation before any context was opened.
constexpr uint64_t kNoContextSite = 0x7ce41f53a153e584;
// A call id the worker does not know.
constexpr uint64_t kUnknownCallSite = 0xc1cd0c818981aa68;

} // namespace

CQmrtParallelItServer::CQmrtParallelItServer(IZorBase* environment)
    : environment_(CZorPtr<IQmxxInterface>::Query(environment))
{
}

void CQmrtParallelItServer::Execute(IZorRpcClientCall* call)
{
    if (!call) {
        ZOR_TRACE();
        return;
    }
    switch (call->GetProcedureId()) {
    case QmrtCallOpenContext:
        // The old context and its model go before the new one compiles.
        context_.Reset();
        context_ = ZorNew<CQmrtParallelContextServer>(environment_.Get());
        // The new context answers the open call, including a refused or failed open. It is kept in
        // either case.
        context_->Execute(call);
        return;
    case QmrtCallEvaluate:
        // The context is kept after a failed open, so its later evaluates get the context's own
        // refusal rather than the no-context answer.
        if (context_) {
            context_->Execute(call);
            return;
        }
        ZOR_TRACE();
        QmrtAnswerCall(call, ZorRcNew(kNoContextSite, ZorErrInvalidCall).Get(), nullptr);
        return;
    case QmrtCallCloseContext:
        // A close with no context held still answers success.
        context_.Reset();
        QmrtAnswerCall(call, nullptr, nullptr);
        return;
    case QmrtCallHasContext:
        // The result is an IZorInteger: 1 when a context is held, 0 when not.
        QmrtAnswerCall(call, nullptr, ZorNew<CZorInteger>(context_ ? 1 : 0)->AsBase());
        return;
    default:
        ZOR_TRACE();
        QmrtAnswerCall(call, ZorRcNew(kUnknownCallSite, ZorErrInvalidCall).Get(), nullptr);
        return;
    }
}
