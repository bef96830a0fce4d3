/*
 * Routes a wait to the socket wait or the handle wait according to the interface the object
 * answers to. Outputs are cleared first and a negative timeout is clamped to zero.
 */
#include "core/common/System/Synchronization/WaitFor.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/System/Synchronization/WaitForUnits.h"

CZorPtr<IZorRc> XZorWinWaitFor::Wait(ZorWaitParams& params, IZorBase* waitable)
{
    params.signalled = false;
    params.reserved = 0;
    int64_t timeout = params.timeout;
    if (timeout < 0) {
        ZOR_TRACE();
        timeout = 0;
    }
    if (!waitable) {
        ZOR_TRACE();
        return ZorRcNew(0xea9892161766cc78, ZorErrInvalidCall);
    }
    // Sockets are tried before handles, so an object answering to both is waited on as a socket.
    if (const auto socket = CZorPtr<IZorScWaitableHandle>::Query(waitable))
        return ZorWaitForSocket(params, timeout, *socket);
    if (const auto handle = CZorPtr<IZorWinHandle>::Query(waitable))
        return ZorWaitForHandle(params, timeout, *handle);

    ZOR_TRACE();
    const auto classId = CZorPtr<IZorClassId>::Query(waitable);
    // The object's class id goes into the code, or 0 when it has none.
    return ZorRcNew(0x6adc1d7c1e59b2cc, ZorErrInvalidCall, classId ? classId->GetClassId() : 0);
}
