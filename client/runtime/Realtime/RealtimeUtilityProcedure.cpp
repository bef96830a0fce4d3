/*
 * Serves value requests for the realtime port one at a time. PostRequest, called from another
 * thread, stores the latest request under the mutex. Process polls for it, takes it and hands an
 * array request to Answer. Answer checks the command and its arguments, opens a port on the
 * trading input, computes the value and posts it as the result.
 */
#include "client/runtime/Realtime/RealtimeUtilityProcedure.h"

#include "client/runtime/Port/RealtimePort/RealtimePort.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/System/Synchronization/SynchronizedSection.h"
#include "core/common/System/System.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/Reals.h"

#include <utility>

namespace {

// A command number outside the utility's commands.
constexpr uint64_t kUnknownCommandSite = 0x7251030c24f6597e;

// Poll step in microseconds: 1000 µs is 1 ms.
constexpr int64_t kRequestPoll = 1000;

} // namespace

CQmrtRealtimeUtilityProcedure::CQmrtRealtimeUtilityProcedure(IQmxxInterface* environment)
    : CQmrtMessageQueueProcedure(environment)
{
    const CZorPtr<IZorRc> ignored = ZorWinCreateMutex(mutex_);
}

CZorPtr<IZorRc> CQmrtRealtimeUtilityProcedure::PostRequest(IZorBase* request)
{
    if (!request)
        ZOR_TRACE();
    ZorSyncGuard guard;
    XZorSync::Enter(mutex_, guard);
    // Only the latest request is kept; one posted before it and not yet taken is dropped.
    request_.Assign(request);
    return nullptr;
}

CZorPtr<IZorRc> CQmrtRealtimeUtilityProcedure::Process()
{
    if (IsStopped())
        return nullptr;
    for (;;) {
        CZorPtr<IZorBase> taken;
        {
            ZorSyncGuard guard;
            XZorSync::Enter(mutex_, guard);
            // Moving the request out empties the slot, so each request is answered once; the lock
            // is held only for the take, not while answering.
            taken = std::move(request_);
        }
        // A taken object that is no array is dropped and the waiting goes on.
        if (const auto request = CZorPtr<IZorArray>::Query(taken))
            return Answer(*request);
        XZorSystem::SleepMicroseconds(kRequestPoll);
        if (IsStopped())
            return nullptr;
    }
}

CZorPtr<IZorRc> CQmrtRealtimeUtilityProcedure::Answer(IZorArray& request)
{
    const uint64_t count = request.GetCount();
    const auto commandValue = count > 0 ? ZorArrayGetAs<IZorInteger>(&request, 0) : CZorPtr<IZorInteger>();
    if (!commandValue) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("RealtimeUtilityProcedure.cpp:NoCommand"), ZorErrInvalidArgument);
    }
    const int64_t command = commandValue->GetValue();
    // Anything outside 1 to 3 is refused, with the number as the note.
    if (command < QmrtUtilityTotalValue || command > QmrtUtilityItemValue)
        return ZorRcNew(kUnknownCommandSite, ZorErrInvalidArgument, static_cast<uint64_t>(command));

    // A request without what its command needs is refused before any port
    // is opened.
    const auto input = count > 1 ? ZorArrayGetAs<IQmrtTradingInput>(&request, 1) : CZorPtr<IQmrtTradingInput>();
    if (!input)
        return ZorRcNew(ZOR_SITE("RealtimeUtilityProcedure.cpp:NoTradingInput"), ZorErrInvalidArgument,
                        static_cast<uint64_t>(command));
    CZorPtr<IQmrtSymbolPortItem> item;
    // Only command 3 needs element 2.
    if (command == QmrtUtilityItemValue) {
        if (count > 2)
            item = ZorArrayGetAs<IQmrtSymbolPortItem>(&request, 2);
        if (!item)
            return ZorRcNew(ZOR_SITE("RealtimeUtilityProcedure.cpp:NoItem"), ZorErrInvalidArgument,
                            static_cast<uint64_t>(command));
    }

    CZorPtr<IZorBase> answer;
    {
        // The port lives only in this block, so it is gone before the result is posted.
        XQmrtRealtimePort port(Environment(), input.Get());
        if (command == QmrtUtilityTotalValue) {
            double total = 0.0;
            if (CZorPtr<IZorRc> rc = port.GetTotalValue(total))
                return rc;
            answer = CZorPtr<IZorBase>(ZorNew<CZorReal>(total)->AsBase());
        } else {
            CZorPtr<IQmrtSymbolPortValue> value;
            // Command 2 asks for the whole portfolio, and command 3 for the requested item.
            CZorPtr<IZorRc> rc = command == QmrtUtilityPositionValues ? port.GetPositionValues(value)
                                                                      : port.GetItemValue(item.Get(), value);
            if (rc)
                return rc;
            answer = CZorPtr<IZorBase>(value.Get());
        }
    }
    // A failure returns above without posting any result.
    PostResult(answer.Get());
    return nullptr;
}
