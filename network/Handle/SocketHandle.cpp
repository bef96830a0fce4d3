/*
 * Closes the held descriptor at destruction unless it is the invalid marker.
 */
#include "network/Handle/SocketHandle.h"

CZorScHandle::~CZorScHandle()
{
    if (socket_ != ZorScInvalidSocket)
        zor::platform::CloseSocket(socket_);
}
