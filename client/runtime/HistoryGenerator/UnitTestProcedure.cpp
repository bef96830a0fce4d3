/*
 * Runs the generator once with only the environment as a stop source, since the break flag stays
 * null, and returns any failure as it comes.
 */
#include "client/runtime/HistoryGenerator/UnitTestProcedure.h"

#include "core/common/Object/Tracer.h"

CQmrtUnitTestProcedure::CQmrtUnitTestProcedure(IQmxxInterface* environment,
                                               const QmrtHistoryGeneratorRequest& request)
    : CQmrtMessageQueueProcedure(environment), request_(request)
{
}

CZorPtr<IZorRc> CQmrtUnitTestProcedure::PostRequest(IZorBase*)
{
    ZOR_TRACE();
    return nullptr;
}

CZorPtr<IZorRc> CQmrtUnitTestProcedure::Process()
{
    QmrtHistoryGeneratorContext context;
    context.environment.Assign(Environment());
    if (CZorPtr<IZorRc> rc = GenerateHistory(context, request_))
        return rc;
    // A stopped run leaves the result null, so no message is posted for it.
    if (context.result)
        PostResult(context.result.Get());
    return nullptr;
}
