/*
 * Keeps the process-wide download timing in one record guarded by a mutex, so each reader gets a
 * consistent copy even while a test swaps it.
 */
#include "network/TimeSeries/DownloadTiming.h"

#include "core/common/System/System.h"
#include "network/HTTP/HttpClient.h"

#include <mutex>

namespace {

constexpr int64_t kAttemptLimit = 120'000'000;

std::mutex gLock;
QmxxDownloadTiming gTiming = QmxxDefaultDownloadTiming();

} // namespace

QmxxDownloadTiming QmxxDefaultDownloadTiming() noexcept
{
    return {&XZorSystem::SleepMicroseconds, XZorNetHttpClient::kDefaultTimeout, kAttemptLimit};
}

QmxxDownloadTiming QmxxGetDownloadTiming() noexcept
{
    std::lock_guard guard(gLock);
    return gTiming;
}

QmxxDownloadTiming QmxxSetDownloadTiming(const QmxxDownloadTiming& timing) noexcept
{
    std::lock_guard guard(gLock);
    // Returning the previous record lets a scoped installer restore it.
    const QmxxDownloadTiming previous = gTiming;
    gTiming = timing;
    return previous;
}
