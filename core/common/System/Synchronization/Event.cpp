/*
 * Implements IZorEvent over the platform event: Set and Reset forward to it and report no error,
 * and creation always succeeds.
 */
#include "core/common/System/Synchronization/Event.h"

#include "core/common/ReturnCode/ReturnCode.h"

CZorPtr<IZorRc> CZorWinEvent::Set()
{
    event_.Set();
    return nullptr;
}

CZorPtr<IZorRc> CZorWinEvent::Reset()
{
    event_.Reset();
    return nullptr;
}

CZorPtr<IZorRc> ZorWinCreateEvent(bool autoReset, CZorPtr<IZorEvent>& out)
{
    out = ZorNew<CZorWinEvent>(autoReset);
    return nullptr;
}
