/*
 * Runs one fixed value request. The position and trading input are given at construction, and
 * Process opens a port, computes the position's value record and posts it once.
 */
#include "client/runtime/Realtime/SymbolStatsProcedure.h"

#include "client/runtime/Port/RealtimePort/RealtimePort.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"

CQmrtSymbolStatsProcedure::CQmrtSymbolStatsProcedure(IQmxxInterface* environment, IQmrtSymbolPortItem* item,
                                                     IQmrtTradingInput* tradingInput)
    : CQmrtMessageQueueProcedure(environment), item_(item), tradingInput_(tradingInput)
{
}

// Posted requests have no use here; they are traced and ignored.
CZorPtr<IZorRc> CQmrtSymbolStatsProcedure::PostRequest(IZorBase*)
{
    ZOR_TRACE();
    return nullptr;
}

CZorPtr<IZorRc> CQmrtSymbolStatsProcedure::Process()
{
    // Missing inputs fail before any port is opened.
    if (!item_ || !tradingInput_) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("SymbolStatsProcedure.cpp:NoInput"), ZorErrInvalidArgument);
    }
    CZorPtr<IQmrtSymbolPortValue> value;
    {
        XQmrtRealtimePort port(Environment(), tradingInput_.Get());
        if (CZorPtr<IZorRc> rc = port.GetItemValue(item_.Get(), value))
            return rc;
    }
    PostResult(value.Get());
    return nullptr;
}
