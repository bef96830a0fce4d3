// CZorScEventHandle: the read waitable of a connection. The wait routine
// reaches it as IZorScWaitableHandle and waits on its socket; its event only
// gives it the system wait object that every IZorWinHandle has.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/System/Synchronization/Event.h"
#include "core/common/System/Synchronization/SocketHandle.h"

#include <cstdint>

class CZorScEventHandle final : public CZorBaseImpl<CZorObject, IZorScWaitableHandle, IZorWinHandle> {
public:
    static constexpr uint64_t kClassId = 0x6708469fdc0e4394;

    // waitMode: IZorScWaitableHandle::kWaitReadable or kWaitWritable. A failed
    // event creation goes to rc and leaves the object without an event.
    CZorScEventHandle(IZorScHandle* socket, uint32_t waitMode, CZorPtr<IZorRc>& rc);

    ZorScSocket GetSocket() override;
    uint32_t GetWaitMode() override { return waitMode_; }
    zor::platform::Waitable* GetHandle() override;
    uint64_t GetClassId() override { return kClassId; }

private:
    ~CZorScEventHandle() override = default;

    const CZorPtr<IZorScHandle> socket_;
    const uint32_t waitMode_;
    CZorPtr<IZorWinHandle> event_;
};
