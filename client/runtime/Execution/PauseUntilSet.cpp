/*
 * Pauses for at most the given interval, ending sooner when the event is set.
 */
#include "client/runtime/Execution/PauseUntilSet.h"

#include "core/common/System/Synchronization/WaitFor.h"
#include "core/common/System/System.h"

void QmrtPauseUntilSet(IZorEvent* event, int64_t microseconds)
{
    if (!event) {
        XZorSystem::SleepMicroseconds(microseconds);
        return;
    }
    ZorWaitParams wait{microseconds};
    // The result is dropped: the caller looks again either way.
    const CZorPtr<IZorRc> ignored = XZorWinWaitFor::Wait(wait, event);
}
