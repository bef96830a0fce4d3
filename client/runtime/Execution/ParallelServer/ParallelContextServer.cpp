/*
 * Serves one worker's open and evaluate calls. An open checks its seven parameters, puts them into
 * QmrtOptRealSectionParams and replaces the held section with a new real section; the answer is
 * that section's Open result. An evaluate checks its parameters in a fixed order: the count, a
 * held section, the kind and, for a fit, the order. It then answers with the section's Evaluate
 * result. Each refusal is traced and answered with its own site.
 */
#include "client/runtime/Execution/ParallelServer/ParallelContextServer.h"

#include "client/runtime/Execution/ParallelServer/WorkerCalls.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/Integers.h"

#include <cstdint>
#include <utility>

namespace {

// Where a context evaluation call is refused.
constexpr uint64_t kTooFewParamsSite = 0x730e04d5b45f6a8a;
constexpr uint64_t kNoSectionSite = 0xc8cd8c4a23034e66;
constexpr uint64_t kFitWithoutPointSite = 0xcf582d5e08bb82f5;

// The open call must carry exactly this many elements. Indices 0 to 3, 5 and 6 are read; index 4
// is not.
constexpr uint64_t kOpenParameterCount = 7;

// Null when the call's parameters are missing or are not an array. Callers treat that as too few
// parameters.
CZorPtr<IZorArray> ParamsOf(IZorRpcClientCall* call)
{
    CZorPtr<IZorBase> params;
    call->GetParams(params);
    return CZorPtr<IZorArray>::Query(params);
}

} // namespace

CQmrtParallelContextServer::CQmrtParallelContextServer(IZorBase* environment)
    : environment_(CZorPtr<IQmxxInterface>::Query(environment))
{
}

void CQmrtParallelContextServer::Execute(IZorRpcClientCall* call)
{
    if (!call) {
        ZOR_TRACE();
        return;
    }
    switch (call->GetProcedureId()) {
    case QmrtCallOpenContext:
        OpenContext(call);
        return;
    case QmrtCallEvaluate:
        EvaluateContext(call);
        return;
    default:
        ZOR_TRACE();
        QmrtAnswerCall(call, ZorRcNew(ZOR_SITE("ParallelContextServer.cpp:UnknownCall"), ZorErrInvalidCall).Get(),
                       nullptr);
        return;
    }
}

void CQmrtParallelContextServer::OpenContext(IZorRpcClientCall* call)
{
    // The section's model stops when the run stops or the opener cancels.
    const auto breakFlag = ZorNew<CQmxxBreakFlag>(environment_.Get(), call);

    const CZorPtr<IZorArray> params = ParamsOf(call);
    QmrtOptRealSectionParams section;
    // Six or eight elements fail here, just as a missing array does.
    bool complete = params && params->GetCount() == kOpenParameterCount;
    if (complete) {
        section.breakFlag = breakFlag;
        section.environment = environment_;
        section.projectConfig = ZorArrayGetAs<IQmrtProjectConfig>(params.Get(), 0);
        CZorPtr<IZorBase> assignment;
        // The assignment is read untyped so that a null one can pass the check below, while a
        // non-null element that is not an IZorObjectMap fails it.
        params->Get(assignment, 1);
        section.genericAssignment = CZorPtr<IZorObjectMap>::Query(assignment);
        section.sources = ZorArrayGetAs<IZorAcStdSourceFactory>(params.Get(), 2);
        const auto counter = ZorArrayGetAs<IZorInteger>(params.Get(), 3);
        const auto start = ZorArrayGetAs<IZorTimestamp>(params.Get(), 5);
        const auto end = ZorArrayGetAs<IZorTimestamp>(params.Get(), 6);
        complete = section.projectConfig && (!assignment || section.genericAssignment) && section.sources &&
                   counter && start && end;
        if (complete) {
            // The counter, start and end are only read once every element has the expected type.
            section.cacheCounter = static_cast<uint64_t>(counter->GetValue());
            section.start = start->GetTime();
            section.end = end->GetTime();
        }
    }
    if (!complete) {
        // No section is left to evaluate: evaluate calls get the no-section
        // answer rather than run on what an earlier open left.
        ZOR_TRACE();
        // The earlier section is dropped even on a refused open.
        section_.Reset();
        QmrtAnswerCall(call, ZorRcNew(ZOR_SITE("ParallelContextServer.cpp:OpenParameters"), ZorErrInvalidArgument).Get(),
                       nullptr);
        return;
    }

    // The old section and its model are released before the new one is built, so two sections
    // never coexist.
    section_.Reset();
    section_ = ZorNew<CQmrtOptRealSection>(std::move(section));
    // Kept even when the open fails: its evaluations answer that failure.
    const CZorPtr<IZorRc> rc = section_->Open();
    QmrtAnswerCall(call, rc.Get(), nullptr);
}

void CQmrtParallelContextServer::EvaluateContext(IZorRpcClientCall* call)
{
    const CZorPtr<IZorArray> params = ParamsOf(call);
    // Missing parameters count as zero and get the too-few answer.
    const uint64_t count = params ? params->GetCount() : 0;
    if (count < 2) {
        ZOR_TRACE();
        QmrtAnswerCall(call, ZorRcNew(kTooFewParamsSite, ZorErrInvalidArgument).Get(), nullptr);
        return;
    }
    // This check comes after the count check, so a one-element call is refused as too few even
    // when no section is held.
    if (!section_) {
        ZOR_TRACE();
        QmrtAnswerCall(call, ZorRcNew(kNoSectionSite, ZorErrInvalidArgument).Get(), nullptr);
        return;
    }
    const auto kind = ZorArrayGetAs<IZorInteger>(params.Get(), 0);
    if (!kind) {
        ZOR_TRACE();
        QmrtAnswerCall(call, ZorRcNew(ZOR_SITE("ParallelContextServer.cpp:EvaluateKind"), ZorErrInvalidArgument).Get(),
                       nullptr);
        return;
    }
    // Any non-zero kind means fit. For example, kind 1 with only [kind, values] is refused with
    // the fit-without-point site, while kind 0 needs just those two elements.
    const bool fit = kind->GetValue() != 0;
    if (fit && count < 3) {
        ZOR_TRACE();
        QmrtAnswerCall(call, ZorRcNew(kFitWithoutPointSite, ZorErrInvalidArgument).Get(), nullptr);
        return;
    }
    // A data evaluation keeps order 0.
    uint64_t order = 0;
    if (fit) {
        const auto given = ZorArrayGetAs<IZorInteger>(params.Get(), 2);
        if (!given) {
            ZOR_TRACE();
            QmrtAnswerCall(call,
                           ZorRcNew(ZOR_SITE("ParallelContextServer.cpp:EvaluateOrder"), ZorErrInvalidArgument).Get(),
                           nullptr);
            return;
        }
        order = static_cast<uint64_t>(given->GetValue());
    }
    // Nothing checks this element's type here; an element that is not an IZorObjectMap reaches
    // Evaluate as null.
    const auto values = ZorArrayGetAs<IZorObjectMap>(params.Get(), 1);
    CZorPtr<IZorBase> result;
    const CZorPtr<IZorRc> rc = section_->Evaluate(values.Get(), order, fit, result);
    // A result goes back only with success; a failed evaluation sends its return code alone.
    QmrtAnswerCall(call, rc.Get(), rc ? nullptr : result.Get());
}
