/*
 * Answers stop when the task's own flag is set, then the environment's stop level, then the call's
 * cancellation; a missing part counts as not stopping.
 */
#include "project/storage/Environment/BreakFlag.h"

CQmxxBreakFlag::CQmxxBreakFlag(IZorBase* environment, IZorBase* call)
    : environment_(CZorPtr<IQmxxInterface>::Query(environment)), call_(CZorPtr<IZorRpcClientCall>::Query(call))
{
}

bool CQmxxBreakFlag::IsSet()
{
    if (set_.load(std::memory_order_acquire))
        return true;
    if (environment_ && environment_->GetStopLevel() != 0)
        return true;
    return call_ && call_->IsCancelled();
}
