// IZorScStream: a non-blocking byte stream over a socket. Send and Receive
// move what the socket takes or holds at the moment; callers wait on the two
// waitables until it can do more.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/System/Synchronization/Waitable.h"

#include <cstdint>

struct IZorScStream : IZorBase {
    ZOR_INTERFACE(IZorScStream, IZorBase, 0xbfd0fe3296cd8c17)

    // count is set to 0 first and then to the bytes moved, possibly 0.
    // The peer's close fails with ZorScErrConnectionReset, extended code 0,
    // a reset with 10054.
    [[nodiscard]] virtual CZorPtr<IZorRc> Receive(void* buffer, uint64_t size, uint64_t& count) = 0;
    [[nodiscard]] virtual CZorPtr<IZorRc> Send(const void* data, uint64_t size, uint64_t& count) = 0;
    // Since the last send or receive that moved bytes (or since the stream
    // was made), counted in whole milliseconds of the tick count.
    virtual void GetMicrosecondsSinceSend(uint64_t& out) = 0;
    virtual void GetMicrosecondsSinceReceive(uint64_t& out) = 0;
    // Signalled while the socket can be read from, or written to.
    [[nodiscard]] virtual CZorPtr<IZorRc> GetReadWaitable(CZorPtr<IZorWaitable>& out) = 0;
    [[nodiscard]] virtual CZorPtr<IZorRc> GetWriteWaitable(CZorPtr<IZorWaitable>& out) = 0;
    // Ends both directions: 0, or -1 when it failed or there is no socket.
    virtual int Shutdown() = 0;
};
