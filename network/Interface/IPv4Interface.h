// The socket layer's entry: ZorScGetIPv4Interface hands out an interface that
// makes and looks up IPv4 addresses, opens connections, makes TCP servers
// and host-address choosers. Every interface holds one count of the
// process-wide start-up while it lives.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "network/Addressing/HostStatistics.h"
#include "network/Addressing/IPv4.h"
#include "network/Stream/Server/TcpServer.h"
#include "network/Stream/Stream.h"

#include <cstdint>

struct IZorScInterface : IZorBase {
    ZOR_INTERFACE(IZorScInterface, IZorBase, 0x4a7877624f4511c1)

    // The any-address 0.0.0.0 with the port.
    virtual void MakeAddress(uint16_t port, CZorPtr<IZorScAddress>& out) = 0;
    // The addresses of this machine's host name, each with the port.
    [[nodiscard]] virtual CZorPtr<IZorRc> EnumLocalAddresses(uint16_t port, CZorPtr<IZorArray>& out) = 0;
    // The addresses of a host name or dotted address, each with the port.
    [[nodiscard]] virtual CZorPtr<IZorRc> EnumHostAddresses(const char16_t* host, uint16_t port,
                                                            CZorPtr<IZorArray>& out) = 0;
    // Starts a non-blocking TCP connection from local (or any) to remote.
    [[nodiscard]] virtual CZorPtr<IZorRc> Connect(IZorScAddress* local, IZorScAddress* remote,
                                                  CZorPtr<IZorScStream>& out) = 0;
    // A server for that local address; it starts listening at its first accept.
    virtual void CreateTcpServer(IZorScAddress* local, CZorPtr<IZorScServer>& out) = 0;
    // A new host-address chooser with that smoothing weight.
    [[nodiscard]] virtual CZorPtr<IZorRc> CreateHostStatistics(double weight,
                                                               CZorPtr<IZorScHostStatisticalAddress>& out) = 0;
};

class CZorScIPv4Interface final : public CZorBaseImpl<CZorObject, IZorScInterface> {
public:
    static constexpr uint64_t kClassId = 0x19330ebf45968a38;

    CZorScIPv4Interface() noexcept;

    void MakeAddress(uint16_t port, CZorPtr<IZorScAddress>& out) override;
    [[nodiscard]] CZorPtr<IZorRc> EnumLocalAddresses(uint16_t port, CZorPtr<IZorArray>& out) override;
    [[nodiscard]] CZorPtr<IZorRc> EnumHostAddresses(const char16_t* host, uint16_t port,
                                                    CZorPtr<IZorArray>& out) override;
    [[nodiscard]] CZorPtr<IZorRc> Connect(IZorScAddress* local, IZorScAddress* remote,
                                          CZorPtr<IZorScStream>& out) override;
    void CreateTcpServer(IZorScAddress* local, CZorPtr<IZorScServer>& out) override;
    [[nodiscard]] CZorPtr<IZorRc> CreateHostStatistics(double weight,
                                                       CZorPtr<IZorScHostStatisticalAddress>& out) override;
    uint64_t GetClassId() override { return kClassId; }

private:
    ~CZorScIPv4Interface() override;
};

// A new interface on every call.
[[nodiscard]] CZorPtr<IZorRc> ZorScGetIPv4Interface(CZorPtr<IZorScInterface>& out);
