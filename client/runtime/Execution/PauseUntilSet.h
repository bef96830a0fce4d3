// The bounded pause of the procedures' polling loops: it ends as soon as
// the event that announces a change is set, and at the latest after the
// loop's own interval, so every look that used to come after a fixed sleep
// still comes, only sooner when something changed.
#pragma once

#include "core/common/System/Synchronization/Event.h"

#include <cstdint>

// Without an event it sleeps the whole interval. A failed or timed-out wait
// only means the caller looks again.
void QmrtPauseUntilSet(IZorEvent* event, int64_t microseconds);
