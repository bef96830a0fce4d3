// The reaper: releasing a process never waits for its thread. Each released
// thread goes to one process-wide call server at the lowest priority, which
// waits for the thread's end on its own thread and lets it go there, so an
// abandoned run still ends and is joined without blocking the desktop.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/System/Threads/ThreadInterfaces.h"

#include <cstdint>

// Takes over the thread. When the reaper cannot be had the thread is let go
// here (traced), which waits for its end.
void QmrtReapThread(CZorPtr<IZorThread> thread);

// Waits up to timeout microseconds until every thread handed to the reaper
// before this call has ended, then lets the reaper go (it starts again at
// the next hand-over). False, traced, when the time-out passed first; the
// reaper then stays. Tests call it before their leak check, the desktop at
// exit before the process-wide references go.
bool QmrtWaitForReleasedProcesses(int64_t timeout);
