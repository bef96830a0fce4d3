/*
 * Implements IZorScStream over one non-blocking IPv4 TCP socket. Open creates and prepares the
 * socket, binds it and starts the connect, and records whether the connect finished, is pending or
 * was refused at once. Transfer, behind both Receive and Send, first settles a pending connect
 * through CheckConnect and then makes one system call. Each call that moves bytes stamps the tick
 * count read by the GetMicrosecondsSince methods. The socket handle is shared by the connection,
 * by the lazily made read waitable and by the connection itself as write waitable.
 */
#include "network/Stream/Connection.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "network/Handle/EventHandle.h"
#include "network/Handle/SocketHandle.h"
#include "platform/Clock/Clock.h"
#include "platform/ErrorNumbers.h"
#include "platform/Net/Socket.h"
#include "platform/System/SocketWait.h"

#include <algorithm>
#include <utility>

namespace {

using zor::platform::TickCountMilliseconds;

// Yields the address's text as an owned string for error messages and the peer name.
std::u16string TextOf(IZorScAddress& address)
{
    CZorPtr<IZorString> text;
    address.ToText(text);
    return std::u16string(XZorString::View(text));
}

} // namespace

CZorPtr<IZorRc> ZorScPrepareSocket(ZorScSocket socket)
{
    // The two settings are made in turn. The first to fail is reported with ZorScErrSocketFailed
    // and the platform's error number, and the second is then not tried.
    if (const uint64_t error = zor::platform::SetSocketNonBlocking(socket))
        return ZorRcNew(ZOR_SITE("Connection.cpp:Prepare:NonBlocking"), ZorScErrSocketFailed, error);
    if (const uint64_t error = zor::platform::SetSocketResetOnClose(socket))
        return ZorRcNew(ZOR_SITE("Connection.cpp:Prepare:Linger"), ZorScErrSocketFailed, error);
    return nullptr;
}

// Both time stamps start at the creation tick; lastReceive_ copies lastSend_, which relies on
// lastSend_ being declared first in the class.
CZorScConnection::CZorScConnection(IZorScHandle* socket, IZorString* peer, bool connected, uint64_t connectError)
    : socket_(socket),
      peer_(peer),
      lastSend_(TickCountMilliseconds()),
      lastReceive_(lastSend_),
      connected_(connected),
      connectError_(connectError)
{
}

CZorPtr<IZorRc> CZorScConnection::Open(IZorScAddress* local, IZorScAddress* remote, CZorPtr<IZorScStream>& out)
{
    // Cleared first, so every failure leaves out empty.
    out.Reset();
    const auto remote4 = CZorPtr<IZorScIPv4Address>::Query(remote);
    if (!remote4) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("Connection.cpp:Open:Remote"), ZorErrInvalidCall);
    }

    int socket = ZorScInvalidSocket;
    if (const uint64_t error = zor::platform::OpenTcpSocket(socket)) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("Connection.cpp:Open:Socket"), ZorErrSystemCall, error);
    }
    // Owned at once, so that every failure below closes it.
    const CZorPtr<IZorScHandle> handle = ZorNew<CZorScHandle>(socket);
    if (CZorPtr<IZorRc> rc = ZorScPrepareSocket(socket))
        return ZorRcStack(ZOR_SITE("Connection.cpp:Open:Prepare"), rc);

    // A null local, or one that is not IPv4, leaves the socket unbound for the system to choose.
    if (const auto local4 = CZorPtr<IZorScIPv4Address>::Query(local)) {
        if (const uint64_t error = zor::platform::BindSocket(socket, *local4->GetSockAddr())) {
            ZOR_TRACE();
            return ZorRcNew(ZOR_SITE("Connection.cpp:Open:Bind"), ZorErrSystemCall, error, TextOf(*local4).c_str());
        }
    }

    // Taken before the connect so that a failure can name the peer, and kept as the connection's
    // peer text.
    const std::u16string peer = TextOf(*remote4);
    bool connected = false;
    uint64_t connectError = 0;
    switch (const uint64_t error = zor::platform::ConnectSocket(socket, *remote4->GetSockAddr())) {
    case 0:
        connected = true;
        break;
    // The usual outcome on a non-blocking socket: connected stays false and CheckConnect settles
    // it later.
    case zor::platform::kErrInProgress:
        break;
    case zor::platform::kErrConnectionRefused:
        // A refusal may come at once on a local port; it is reported the way
        // one that arrives later is, by the first send or receive.
        connectError = error;
        break;
    default:
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("Connection.cpp:Open:Connect"), ZorErrSystemCall, error, peer.c_str());
    }

    CZorPtr<IZorString> peerText = XZorString::Of(peer);
    out = ZorNew<CZorScConnection>(handle.Get(), peerText.Get(), connected, connectError);
    return nullptr;
}

ZorScSocket CZorScConnection::GetSocket() { return socket_ ? socket_->GetSocket() : ZorScInvalidSocket; }

CZorPtr<IZorRc> CZorScConnection::CheckConnect()
{
    // A stored error skips the wait, so the same failure is returned every time.
    if (connectError_ == 0) {
        using Kind = zor::platform::SocketWaitOutcome::Kind;
        // A zero deadline makes this a poll, and writable readiness means the connect has
        // completed.
        const zor::platform::SocketWaitOutcome outcome = zor::platform::WaitForSocket(
            GetSocket(), zor::platform::SocketReadiness::Writable, zor::platform::Deadline::AfterMicroseconds(0));
        switch (outcome.kind) {
        case Kind::Ready:
            connected_ = true;
            return nullptr;
        case Kind::TimedOut:
            return nullptr;
        case Kind::WaitFailed:
            ZOR_TRACE();
            return ZorRcNew(ZOR_SITE("Connection.cpp:CheckConnect:Wait"), ZorErrSystemCall, outcome.error);
        case Kind::SocketFailed:
            // The socket hands its error out only once; keeping it makes
            // every later call report the same refusal.
            connectError_ = outcome.error;
            break;
        }
    }
    return ZorRcNew(ZOR_SITE("Connection.cpp:CheckConnect:Failed"), ZorScErrConnectionReset, connectError_);
}

CZorPtr<IZorRc> CZorScConnection::Transfer(Direction direction, void* data, uint64_t size, uint64_t& count)
{
    count = 0;
    // While the connect is pending, the call succeeds with count 0, as a would-block does, so
    // callers wait and retry.
    if (!connected_) {
        if (CZorPtr<IZorRc> rc = CheckConnect())
            return rc;
        if (!connected_)
            return nullptr;
    }
    // A receive of nothing would read as the peer's close.
    if (size == 0)
        return nullptr;

    const bool receiving = direction == Direction::Receive;
    // Example: a 3,000,000,000-byte request moves at most 2147483647 bytes in this call; the
    // caller sees a smaller count and calls again.
    const size_t piece = static_cast<size_t>(std::min(size, kLargestPiece));
    size_t moved = 0;
    const uint64_t error = receiving ? zor::platform::ReceiveSome(GetSocket(), data, piece, moved)
                                     : zor::platform::SendSome(GetSocket(), data, piece, moved);
    // Nothing can move now: success with count 0.
    if (error == zor::platform::kErrWouldBlock)
        return nullptr;
    if (error == zor::platform::kErrConnectionReset) {
        return ZorRcNew(receiving ? ZOR_SITE("Connection.cpp:Receive:Reset") : ZOR_SITE("Connection.cpp:Send:Reset"),
                        ZorScErrConnectionReset, error);
    }
    if (error != 0) {
        ZOR_TRACE();
        return ZorRcNew(receiving ? ZOR_SITE("Connection.cpp:Receive:Failed") : ZOR_SITE("Connection.cpp:Send:Failed"),
                        ZorScErrSocketFailed, error);
    }
    // A receive of 0 bytes into a non-empty buffer is the peer's orderly close, while a send of 0
    // bytes is only no progress.
    if (moved == 0) {
        if (receiving)
            return ZorRcNew(ZOR_SITE("Connection.cpp:Receive:Closed"), ZorScErrConnectionReset, 0);
        return nullptr;
    }
    count = moved;
    (receiving ? lastReceive_ : lastSend_) = TickCountMilliseconds();
    return nullptr;
}

CZorPtr<IZorRc> CZorScConnection::Receive(void* buffer, uint64_t size, uint64_t& count)
{
    return Transfer(Direction::Receive, buffer, size, count);
}

CZorPtr<IZorRc> CZorScConnection::Send(const void* data, uint64_t size, uint64_t& count)
{
    // Only read from: the two directions share one path.
    return Transfer(Direction::Send, const_cast<void*>(data), size, count);
}

void CZorScConnection::GetMicrosecondsSinceSend(uint64_t& out)
{
    // Whole milliseconds scaled to microseconds: 7 ms since the last send gives 7000.
    out = static_cast<uint64_t>(TickCountMilliseconds() - lastSend_) * 1000;
}

void CZorScConnection::GetMicrosecondsSinceReceive(uint64_t& out)
{
    out = static_cast<uint64_t>(TickCountMilliseconds() - lastReceive_) * 1000;
}

CZorPtr<IZorRc> CZorScConnection::GetReadWaitable(CZorPtr<IZorWaitable>& out)
{
    out.Reset();
    if (!readWaitable_) {
        CZorPtr<IZorRc> rc;
        // The event handle reports a failure through rc. Then nothing is cached, and the next call
        // tries again.
        const auto waitable = ZorNew<CZorScEventHandle>(socket_.Get(), kWaitReadable, rc);
        if (rc)
            return ZorRcStack(ZOR_SITE("Connection.cpp:GetReadWaitable"), rc);
        readWaitable_.Assign(static_cast<IZorScWaitableHandle*>(waitable.Get()));
    }
    out = readWaitable_;
    return nullptr;
}

CZorPtr<IZorRc> CZorScConnection::GetWriteWaitable(CZorPtr<IZorWaitable>& out)
{
    // Waiting on the connection itself uses its socket with GetWaitMode's kWaitWritable, so no
    // separate object is needed.
    out.Assign(static_cast<IZorScWaitableHandle*>(this));
    return nullptr;
}

int CZorScConnection::Shutdown()
{
    const ZorScSocket socket = GetSocket();
    if (socket == ZorScInvalidSocket)
        return -1;
    // Done before the shutdown call and whatever its result.
    readWaitable_.Reset();
    return zor::platform::ShutdownSocket(socket);
}
