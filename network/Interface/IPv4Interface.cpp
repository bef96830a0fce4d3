/*
 * Implements the IPv4 interface by handing each call to the address, connection, server and
 * chooser classes. The object keeps no state of its own beyond its one count of the shared
 * start-up, which it takes when made and gives back when it goes.
 */
#include "network/Interface/IPv4Interface.h"

#include "network/Interface/Initialization.h"
#include "network/Stream/Connection.h"

#include <utility>

// Start and Stop answer only whether the call was the first or the last user.
CZorScIPv4Interface::CZorScIPv4Interface() noexcept { (void)XZorScInitialization::Start(); }

CZorScIPv4Interface::~CZorScIPv4Interface() { (void)XZorScInitialization::Stop(); }

void CZorScIPv4Interface::MakeAddress(uint16_t port, CZorPtr<IZorScAddress>& out)
{
    // The four zero bytes make the any-address; the port is kept as given.
    out = ZorNew<CZorScIPv4Address>(zor::platform::Ipv4Bytes{0, 0, 0, 0}, port);
}

CZorPtr<IZorRc> CZorScIPv4Interface::EnumLocalAddresses(uint16_t port, CZorPtr<IZorArray>& out)
{
    return XZorScIPv4EnumHostAddresses::FromLocalHost(port, out);
}

CZorPtr<IZorRc> CZorScIPv4Interface::EnumHostAddresses(const char16_t* host, uint16_t port, CZorPtr<IZorArray>& out)
{
    return XZorScIPv4EnumHostAddresses::FromText(host, port, out);
}

CZorPtr<IZorRc> CZorScIPv4Interface::Connect(IZorScAddress* local, IZorScAddress* remote, CZorPtr<IZorScStream>& out)
{
    return CZorScConnection::Open(local, remote, out);
}

void CZorScIPv4Interface::CreateTcpServer(IZorScAddress* local, CZorPtr<IZorScServer>& out)
{
    out = ZorNew<CZorScTcpServer>(local);
}

CZorPtr<IZorRc> CZorScIPv4Interface::CreateHostStatistics(double weight, CZorPtr<IZorScHostStatisticalAddress>& out)
{
    // out is cleared first, so a failed construction, reported through rc rather than a return,
    // leaves the caller without a chooser.
    out.Reset();
    CZorPtr<IZorRc> rc;
    const auto chooser = ZorNew<CZorScHostStatisticalAddress>(rc, weight);
    if (rc)
        return rc;
    out = chooser;
    return nullptr;
}

CZorPtr<IZorRc> ZorScGetIPv4Interface(CZorPtr<IZorScInterface>& out)
{
    // Cannot fail; each call makes a new interface that takes its own start-up count.
    out = ZorNew<CZorScIPv4Interface>();
    return nullptr;
}
