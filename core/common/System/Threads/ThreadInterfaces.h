// What a thread runs and what its owner sees of it.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/System/Synchronization/Waitable.h"

#include <cstdint>

// The body of a thread.
struct IZorProcedure : IZorBase {
    ZOR_INTERFACE(IZorProcedure, IZorBase, 0x66f5f17e)

    // The thread's whole work; returns when done or when asked to stop.
    virtual void Run() = 0;
    // Asks Run to end soon. Called from any thread, also while Run runs or
    // ends; must never block, since the thread's owner calls it while it
    // waits for the thread.
    virtual void Stop() = 0;
};

struct IZorThread : IZorBase {
    ZOR_INTERFACE(IZorThread, IZorBase, 0xdf499712)

    // Passes the request on to the runnable; returns at once, and does
    // nothing once the run has ended.
    virtual void Stop() = 0;
    // True from the start until the run (with its clean-up) has ended.
    virtual bool IsRunning() = 0;
    // The thread itself, signalled when it has ended.
    virtual void GetWaitable(CZorPtr<IZorWaitable>& out) = 0;
};

// Learns on the ending thread that its runnable ended by an exception.
struct IZorThreadExitCallback : IZorBase {
    ZOR_INTERFACE(IZorThreadExitCallback, IZorBase, 0x3b1e6c0f5a7d9e24)

    virtual void OnExit(uint32_t exitCode) = 0;
};
