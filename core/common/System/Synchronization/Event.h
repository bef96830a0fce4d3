// Events: a flag that threads wait for. A manual-reset event stays signalled
// until Reset; an auto-reset event lets one wait through per Set.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/System/Synchronization/Waitable.h"
#include "platform/Sync/Event.h"

#include <cstdint>

struct IZorEvent : IZorWaitable {
    ZOR_INTERFACE(IZorEvent, IZorWaitable, 0xa560d1b1)

    [[nodiscard]] virtual CZorPtr<IZorRc> Set() = 0;
    [[nodiscard]] virtual CZorPtr<IZorRc> Reset() = 0;
};

class CZorWinEvent final : public CZorBaseImpl<CZorObject, IZorEvent, IZorWinHandle> {
public:
    static constexpr uint64_t kClassId = 0x840fd091;

    // Starts not signalled.
    explicit CZorWinEvent(bool autoReset) noexcept : event_(autoReset) {}

    // Neither can fail here: the flag lives in the process, not in the system.
    [[nodiscard]] CZorPtr<IZorRc> Set() override;
    [[nodiscard]] CZorPtr<IZorRc> Reset() override;
    zor::platform::Waitable* GetHandle() override { return &event_; }
    uint64_t GetClassId() override { return kClassId; }

private:
    ~CZorWinEvent() override = default;

    zor::platform::Event event_;
};

// out is cleared first and receives the event on success.
[[nodiscard]] CZorPtr<IZorRc> ZorWinCreateEvent(bool autoReset, CZorPtr<IZorEvent>& out);
