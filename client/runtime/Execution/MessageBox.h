// The one channel between the desktop and a running procedure: the desktop
// posts requests, fetches one message at a time with a finished flag, and
// can ask for a stop; none of the three blocks.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"

#include <cstdint>

// The kinds of the two-element progress messages (an IZorInteger kind, then
// an IZorReal value): the fraction of an optimization done, from 0 to 1, and
// the daily signal-to-noise ratio a self test found.
inline constexpr uint64_t QmrtMsgOptimizationProgress = 0xb6aeaedb9c17a1d0;
inline constexpr uint64_t QmrtMsgHistoryResult = 0x6ca9dc0227501124;

struct IQmrtMessageBox : IZorBase {
    ZOR_INTERFACE(IQmrtMessageBox, IZorBase, 0xb462e4ae7d8f731d)

    // Hands a request object to the procedure.
    [[nodiscard]] virtual CZorPtr<IZorRc> PostRequest(IZorBase* request) = 0;
    // Empties message, then moves the one pending message (or none) into it
    // and tells whether the procedure is finished. The last message and
    // finished may come in the same fetch: a caller handles every message it
    // gets and stops at the first fetch with no message and finished true.
    virtual void FetchMessage(CZorPtr<IZorBase>& message, bool& finished) = 0;
    // Asks the procedure to stop.
    virtual void Stop() = 0;
};
