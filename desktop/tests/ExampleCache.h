// The download cache of an offline example run: daily price and volume
// tables of the stock symbols and the economic series an example reads,
// generated from a fixed seed (a drift with noise) over its span of history
// and a margin for its look-backs, up to a fixed now; and a loopback proxy
// that answers nothing, so that a download the cache did not spare shows up
// as a recorded connection and fails at once.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "network/TimeSeries/DownloadTiming.h"
#include "testing/HttpTestServer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qmde_test {

// A Wednesday, 18:00 in New York: two hours after the last close the tables
// hold, so they are fresh by their last point whatever their file time.
inline constexpr int64_t kExampleTestNow = 790'297'200'000'000;  // 2025-01-15 23:00 UTC

// Years of tables before the span, for the look-backs of the models (two
// years back and the month of the default volatility at most).
inline constexpr int64_t kExampleCacheMarginYears = 3;

struct ExampleCacheContent {
    std::vector<std::u16string> symbols;
    std::vector<std::u16string> series;
    // Years of history the example's models use, up to now.
    int64_t years = 2;
};

class ExampleCache {
public:
    // Points "ProxyServerAddress" at the loopback server and keeps
    // "CoreSize" (the settings table is written as a whole). Downloads
    // that still happen do not pause between attempts.
    explicit ExampleCache(int64_t coreSize = 2);
    // Removes the settings table again, so that later tests of the process
    // start without it.
    ~ExampleCache();

    ExampleCache(const ExampleCache&) = delete;
    ExampleCache& operator=(const ExampleCache&) = delete;

    // Replaces what the "DownloadCachePath" folder holds by the tables:
    // "Yahoo/Price/" and "Yahoo/Volume/" per symbol, "EconomicData/" per series.
    [[nodiscard]] CZorPtr<IZorRc> Fill(const ExampleCacheContent& content, int64_t now = kExampleTestNow) const;

    // Connections the proxy was asked for.
    std::size_t Requests() const { return proxy_.ConnectionCount(); }
    // Whether the settings could be saved.
    bool Ready() const { return ready_; }

private:
    zor_test::HttpTestServer proxy_;
    QmxxScopedDownloadTiming timing_;
    bool ready_ = false;
};

} // namespace qmde_test
