#include "client/runtime/Execution/ParallelServer/WorkerCalls.h"

#include "core/common/Object/Tracer.h"

void QmrtAnswerCall(IZorRpcClientCall* call, IZorRc* rc, IZorBase* result)
{
    if (!call) {
        ZOR_TRACE();
        return;
    }
    if (const CZorPtr<IZorRc> refused = call->Answer(rc, result))
        ZOR_TRACE();
}
