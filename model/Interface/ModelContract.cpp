// The resolution of the names a model defines for the runtime. The library
// cannot resolve these entry points yet; a run that asks for one fails
// instead of going on without it.
#include "model/Interface/ModelInterface.h"

#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"

CZorPtr<IZorRc> CQmcxInterface::ResolveInputSeries()
{
    return ZorRcNew(ZOR_SITE("ModelContract.cpp:ResolveInputSeries"), ZorErrInvalidCall);
}

CZorPtr<IZorRc> CQmcxInterface::ResolveVolatility()
{
    return ZorRcNew(ZOR_SITE("ModelContract.cpp:ResolveVolatility"), ZorErrInvalidCall);
}

CZorPtr<IZorRc> CQmcxInterface::ResolveStockSymbols()
{
    return ZorRcNew(ZOR_SITE("ModelContract.cpp:ResolveStockSymbols"), ZorErrInvalidCall);
}

CZorPtr<IZorRc> CQmcxInterface::ResolveRiskFreeRate()
{
    return ZorRcNew(ZOR_SITE("ModelContract.cpp:ResolveRiskFreeRate"), ZorErrInvalidCall);
}

CZorPtr<IZorRc> CQmcxInterface::ResolvePriceChangeRate()
{
    return ZorRcNew(ZOR_SITE("ModelContract.cpp:ResolvePriceChangeRate"), ZorErrInvalidCall);
}

CZorPtr<IZorRc> CQmcxInterface::ResolveGraphs()
{
    return ZorRcNew(ZOR_SITE("ModelContract.cpp:ResolveGraphs"), ZorErrInvalidCall);
}
