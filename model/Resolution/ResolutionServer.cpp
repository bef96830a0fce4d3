/*
 * Answers the resolver's requests for the current date and time zone from the objects given at
 * construction. A missing one is traced, and every path returns true.
 */
#include "model/Resolution/ResolutionServer.h"

#include "core/common/Object/Tracer.h"

CQmcxResolutionServer::CQmcxResolutionServer(IZorBase* environment, IZorBase* currentDate)
{
    environment_.QueryFrom(environment);
    currentDate_.QueryFrom(currentDate);
    if (!currentDate_)
        ZOR_TRACE();
}

bool CQmcxResolutionServer::GetCurrentDate(CZorPtr<IZorAcDateValue>* out)
{
    if (!out)
        return true;
    if (!currentDate_)
        ZOR_TRACE();
    *out = currentDate_;
    return true;
}

bool CQmcxResolutionServer::GetTimeZone(CZorPtr<IZorTimeZone>* out)
{
    if (!out)
        return true;
    CZorPtr<IZorTimeZone> zone;
    // The zone is read from the environment on each call rather than cached. With no environment
    // it stays null.
    if (environment_)
        environment_->GetTimeZone(zone);
    if (!zone)
        ZOR_TRACE();
    *out = std::move(zone);
    return true;
}
