/*
 * Builds a connection's waitable: the socket and wait mode are kept as given, and an event is made
 * only to supply the system wait object.
 */
#include "network/Handle/EventHandle.h"

#include "core/common/Object/Tracer.h"
#include "network/Handle/SocketHandle.h"

#include <utility>

CZorScEventHandle::CZorScEventHandle(IZorScHandle* socket, uint32_t waitMode, CZorPtr<IZorRc>& rc)
    : socket_(socket), waitMode_(waitMode)
{
    rc.Reset();
    CZorPtr<IZorEvent> event;
    // A failed creation leaves event_ null, so GetHandle then gives nullptr.
    if (CZorPtr<IZorRc> failed = ZorWinCreateEvent(true, event)) {
        ZOR_TRACE();
        rc = std::move(failed);
        return;
    }
    event_.QueryFrom(event);
}

ZorScSocket CZorScEventHandle::GetSocket() { return socket_ ? socket_->GetSocket() : ZorScInvalidSocket; }

zor::platform::Waitable* CZorScEventHandle::GetHandle() { return event_ ? event_->GetHandle() : nullptr; }
