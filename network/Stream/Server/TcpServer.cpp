/*
 * Implements the accepting side. Accept opens the listening socket through Listen when none is
 * held, then loops over non-blocking accept tries. Between tries it waits on the listening socket
 * in slices of kSlice, until a connection arrives, the time-out counted from the call's start
 * passes or the break flag is set. Each accepted socket is prepared the same way an outgoing one
 * is. TakeConnection wraps it as an already connected CZorScConnection and builds the peer's
 * address from the accept record.
 */
#include "network/Stream/Server/TcpServer.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/System/Times/Deadline.h"
#include "network/Handle/SocketHandle.h"
#include "network/Stream/Connection.h"
#include "platform/Clock/Clock.h"
#include "platform/ErrorNumbers.h"
#include "platform/Net/Socket.h"
#include "platform/System/SocketWait.h"

#include <string>

CZorScTcpServer::CZorScTcpServer(IZorScAddress* local) : local_(local)
{
    // A null local is kept, and every Listen then fails with ZorErrInvalidCall.
    if (!local)
        ZOR_TRACE();
}

CZorPtr<IZorRc> CZorScTcpServer::Listen()
{
    const auto local4 = CZorPtr<IZorScIPv4Address>::Query(local_);
    if (!local4) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("TcpServer.cpp:Listen:Local"), ZorErrInvalidCall);
    }
    int socket = ZorScInvalidSocket;
    if (const uint64_t error = zor::platform::OpenTcpSocket(socket))
        return ZorRcNew(ZOR_SITE("TcpServer.cpp:Listen:Socket"), ZorScErrSocketFailed, error);
    // Owned at once, so that every failure below closes it.
    const CZorPtr<IZorScHandle> handle = ZorNew<CZorScHandle>(socket);
    if (CZorPtr<IZorRc> rc = ZorScPrepareSocket(socket))
        return ZorRcStack(ZOR_SITE("TcpServer.cpp:Listen:Prepare"), rc);
    if (const uint64_t error = zor::platform::BindSocket(socket, *local4->GetSockAddr())) {
        CZorPtr<IZorString> text;
        local4->ToText(text);
        return ZorRcNew(ZOR_SITE("TcpServer.cpp:Listen:Bind"), ZorScErrSocketFailed, error, text->GetText());
    }
    if (const uint64_t error = zor::platform::ListenSocket(socket))
        return ZorRcNew(ZOR_SITE("TcpServer.cpp:Listen:Listen"), ZorScErrSocketFailed, error);
    // Stored only after every step has succeeded. An earlier return drops handle, which closes the
    // socket, and leaves listening_ null.
    listening_ = handle;
    return nullptr;
}

CZorPtr<IZorRc> CZorScTcpServer::TakeConnection(ZorScSocket socket, const zor::platform::Ipv4Record& record,
                                                CZorPtr<IZorScStream>& out, CZorPtr<IZorScAddress>* peer)
{
    // Owns the accepted socket before preparing it, so a failed preparation closes it.
    const CZorPtr<IZorScHandle> handle = ZorNew<CZorScHandle>(socket);
    if (CZorPtr<IZorRc> rc = ZorScPrepareSocket(socket))
        return ZorRcStack(ZOR_SITE("TcpServer.cpp:Accept:Prepare"), rc);
    // A null peer text and connected true: an accepted socket needs no CheckConnect.
    out = ZorNew<CZorScConnection>(handle.Get(), nullptr, true);
    if (peer)
        *peer = ZorNew<CZorScIPv4Address>(record);
    return nullptr;
}

CZorPtr<IZorRc> CZorScTcpServer::Accept(int64_t timeout, IZorBreakFlag* breakFlag, CZorPtr<IZorScStream>& out,
                                        CZorPtr<IZorScAddress>* peer)
{
    out.Reset();
    if (peer)
        peer->Reset();
    if (!listening_) {
        if (CZorPtr<IZorRc> rc = Listen())
            return ZorRcStack(ZOR_SITE("TcpServer.cpp:Accept:Listen"), rc);
    }
    const ZorScSocket listening = listening_->GetSocket();
    const int64_t start = zor::platform::TickCountMilliseconds();
    for (;;) {
        if (breakFlag && breakFlag->IsSet())
            return ZorRcNew(ZOR_SITE("TcpServer.cpp:Accept:Cancelled"), ZorErrCancelled);

        int accepted = ZorScInvalidSocket;
        zor::platform::Ipv4Record record{};
        const uint64_t error = zor::platform::AcceptSocket(listening, accepted, record);
        if (error == 0)
            return TakeConnection(accepted, record, out, peer);
        // Reported as a cancellation, not as a socket failure.
        if (error == zor::platform::kErrNotSocket)
            return ZorRcNew(ZOR_SITE("TcpServer.cpp:Accept:NotSocket"), ZorErrCancelled, error);
        if (error != zor::platform::kErrWouldBlock) {
            ZOR_TRACE();
            return ZorRcNew(ZOR_SITE("TcpServer.cpp:Accept:Failed"), ZorScErrSocketFailed, error);
        }
        // Example: a timeout of 25000 µs gives one accept try, then waits of up to 10000 µs each,
        // with a retry after each, until the deadline from start passes and the call succeeds with
        // out empty.
        if (timeout < 1 || ZorIsDeadlinePassed(start, timeout))
            return nullptr;

        using Kind = zor::platform::SocketWaitOutcome::Kind;
        const zor::platform::SocketWaitOutcome outcome = zor::platform::WaitForSocket(
            listening, zor::platform::SocketReadiness::Readable, zor::platform::Deadline::AfterMicroseconds(kSlice));
        // A ready wait and a timed-out wait both fall through to another accept try.
        if (outcome.kind == Kind::WaitFailed || outcome.kind == Kind::SocketFailed) {
            if (outcome.error == zor::platform::kErrConnectionReset)
                return ZorRcNew(ZOR_SITE("TcpServer.cpp:Accept:Reset"), ZorScErrConnectionReset, outcome.error);
            return ZorRcNew(ZOR_SITE("TcpServer.cpp:Accept:Wait"), ZorScErrSocketFailed, outcome.error);
        }
    }
}
