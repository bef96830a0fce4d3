// CZorScTcpServer: the listening side of the socket layer. It opens its
// listening socket on the first accept and hands out every accepted
// connection as a connected IZorScStream.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/System/Synchronization/BreakFlag.h"
#include "core/common/System/Synchronization/SocketHandle.h"
#include "network/Addressing/IPv4.h"
#include "network/Stream/Stream.h"

#include <cstdint>

struct IZorScServer : IZorBase {
    ZOR_INTERFACE(IZorScServer, IZorBase, 0xd1b41d6794984329)

    // Waits up to timeout microseconds (below 1: looks once) for a
    // connection. Success with an empty out means nobody connected in time;
    // a set break flag fails with ZorErrCancelled. peer, when given, receives
    // the connecting side's address.
    [[nodiscard]] virtual CZorPtr<IZorRc> Accept(int64_t timeout, IZorBreakFlag* breakFlag,
                                                 CZorPtr<IZorScStream>& out, CZorPtr<IZorScAddress>* peer) = 0;
};

class CZorScTcpServer final : public CZorBaseImpl<CZorObject, IZorScServer> {
public:
    static constexpr uint64_t kClassId = 0x4bb0a17f21aab375;

    // The longest single wait for a connection, in microseconds.
    static constexpr int64_t kSlice = 10000;

    explicit CZorScTcpServer(IZorScAddress* local);

    // A failure to listen leaves the server without a socket, so the next
    // accept tries again.
    [[nodiscard]] CZorPtr<IZorRc> Accept(int64_t timeout, IZorBreakFlag* breakFlag, CZorPtr<IZorScStream>& out,
                                         CZorPtr<IZorScAddress>* peer) override;
    uint64_t GetClassId() override { return kClassId; }

private:
    ~CZorScTcpServer() override = default;

    [[nodiscard]] CZorPtr<IZorRc> Listen();
    [[nodiscard]] CZorPtr<IZorRc> TakeConnection(ZorScSocket socket, const zor::platform::Ipv4Record& record,
                                                 CZorPtr<IZorScStream>& out, CZorPtr<IZorScAddress>* peer);

    const CZorPtr<IZorScAddress> local_;
    // Null until listening.
    CZorPtr<IZorScHandle> listening_;
};
