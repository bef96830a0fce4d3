/*
 * Wraps platform mutexes as IZorMutex objects. Unnamed ones are always created, named ones fail
 * with the system error and the name, and Unlock turns a not-owner result into a return code.
 */
#include "core/common/System/Synchronization/Mutex.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "platform/ErrorNumbers.h"
#include "platform/Sync/NamedMutex.h"

#include <string>

CZorPtr<IZorRc> CZorWinMutex::Unlock()
{
    // Only NotOwner is treated as an error, and any other unlock result counts as success.
    if (mutex_->Unlock() == zor::platform::Mutex::UnlockResult::NotOwner) {
        ZOR_TRACE();
        return ZorRcNew(0xa6037c619f3c7e67, ZorErrSystemCall, zor::platform::kErrNotOwner);
    }
    return nullptr;
}

CZorPtr<IZorRc> ZorWinCreateMutex(CZorPtr<IZorMutex>& out)
{
    out = ZorNew<CZorWinMutex>(zor::platform::Mutex::Create());
    return nullptr;
}

CZorPtr<IZorRc> ZorWinCreateNamedMutex(std::u16string_view name, CZorPtr<IZorMutex>& out)
{
    // Cleared first, so a failed open leaves out null.
    out = nullptr;
    std::uint64_t error = 0;
    auto mutex = zor::platform::NamedMutex::Open(name, error);
    if (!mutex) {
        ZOR_TRACE();
        return ZorRcNew(0xbb6fdc6a5cc5c2d6, ZorErrSystemCall, error, std::u16string(name).c_str());
    }
    out = ZorNew<CZorWinMutex>(std::move(mutex));
    return nullptr;
}
