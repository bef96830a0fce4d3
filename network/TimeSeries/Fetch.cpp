#include "network/TimeSeries/Fetch.h"

#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/System/Synchronization/BreakFlag.h"
#include "core/common/System/Synchronization/SocketHandle.h"
#include "core/common/System/Times/Deadline.h"
#include "network/HTTP/HttpClient.h"
#include "network/TimeSeries/DownloadTiming.h"
#include "project/storage/Settings/ProgramSettings.h"

#include <atomic>

namespace {

// Reads as set once the attempt's time is up, so the stream stops within
// one of its waits.
class CQmxxDeadlineFlag final : public CZorBaseImpl<CZorObject, IZorBreakFlag> {
public:
    static constexpr uint64_t kClassId = 0x5b1d0c7a9e3f4412;

    explicit CQmxxDeadlineFlag(int64_t limit) noexcept { ZorSetDeadline(deadline_, limit); }

    bool IsSet() override { return set_.load(std::memory_order_acquire) || Expired(); }
    void Set() override { set_.store(true, std::memory_order_release); }
    uint64_t GetClassId() override { return kClassId; }

    bool Expired() const noexcept { return ZorIsDeadlinePassed(deadline_, 0); }

private:
    ~CQmxxDeadlineFlag() override = default;

    int64_t deadline_ = 0;
    std::atomic<bool> set_{false};
};

} // namespace

CZorPtr<IZorRc> QmxxFetchBody(IZorScInterface* sockets, const char16_t* host, const char16_t* path,
                              CZorPtr<IZorBuffer>& out)
{
    out.Reset();
    const QmxxDownloadTiming timing = QmxxGetDownloadTiming();
    const auto deadline = ZorNew<CQmxxDeadlineFlag>(timing.attemptLimit);

    ZorNetHttpRequest request;
    request.sockets.Assign(sockets);
    // The setting may name its own port ("proxy:8080"); the client takes it
    // over the default port 80.
    QmxxGetProxyServerAddress(request.proxyHost, false);
    request.proxyPort = 80;
    request.timeout = timing.stallTimeout;
    request.breakFlag.Assign(static_cast<IZorBreakFlag*>(deadline.Get()));

    CZorPtr<IZorRc> rc = ZorNetHttpConnect(request, host);
    if (!rc)
        rc = ZorNetHttpGetBody(request, path, out);
    XZorNetHttpClient::ReleaseRequest(request);
    if (rc && deadline->Expired()) {
        out.Reset();
        return ZorRcNew(ZOR_SITE("Fetch.cpp:AttemptLimit"), ZorScErrConnectionReset, QmxxAttemptTimedOut);
    }
    return rc;
}
