/*
 * Implements the shared pieces of the download drivers: argument reading with the symbol check,
 * the staleness test, and QmxxSeriesDriverFrame, which serves one request under the family's named
 * mutex. Serve consults the data cache first, then the stored table through the caller's read
 * callback. Only when that table is missing or stale does it call download and read the table
 * again. Each outcome that comes from a read or a download, success or failure, is put in the
 * cache under the key.
 */
#include "network/TimeSeries/Driver.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/System/Synchronization/SynchronizedSection.h"
#include "core/common/System/Times/TimeValue.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Functions/AcProcedureArguments.h"
#include "math/ac/Functions/AcValues.h"
#include "network/TimeSeries/CsvStorage.h"

namespace {

// kFreshFile is compared with microsecond timestamps, while kFreshLastPoint is compared with
// series x values in seconds.
constexpr int64_t kFreshFile = 7'200'000'000;     // 2 hours
constexpr double kFreshLastPoint = 3600.0 * 25;  // 25 hours, in seconds
constexpr size_t kLongestSymbol = 32;

// Where a driver's arguments or its family mutex fail.
constexpr uint64_t kSymbolTypeSite = 0xc3fce0949dfa34c0;
constexpr uint64_t kArchivalTypeSite = 0x2c137dc68b1be3d5;
constexpr uint64_t kUnknownLabelSite = 0x4324d20ac065191c;
constexpr uint64_t kMissingSymbolSite = 0x811f67b065c01f4a;
constexpr uint64_t kNoMutexSite = 0x338ff2a0fb7dcfa4;

bool IsSymbolUnit(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'^' ||
           c == u'.' || c == u'_' || c == u'=' || c == u'-';
}

// label names the argument in failures; null or empty for the unlabelled one.
CZorPtr<IZorRc> ReadSymbol(IZorString* label, IZorBase* value, CZorPtr<IZorString>& symbol)
{
    const auto formula = CZorPtr<IZorAcStringVariable>::Query(value);
    if (!formula)
        return ZorAccRcNew(kSymbolTypeSite, ZorAccErrorCode::kArgumentType, ZorAcLabelText(label));
    ZorAcEvaluationContext context;
    CZorPtr<IZorString> text;
    formula->Evaluate(context, text);
    if (context.Failed())
        return context.TakeError();
    // The symbol names a file below the download cache and goes unescaped
    // into a request line.
    if (!text || !QmxxIsSeriesSymbol(XZorString::View(text)))
        return ZorAccRcNew(ZOR_SITE("Driver.cpp:SymbolText"), ZorAccErrorCode::kInvalidArgumentValue, u"Symbol");
    symbol = std::move(text);
    return nullptr;
}

} // namespace

bool QmfeIsSeriesStale(IZorLabTableFunction* series, IZorTimestamp* tableTime, int64_t now)
{
    // A file written an hour ago is fresh whatever its points. One written three hours ago is
    // stale only if its last point is 25 hours old or more, so a last point 24 hours old keeps it.
    // A null tableTime skips the file test.
    if (tableTime && now - tableTime->GetTime() < kFreshFile)
        return false;
    const uint64_t count = series ? series->GetCount() : 0;
    if (count == 0)
        return true;
    double lastX = 0;
    series->GetPoint(count - 1, &lastX, nullptr);
    return static_cast<double>(now) / ZorMicrosecondsPerSecond - lastX >= kFreshLastPoint;
}

bool QmxxIsSeriesSymbol(std::u16string_view symbol)
{
    // Rejects ".a" and "a..b", for example, while allowing "a.b" and "a.".
    if (symbol.empty() || symbol.size() > kLongestSymbol || symbol.front() == u'.')
        return false;
    if (symbol.find(u"..") != std::u16string_view::npos)
        return false;
    for (const char16_t c : symbol) {
        if (!IsSymbolUnit(c))
            return false;
    }
    return true;
}

CZorPtr<IZorRc> QmxxReadDriverArguments(IZorObjectMap* arguments, CZorPtr<IZorString>& symbol, bool* archival)
{
    // archival starts false, so an absent Archival label leaves it false. symbol is written only
    // by a successful read, and a later Symbol label replaces an earlier one.
    if (archival)
        *archival = false;
    CZorPtr<IZorRc> rc = ZorAcForEachArgument(arguments, [&](IZorString* label, IZorBase* value) -> CZorPtr<IZorRc> {
        // A value that is not an operator is only traced, not refused.
        if (value && !CZorPtr<IZorAcOperator>::Query(value))
            ZOR_TRACE();
        if (!label || label->GetLength() == 0 || ZorAcLabelIs(label, u"Symbol"))
            return ReadSymbol(label, value, symbol);
        // When archival is null, an Archival label is not recognised and falls through to the
        // unknown-label fault.
        if (archival && ZorAcLabelIs(label, u"Archival")) {
            const auto formula = CZorPtr<IZorAcbValue>::Query(value);
            if (!formula)
                return ZorAccRcNew(kArchivalTypeSite, ZorAccErrorCode::kArgumentType, u"Archival");
            ZorAcEvaluationContext context;
            *archival = formula->Evaluate(context);
            return context.TakeError();
        }
        // label is non-null here because a null label took the Symbol branch.
        return ZorAccRcNew(kUnknownLabelSite, ZorAccErrorCode::kUnknownArgumentLabel, label->GetText());
    });
    if (rc)
        return rc;
    if (!symbol)
        return ZorAccRcNew(kMissingSymbolSite, ZorAccErrorCode::kMissingArgument, u"Symbol");
    return nullptr;
}

QmxxSeriesDriverFrame::QmxxSeriesDriverFrame(const char16_t* mutexName, XZorDataCacheHolder& holder)
    : holder_(holder)
{
    // Failures here are only traced. A missing mutex makes every Serve fail, and a missing cache
    // makes Serve work out each answer without caching it.
    if (CZorPtr<IZorRc> rc = ZorWinCreateNamedMutex(mutexName, mutex_))
        ZOR_TRACE();
    if (CZorPtr<IZorRc> rc = holder_.Acquire(QmxxSeriesCacheParams, cache_))
        ZOR_TRACE();
}

QmxxSeriesDriverFrame::~QmxxSeriesDriverFrame()
{
    // A failed Acquire did not count this frame as a user.
    if (cache_)
        holder_.Release();
}

CZorPtr<IZorRc> QmxxSeriesDriverFrame::Serve(std::u16string_view keyText, const ReadStored& read,
                                             const Download& download, CZorPtr<IZorLabTableFunction>& out)
{
    out.Reset();
    if (!mutex_) {
        ZOR_TRACE();
        return ZorRcNew(kNoMutexSite, ZorErrSystemCall);
    }
    ZorSyncGuard guard;
    XZorSync::Enter(mutex_, guard);

    const CZorPtr<IZorString> key = XZorString::Of(keyText);
    // Without a cache (its lock could not be had) every answer is worked out.
    const auto remember = [&](IZorBase* value) {
        if (cache_)
            cache_->Put(key.Get(), value);
    };
    if (cache_) {
        CZorPtr<IZorBase> cached;
        cache_->Get(cached, key.Get());
        // A cached failure is returned as is, so the same error comes back while the entry lasts,
        // without another download.
        if (auto failure = CZorPtr<IZorRc>::Query(cached))
            return failure;
        if (auto series = CZorPtr<IZorLabTableFunction>::Query(cached)) {
            out = std::move(series);
            return nullptr;
        }
    }

    CZorPtr<IZorLabTableFunction> series;
    CZorPtr<IZorTimestamp> tableTime;
    CZorPtr<IZorRc> rc = read(series, tableTime);
    // A missing table is not a failure to cache. It leaves rc set, which skips the freshness test
    // below and goes straight to download.
    if (rc && rc->GetErrorId() != ZorErrFileNotFound) {
        remember(rc.Get());
        return rc;
    }
    int64_t now = 0;
    ZorWinNowUtc(now);
    if (!rc && !QmfeIsSeriesStale(series.Get(), tableTime.Get(), now)) {
        remember(series.Get());
        out = std::move(series);
        return nullptr;
    }
    // A stale table is not the answer when the download fails.
    if (CZorPtr<IZorRc> failed = download()) {
        remember(failed.Get());
        return failed;
    }
    // Cleared so the second read starts from empty outputs rather than from the stale table's.
    series.Reset();
    tableTime.Reset();
    if (CZorPtr<IZorRc> again = read(series, tableTime)) {
        remember(again.Get());
        return again;
    }
    remember(series.Get());
    out = std::move(series);
    return nullptr;
}
