/*
 * Runs a message-box procedure on a thread of its own and stands between it and the desktop. Start
 * builds the process, then has QmrtStartThread fill thread_. The mailbox calls go straight to the
 * procedure, except that a non-zero stop level in the environment makes a fetch answer finished at
 * once. The fetch that hands out finished records it, so the destructor stops the thread only if a
 * finish was not yet seen, and then passes the thread to the reaper.
 */
#include "client/runtime/Execution/MessageBoxProcess.h"

#include "client/runtime/Execution/ProcedureThread.h"
#include "client/runtime/Execution/ProcessReaper.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/System/Threads/Thread.h"

#include <utility>

namespace {

constexpr uint64_t kNormalPriority = 0x8000;
constexpr uint64_t kProcedureStackSize = 65000;

} // namespace

CQmrtMessageBoxProcess::CQmrtMessageBoxProcess(IQmxxInterface* environment, IQmrtMessageBox* procedure) noexcept
    : environment_(environment), procedure_(procedure)
{
}

CQmrtMessageBoxProcess::~CQmrtMessageBoxProcess()
{
    // A process whose thread never started, because Start failed, has nothing to stop or reap.
    if (!thread_)
        return;
    if (!finishedFetched_.load(std::memory_order_acquire))
        thread_->Stop();
    QmrtReapThread(std::move(thread_));
}

CZorPtr<IZorRc> CQmrtMessageBoxProcess::Start(IQmxxInterface* environment, IQmrtMessageBox* procedure,
                                              CZorPtr<CQmrtMessageBoxProcess>& out)
{
    out = nullptr;
    if (!environment)
        return ZorRcNew(ZOR_SITE("MessageBoxProcess.cpp:Environment"), ZorErrInvalidArgument);
    ZorThreadParams params;
    params.runnable = CZorPtr<IZorProcedure>::Query(procedure);
    if (!params.runnable)
        return ZorRcNew(ZOR_SITE("MessageBoxProcess.cpp:Procedure"), ZorErrInvalidArgument);
    params.priority = kNormalPriority;
    params.stackSize = kProcedureStackSize;

    // The process is built before its thread starts, so a failed start just drops it and out stays
    // null.
    const auto process = ZorNew<CQmrtMessageBoxProcess>(environment, procedure);
    if (CZorPtr<IZorRc> rc = QmrtStartThread(params, process->thread_))
        return rc;
    out = process;
    return nullptr;
}

CZorPtr<IZorRc> CQmrtMessageBoxProcess::PostRequest(IZorBase* request)
{
    const CZorPtr<IZorRc> refused = procedure_->PostRequest(request);
    return nullptr;
}

void CQmrtMessageBoxProcess::FetchMessage(CZorPtr<IZorBase>& message, bool& finished)
{
    message.Reset();
    finished = false;
    if (environment_->GetStopLevel() != 0) {
        finished = true;
    } else {
        procedure_->FetchMessage(message, finished);
    }
    if (finished)
        finishedFetched_.store(true, std::memory_order_release);
}

void CQmrtMessageBoxProcess::Stop()
{
    // Setting the stop level first makes every later fetch answer finished, even while the thread
    // is still ending.
    environment_->SetStopLevel(1);
    if (thread_)
        thread_->Stop();
}
