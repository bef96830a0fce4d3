// CZorScConnection: one IPv4 TCP connection on a non-blocking socket, opened
// by CZorScConnection::Open or handed out by a server's accept. It never
// blocks; it is its own write waitable and makes a read waitable on demand.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/System/Synchronization/SocketHandle.h"
#include "core/common/Values/String.h"
#include "network/Addressing/IPv4.h"
#include "network/Stream/Stream.h"

#include <cstdint>

// Non-blocking, and closing resets the connection (linger on, 0 seconds), so
// that a connection dropped half-way never lingers in a graceful close.
[[nodiscard]] CZorPtr<IZorRc> ZorScPrepareSocket(ZorScSocket socket);

class CZorScConnection final : public CZorBaseImpl<CZorObject, IZorScStream, IZorScWaitableHandle> {
public:
    static constexpr uint64_t kClassId = 0x48c87f1d;

    // The most one system call moves.
    static constexpr uint64_t kLargestPiece = 2147483647;

    // peer: the remote address's text, null for an accepted connection.
    // connected is false while a non-blocking connect is under way;
    // connectError is the refusal of a connect that failed at once (else 0),
    // which the first send or receive reports.
    CZorScConnection(IZorScHandle* socket, IZorString* peer, bool connected, uint64_t connectError = 0);

    // Opens a socket, binds it to local when that is an IPv4 address, and
    // starts connecting to remote. Success does not mean connected: a refused
    // or failed connect shows at the first send or receive.
    [[nodiscard]] static CZorPtr<IZorRc> Open(IZorScAddress* local, IZorScAddress* remote, CZorPtr<IZorScStream>& out);

    [[nodiscard]] CZorPtr<IZorRc> Receive(void* buffer, uint64_t size, uint64_t& count) override;
    [[nodiscard]] CZorPtr<IZorRc> Send(const void* data, uint64_t size, uint64_t& count) override;
    void GetMicrosecondsSinceSend(uint64_t& out) override;
    void GetMicrosecondsSinceReceive(uint64_t& out) override;
    // The same object until Shutdown, a new one after it.
    [[nodiscard]] CZorPtr<IZorRc> GetReadWaitable(CZorPtr<IZorWaitable>& out) override;
    // The connection itself.
    [[nodiscard]] CZorPtr<IZorRc> GetWriteWaitable(CZorPtr<IZorWaitable>& out) override;
    int Shutdown() override;

    ZorScSocket GetSocket() override;
    uint32_t GetWaitMode() override { return kWaitWritable; }
    uint64_t GetClassId() override { return kClassId; }

    // Asks, without waiting, whether a pending connect has finished: success
    // while it still runs or once it succeeded (then the connection counts as
    // connected), ZorScErrConnectionReset with the socket's error once it
    // failed, and again at every later call.
    [[nodiscard]] CZorPtr<IZorRc> CheckConnect();

private:
    enum class Direction { Receive, Send };

    ~CZorScConnection() override = default;

    [[nodiscard]] CZorPtr<IZorRc> Transfer(Direction direction, void* data, uint64_t size, uint64_t& count);

    const CZorPtr<IZorScHandle> socket_;
    const CZorPtr<IZorString> peer_;
    // Tick counts in milliseconds.
    int64_t lastSend_;
    int64_t lastReceive_;
    CZorPtr<IZorWaitable> readWaitable_;
    bool connected_;
    uint64_t connectError_;
};
