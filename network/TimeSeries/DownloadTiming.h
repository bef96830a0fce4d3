// The waits of the series downloads in one replaceable record: the pause
// between attempts, the stall time-out of a request and the limit on one
// attempt's whole duration. Tests install short ones.
#pragma once

#include <cstdint>

struct QmxxDownloadTiming {
    // Sleeps the calling thread; XZorSystem::SleepMicroseconds by default.
    void (*sleep)(int64_t microseconds);
    // Microseconds without progress before a transfer fails.
    int64_t stallTimeout;
    // Microseconds one attempt may take in all, so that a server that keeps
    // trickling cannot hold the family's lock for ever.
    int64_t attemptLimit;
};

QmxxDownloadTiming QmxxDefaultDownloadTiming() noexcept;
// The record in force.
QmxxDownloadTiming QmxxGetDownloadTiming() noexcept;
// Installs timing for the whole process and returns the record it replaces.
QmxxDownloadTiming QmxxSetDownloadTiming(const QmxxDownloadTiming& timing) noexcept;

// Installs a record while it lives.
class QmxxScopedDownloadTiming {
public:
    explicit QmxxScopedDownloadTiming(const QmxxDownloadTiming& timing) noexcept
        : previous_(QmxxSetDownloadTiming(timing))
    {
    }
    ~QmxxScopedDownloadTiming() { QmxxSetDownloadTiming(previous_); }
    QmxxScopedDownloadTiming(const QmxxScopedDownloadTiming&) = delete;
    QmxxScopedDownloadTiming& operator=(const QmxxScopedDownloadTiming&) = delete;

private:
    QmxxDownloadTiming previous_;
};
