// Mutexes: unnamed ones for one process, and named ones that every process of
// the user opening the same name shares. A mutex is locked by waiting on it
// (XZorWinWaitFor::Wait, or a section through XZorSync) and is recursive for
// the thread that owns it.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/System/Synchronization/Waitable.h"
#include "platform/Sync/Mutex.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

struct IZorMutex : IZorWaitable {
    ZOR_INTERFACE(IZorMutex, IZorWaitable, 0x56d15e40)

    // Undoes one acquisition by the calling thread; a thread that does not own
    // the mutex gets ZorErrSystemCall with extended code 288.
    [[nodiscard]] virtual CZorPtr<IZorRc> Unlock() = 0;
};

class CZorWinMutex final : public CZorBaseImpl<CZorObject, IZorMutex, IZorWinHandle> {
public:
    static constexpr uint64_t kClassId = 0x652e38ca;

    explicit CZorWinMutex(std::shared_ptr<zor::platform::Mutex> mutex) noexcept : mutex_(std::move(mutex)) {}

    [[nodiscard]] CZorPtr<IZorRc> Unlock() override;
    zor::platform::Waitable* GetHandle() override { return mutex_.get(); }
    uint64_t GetClassId() override { return kClassId; }

private:
    ~CZorWinMutex() override = default;

    const std::shared_ptr<zor::platform::Mutex> mutex_;
};

// out is cleared first and receives the mutex on success.
[[nodiscard]] CZorPtr<IZorRc> ZorWinCreateMutex(CZorPtr<IZorMutex>& out);

// Creates the named mutex or opens it when it exists (the two are not told
// apart). Fails with ZorErrSystemCall, the system error and the name as note
// when its lock file cannot be had.
[[nodiscard]] CZorPtr<IZorRc> ZorWinCreateNamedMutex(std::u16string_view name, CZorPtr<IZorMutex>& out);
