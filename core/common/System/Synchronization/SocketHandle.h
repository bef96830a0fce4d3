// What the wait needs of the network layer's sockets: their descriptor and
// the kind of readiness to wait for. The network layer implements these.
#pragma once

#include "core/common/System/Synchronization/Waitable.h"

#include <cstdint>

// A socket descriptor.
using ZorScSocket = int;

// The owner of a socket, or an object that forwards to one.
struct IZorScHandle : IZorWaitable {
    ZOR_INTERFACE(IZorScHandle, IZorWaitable, 0x0200032338710dca)

    // The object's socket (a connection answers with the socket it holds).
    virtual ZorScSocket GetSocket() = 0;
};

struct IZorScWaitableHandle : IZorScHandle {
    ZOR_INTERFACE(IZorScWaitableHandle, IZorScHandle, 0xbde217ff52de627c)

    static constexpr uint32_t kWaitReadable = 1;
    static constexpr uint32_t kWaitWritable = 2;

    // kWaitReadable waits until readable, any other value until writable.
    virtual uint32_t GetWaitMode() = 0;
};

// The peer reset the connection; extended code = 10054.
inline constexpr uint64_t ZorScErrConnectionReset = 0xc010c3ec;
// Any other socket failure; extended code = the socket error.
inline constexpr uint64_t ZorScErrSocketFailed = 0xc012a456;
