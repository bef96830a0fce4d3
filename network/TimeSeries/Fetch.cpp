/*
 * Performs one HTTP GET under the process's download timing. A deadline flag built from the
 * attempt limit is handed to the request as its break flag, the proxy setting is split into host
 * and port, and the connection is released whatever the outcome. A failure seen after the deadline
 * has passed is reported as the attempt time-out.
 */
#include "network/TimeSeries/Fetch.h"

#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/System/Synchronization/BreakFlag.h"
#include "core/common/System/Synchronization/SocketHandle.h"
#include "core/common/System/Times/Deadline.h"
#include "network/HTTP/HttpClient.h"
#include "network/TimeSeries/CsvStorage.h"
#include "network/TimeSeries/DownloadTiming.h"
#include "platform/Text/Scan.h"
#include "project/storage/Settings/ProgramSettings.h"

#include <atomic>

namespace {

// Reads as set once the attempt's time is up, so the stream stops within
// one of its waits.
class CQmxxDeadlineFlag final : public CZorBaseImpl<CZorObject, IZorBreakFlag> {
public:
    static constexpr uint64_t kClassId = 0x5b1d0c7a9e3f4412;

    // The deadline starts when the flag is made, which QmxxFetchBody does before connecting, so
    // the limit covers the connect and the body together.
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

// The proxy setting as host and port: "proxy" goes to port 80, "proxy:8080"
// to its own port. A text whose port cannot be read stays whole, so that
// the client refuses it before anything is sent.
void SetProxy(ZorNetHttpRequest& request)
{
    request.proxyPort = 80;
    CZorPtr<IZorString> setting;
    QmxxGetProxyServerAddress(setting, false);
    const std::u16string_view text = XZorString::View(setting);
    const size_t colon = text.rfind(u':');
    int32_t port = 0;
    // "proxy:8080" gives host "proxy" and port 8080. "proxy:" (nothing after the colon),
    // "proxy:+80" and "proxy:70000" each keep the whole text as the host, with port 80.
    if (colon != std::u16string_view::npos && colon + 1 < text.size()) {
        const std::u16string_view digits = text.substr(colon + 1);
        const auto scanned = zor::platform::ScanInt32(digits, port);
        if (scanned && scanned.end == digits.size() && digits.front() >= u'0' && digits.front() <= u'9' &&
            port >= 1 && port <= 65535) {
            request.proxyHost = XZorString::Of(text.substr(0, colon));
            request.proxyPort = port;
            return;
        }
    }
    request.proxyHost = std::move(setting);
}

} // namespace

CZorPtr<IZorRc> QmxxFetchBody(IZorScInterface* sockets, const char16_t* host, const char16_t* path,
                              CZorPtr<IZorBuffer>& out)
{
    out.Reset();
    const QmxxDownloadTiming timing = QmxxGetDownloadTiming();
    const auto deadline = ZorNew<CQmxxDeadlineFlag>(timing.attemptLimit);

    ZorNetHttpRequest request;
    request.sockets.Assign(sockets);
    SetProxy(request);
    request.timeout = timing.stallTimeout;
    request.breakFlag.Assign(static_cast<IZorBreakFlag*>(deadline.Get()));

    CZorPtr<IZorRc> rc = ZorNetHttpConnect(request, host);
    if (!rc)
        rc = ZorNetHttpGetBody(request, path, out);
    // The request is released on every path before the deadline check.
    XZorNetHttpClient::ReleaseRequest(request);
    // Only a failure is rewritten. A request that succeeds after the deadline keeps its body,
    // while any failure past the deadline loses the body and becomes the time-out code.
    if (rc && deadline->Expired()) {
        out.Reset();
        return ZorRcNew(ZOR_SITE("Fetch.cpp:AttemptLimit"), ZorScErrConnectionReset, QmxxAttemptTimedOut);
    }
    return rc;
}
