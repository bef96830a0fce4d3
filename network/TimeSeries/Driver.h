// Series drivers: the source behind a series value of the formula language.
// Given the argument map of the call that named the series and a mode (1:
// logarithms), a driver yields the series as a table function of time.
//
// The download drivers share one frame: a process-wide data cache per family
// of series, then the series' table in the download cache while it is fresh,
// else a download that replaces the table, which is then read again. Every
// outcome, series or failure, is cached for up to three hours, and the whole
// answer is produced under the family's named mutex, which excludes the
// threads of this process and every other running copy alike.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/DataCache/DataCacheHolder.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "core/common/System/Synchronization/Mutex.h"
#include "core/common/System/Times/Date.h"
#include "core/common/Values/String.h"
#include "math/ac/Functions/AcFunction.h"
#include "numerics/Geometry/GraphicalFunction/TableFunctionInterfaces.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct IQmcxTimeSeriesDriver : IZorAcFunction {
    ZOR_INTERFACE(IQmcxTimeSeriesDriver, IZorAcFunction, 0xfd81a2460453ed13)

    // mode 1 asks for the natural logarithms of the values. out is emptied
    // first and set only on success.
    [[nodiscard]] virtual CZorPtr<IZorRc> GetSeries(IZorObjectMap* arguments, uint32_t mode,
                                                    CZorPtr<IZorLabTableFunction>& out) = 0;
};

// Both families' data caches: three hours, 505 entries.
inline constexpr XZorDataCacheHolder::Params QmxxSeriesCacheParams{10'800'000'000, 505, true, true};

// Whether a stored series must be downloaded again at now (microseconds, the
// core's UTC time): not when its file was written less than 2 hours ago;
// otherwise when it has no points or its last point is 25 hours old or more.
bool QmfeIsSeriesStale(IZorLabTableFunction* series, IZorTimestamp* tableTime, int64_t now);

// Whether a symbol may name a table and go into a request: 1 to 32 of
// A-Z a-z 0-9 ^ . _ = -, not starting with "." and without "..".
bool QmxxIsSeriesSymbol(std::u16string_view symbol);

// Reads a download driver's arguments, in the map's order: Symbol (also
// unlabelled or with an empty label), a string formula evaluated here and
// checked with QmxxIsSeriesSymbol, and, when archival is given, Archival, a
// bool formula (false when absent). Any other label fails with 0x3006, a
// missing symbol with 0x300A.
[[nodiscard]] CZorPtr<IZorRc> QmxxReadDriverArguments(IZorObjectMap* arguments, CZorPtr<IZorString>& symbol,
                                                      bool* archival);

// The frame of the download drivers: the family's mutex and data cache,
// held from construction to destruction.
class QmxxSeriesDriverFrame {
public:
    QmxxSeriesDriverFrame(const char16_t* mutexName, XZorDataCacheHolder& holder);
    ~QmxxSeriesDriverFrame();
    QmxxSeriesDriverFrame(const QmxxSeriesDriverFrame&) = delete;
    QmxxSeriesDriverFrame& operator=(const QmxxSeriesDriverFrame&) = delete;

    // Reads the stored table: the series and the table file's time.
    using ReadStored = std::function<CZorPtr<IZorRc>(CZorPtr<IZorLabTableFunction>&, CZorPtr<IZorTimestamp>&)>;
    using Download = std::function<CZorPtr<IZorRc>()>;

    // The cached answer for key, else the fresh stored table, else a download
    // and the table read again; what comes out is cached.
    [[nodiscard]] CZorPtr<IZorRc> Serve(std::u16string_view key, const ReadStored& read, const Download& download,
                                        CZorPtr<IZorLabTableFunction>& out);

private:
    XZorDataCacheHolder& holder_;
    CZorPtr<IZorMutex> mutex_;
    CZorPtr<IZorDataCache> cache_;
};
