/*
 * Turns a non-blocking IZorScStream into blocking reads and writes. Read and Write both run
 * Transfer, which calls the connection's Receive or Send until enough bytes have moved. On a call
 * that moves nothing, Transfer waits through WaitReady, in slices, on the connection's read or
 * write waitable. The break flag is checked before each call and each slice, and the time-out is
 * counted afresh at each stall, so a slow but moving transfer never times out. Waitables are
 * fetched once per direction and kept.
 */
#include "network/Stream/BlockingStream.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/System/Synchronization/SocketHandle.h"
#include "core/common/System/Synchronization/WaitFor.h"
#include "core/common/System/Times/Deadline.h"
#include "platform/Clock/Clock.h"

#include <algorithm>

CZorScBlockingStream::CZorScBlockingStream(IZorBase* connection, int64_t timeout, IZorBase* breakFlag)
    : connection_(CZorPtr<IZorScStream>::Query(connection)),
      timeout_(timeout),
      breakFlag_(CZorPtr<IZorBreakFlag>::Query(breakFlag))
{
}

bool CZorScBlockingStream::IsSet() { return breakFlag_ && breakFlag_->IsSet(); }

void CZorScBlockingStream::Set()
{
    if (breakFlag_)
        breakFlag_->Set();
}

CZorPtr<IZorRc> CZorScBlockingStream::Read(void* destination, uint64_t maximum, uint64_t minimum, uint64_t& count)
{
    return Transfer(Direction::Read, static_cast<unsigned char*>(destination), maximum, minimum, count);
}

CZorPtr<IZorRc> CZorScBlockingStream::Write(const void* data, uint64_t size)
{
    uint64_t count = 0;
    // Only read from: both directions share one path.
    return Transfer(Direction::Write, static_cast<unsigned char*>(const_cast<void*>(data)), size, size, count);
}

CZorPtr<IZorRc> CZorScBlockingStream::Transfer(Direction direction, unsigned char* data, uint64_t size,
                                               uint64_t minimum, uint64_t& count)
{
    count = 0;
    const bool reading = direction == Direction::Read;
    if (!connection_) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("BlockingStream.cpp:Transfer:NoConnection"), ZorErrInvalidCall);
    }
    uint64_t total = 0;
    uint64_t remaining = size;
    for (;;) {
        if (IsSet())
            return ZorRcNew(ZOR_SITE("BlockingStream.cpp:Transfer:Cancelled"), ZorErrCancelled);
        uint64_t moved = 0;
        CZorPtr<IZorRc> rc = reading ? connection_->Receive(data, remaining, moved)
                                     : connection_->Send(data, remaining, moved);
        if (rc)
            return rc;
        // Keeps remaining from wrapping below zero should the connection report more than it was
        // asked to move.
        if (moved > remaining) {
            ZOR_TRACE();
            moved = remaining;
        }
        remaining -= moved;
        total += moved;
        data += moved;
        // Write passes size as minimum, so it returns only once everything is sent, while Read
        // with minimum 0 returns after the first receive. Example: maximum 100 and minimum 40,
        // with receives of 30 and then 15, give count 45.
        if (remaining == 0 || total >= minimum) {
            count = total;
            return nullptr;
        }
        if (moved > 0)
            continue;

        // Stalled: wait in slices until the socket is ready or the time-out
        // has passed since the stall began.
        const int64_t start = zor::platform::TickCountMilliseconds();
        for (bool ready = false; !ready;) {
            if (IsSet())
                return ZorRcNew(ZOR_SITE("BlockingStream.cpp:Stall:Cancelled"), ZorErrCancelled);
            if (ZorIsDeadlinePassed(start, timeout_))
                return ZorRcNew(ZOR_SITE("BlockingStream.cpp:Stall:TimedOut"), ZorScErrConnectionReset, 0);
            if (CZorPtr<IZorRc> failed = WaitReady(direction, ready))
                return failed;
        }
    }
}

CZorPtr<IZorRc> CZorScBlockingStream::WaitReady(Direction direction, bool& ready)
{
    ready = false;
    const bool reading = direction == Direction::Read;
    // A reference into the member, so a waitable fetched here is kept for every later stall in
    // that direction.
    CZorPtr<IZorWaitable>& waitable = reading ? readWaitable_ : writeWaitable_;
    if (!waitable) {
        if (CZorPtr<IZorRc> rc = reading ? connection_->GetReadWaitable(waitable)
                                         : connection_->GetWriteWaitable(waitable))
            return rc;
        if (!waitable)
            ZOR_TRACE();
    }
    // Waits one slice at most, or less when the time-out itself is shorter.
    ZorWaitParams params{std::min(kSlice, timeout_), false, false, 0};
    if (CZorPtr<IZorRc> rc = XZorWinWaitFor::Wait(params, waitable.Get()))
        return rc;
    ready = params.signalled;
    return nullptr;
}
