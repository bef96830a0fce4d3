#include "client/runtime/Execution/Atomic/Optimization/AtomicOptimizationCycle/AtomicPointServer.h"

#include "client/runtime/Execution/Atomic/Optimization/AtomicOptimizationCycle/AtomicPointExecution/AtomicPointExec.h"
#include "client/runtime/Execution/ParallelServer/Cluster.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Values/Integers.h"

#include <utility>
#include <vector>

namespace {

// A call other than the point evaluation.
constexpr uint64_t kUnknownCallSite = 0x389fe98b429b5ced;

// Element i of params as I, or null (traced) when it is missing or of
// another kind.
template <class I>
CZorPtr<I> Element(IZorArray* params, uint64_t i, bool optional = false)
{
    CZorPtr<IZorBase> element;
    if (params && i < params->GetCount())
        params->Get(element, i);
    auto typed = CZorPtr<I>::Query(element);
    if (!typed && !(optional && !element))
        ZOR_TRACE();
    return typed;
}

} // namespace

CQmrtAtomicPointServer::CQmrtAtomicPointServer(IZorBase* environment, IZorEvent* answered) : answered_(answered)
{
    environment_.QueryFrom(environment);
}

void CQmrtAtomicPointServer::Execute(IZorRpcClientCall* call)
{
    breakFlag_ = ZorNew<CQmxxBreakFlag>(environment_.Get(), call);
    const uint64_t id = call->GetProcedureId();
    if (id != QmrtCallAtomicPoint) {
        ZOR_TRACE();
        // Answering a call never fails; a second answer would be traced by the call.
        (void)call->Answer(ZorRcNew(kUnknownCallSite, ZorErrInvalidArgument, id).Get(), nullptr);
        if (answered_)
            (void)answered_->Set();
        return;
    }
    CZorPtr<IZorBase> raw;
    call->GetParams(raw);
    const auto params = CZorPtr<IZorArray>::Query(raw);
    if (!params || params->GetCount() != QmrtAtomicPointParamCount)
        ZOR_TRACE();
    const auto config = Element<IQmrtProjectConfig>(params.Get(), 0);
    const auto atomicInput = Element<IQmrtAtomicInput>(params.Get(), 1);
    const auto solution = Element<IZorInteger>(params.Get(), 2);
    const auto assignment = Element<IZorObjectMap>(params.Get(), 3, true);
    const auto workers = Element<IZorArray>(params.Get(), 4);
    const auto evaluations = Element<IZorInteger>(params.Get(), 5);

    CZorPtr<IZorRc> rc;
    XQmrtAtomicPointExec record;
    if (!solution || !workers || !evaluations) {
        // Without them there is nothing to run; the workers present still
        // go back below.
        rc = ZorRcNew(ZOR_SITE("AtomicPointServer.cpp:Params"), ZorErrInvalidArgument);
    } else {
        XQmrtAtomicPointExec::Init(record, environment_.Get(), breakFlag_.Get(), config.Get(), atomicInput.Get(),
                                   static_cast<uint64_t>(solution->GetValue()), assignment.Get(), workers.Get(),
                                   static_cast<uint64_t>(evaluations->GetValue()));
        rc = ExecuteAtomicPoint(record);
    }
    // The model lets go of the workers' contexts first.
    const CZorPtr<IZorBase> point(rc ? nullptr : static_cast<IZorBase*>(record.point.Get()));
    const std::vector<CZorPtr<IZorBase>> spent = std::move(record.spent);
    record = XQmrtAtomicPointExec{};
    XQmrtCluster::ReleaseWorkers(workers.Get());
    // Answering a call never fails; a second answer would be traced by the call.
    (void)call->Answer(rc.Get(), point.Get());
    if (answered_)
        (void)answered_->Set();
}
