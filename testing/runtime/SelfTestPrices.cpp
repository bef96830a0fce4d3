/*
 * Writes synthetic price and volume tables into the self-test folder and saves the worker count
 * setting. QmrtMakeSelfTestRows steps day by day from noon in the environment's zone, and each
 * kept day gives two rows. Each row's log price is the drift line at its time plus seeded noise.
 * QmrtStoreSelfTestRows writes one symbol's rows through the CSV time-series storage.
 * QmrtWriteSelfTestPrices makes and stores rows for each symbol in turn.
 */
#include "testing/runtime/SelfTestPrices.h"

#include "client/runtime/HistoryGenerator/HgDataSharing.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/System/Times/Date/DateFields.h"
#include "core/common/System/Times/TimeValue.h"
#include "core/common/Values/Integers.h"
#include "network/TimeSeries/CsvStorage.h"
#include "project/storage/Configuration/DbCsvConfiguration.h"
#include "project/storage/Configuration/DbCsvStdConfiguration.h"
#include "project/storage/Settings/ProgramSettings.h"

#include <cmath>

namespace {

constexpr char16_t kVolumeText[] = u"1000";

struct TradingTime {
    uint64_t hour;
    uint64_t minute;
};
// The two row times of each kept day, local to the environment's zone.
constexpr TradingTime kTradingTimes[] = {{9, 30}, {16, 0}};

// Noon of the day in the zone. Steps of 24 hours from there stay between
// 11:00 and 13:00 local time across daylight-saving changes, never on
// another day.
int64_t Noon(const QmrtCalendarDay& day, IZorTimeZone* zone)
{
    XZorDateFields fields;
    fields.year = day.year;
    fields.month = day.month;
    fields.day = day.day;
    fields.hour = 12;
    int64_t time = 0;
    int64_t offset = 0;
    // Only the UTC time is needed; the offset is discarded.
    XZorDateFields::ToTimeInZone(fields, zone, time, offset);
    return time;
}

// A uniform sequence in [-1, 1] of its own for every seed.
class Noise {
public:
    // seed + 1 keeps seed 0 from starting at state 0, so symbol 0 also gets a varied sequence.
    explicit Noise(uint64_t seed) : state_(0x9e3779b97f4a7c15ull * (seed + 1)) {}
    double Next()
    {
        // A 64-bit linear congruential step that wraps on overflow by unsigned arithmetic.
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        // The top 53 bits divided by 2^52 lie in [0, 2); subtracting 1 gives [-1, 1).
        return static_cast<double>(state_ >> 11) / static_cast<double>(1ull << 52) - 1.0;
    }

private:
    uint64_t state_;
};

} // namespace

// log(firstPrice) at 09:30 of the first day, plus drift per year elapsed since then; with drift
// 0.1, half a year on gives log(100) + 0.05.
double QmrtSelfTestDriftLine(IQmxxInterface& environment, const QmrtSelfTestPrices& prices, int64_t time)
{
    CZorPtr<IZorTimeZone> zone;
    environment.GetTimeZone(zone);
    XZorDateFields fields;
    fields.year = prices.first.year;
    fields.month = prices.first.month;
    fields.day = prices.first.day;
    fields.hour = kTradingTimes[0].hour;
    fields.minute = kTradingTimes[0].minute;
    int64_t start = 0;
    int64_t offset = 0;
    XZorDateFields::ToTimeInZone(fields, zone.Get(), start, offset);
    return std::log(prices.firstPrice) + prices.drift * static_cast<double>(time - start) / ZorMicrosecondsPerYear;
}

QmrtSelfTestRows QmrtMakeSelfTestRows(IQmxxInterface& environment, const QmrtSelfTestPrices& prices,
                                      uint64_t symbolIndex)
{
    CZorPtr<IZorTimeZone> zone;
    environment.GetTimeZone(zone);
    const CZorPtr<IZorString> volume = XZorString::Of(kVolumeText);
    Noise noise(symbolIndex);
    QmxxSeriesRows priceRows;
    QmxxSeriesRows volumeRows;
    // Six hours past the last noon, so a cursor pushed to 13:00 local by a daylight-saving change
    // still reaches the last day.
    const int64_t last = Noon(prices.last, zone.Get()) + ZorMicrosecondsPerDay / 4;
    for (int64_t cursor = Noon(prices.first, zone.Get()); cursor <= last; cursor += ZorMicrosecondsPerDay) {
        XZorDateFields day;
        XZorDateFields::FromTime(day, cursor, zone->OffsetAtUtc(cursor));
        // Days whose weekday field is 6 or 7 produce no rows.
        if (day.weekday == 6 || day.weekday == 7)
            continue;
        for (const TradingTime& at : kTradingTimes) {
            XZorDateFields fields = day;
            fields.hour = at.hour;
            fields.minute = at.minute;
            int64_t time = 0;
            int64_t offset = 0;
            XZorDateFields::ToTimeInZone(fields, zone.Get(), time, offset);
            // Reads the fields back from the actual moment, so the date text matches the time the
            // price was computed for.
            XZorDateFields::FromTime(fields, time, offset);
            const double logPrice = QmrtSelfTestDriftLine(environment, prices, time) + prices.noise * noise.Next();
            const CZorPtr<IZorString> date = XZorDateFields::ToText(fields);
            priceRows.Append(date.Get(), CQmrtHgDataSharing::PriceText(std::exp(logPrice)).Get());
            volumeRows.Append(date.Get(), volume.Get());
        }
    }
    QmrtSelfTestRows rows;
    priceRows.Freeze(rows.prices);
    volumeRows.Freeze(rows.volumes);
    return rows;
}

CZorPtr<IZorRc> QmrtStoreSelfTestRows(const std::u16string& symbol, const QmrtSelfTestRows& rows)
{
    // Prices are written first; if they fail, the volume table is left as it was.
    if (CZorPtr<IZorRc> rc = XQmxxCsvTimeSeriesStorage(QmxxStorageSelfTest, u"Price/")
                                 .WriteRows(symbol, rows.prices.Get(), false))
        return rc;
    return XQmxxCsvTimeSeriesStorage(QmxxStorageSelfTest, u"Volume/").WriteRows(symbol, rows.volumes.Get(), false);
}

CZorPtr<IZorRc> QmrtWriteSelfTestPrices(IQmxxInterface& environment, const QmrtSelfTestPrices& prices, uint64_t* rows)
{
    // Stops at the first failing symbol; tables of the symbols before it stay written.
    for (uint64_t i = 0; i < prices.symbols.size(); ++i) {
        const QmrtSelfTestRows made = QmrtMakeSelfTestRows(environment, prices, i);
        // Each symbol's rows share the same dates, so the last symbol's count stands for all.
        if (rows)
            *rows = made.prices->GetCount();
        if (CZorPtr<IZorRc> rc = QmrtStoreSelfTestRows(prices.symbols[i], made))
            return rc;
    }
    // A null return code means every symbol was stored.
    return nullptr;
}

CZorPtr<IZorRc> QmrtSaveCoreSize(int64_t workers)
{
    XZorObjectMap::Builder b;
    XZorObjectMap::New(b);
    b->Set(XZorString::Of(u"CoreSize").Get(), ZorNew<CZorInteger>(workers)->AsBase());
    CZorPtr<IZorObjectMap> pairs;
    XZorObjectMap::Freeze(b, pairs);
    return ZorDbCsvSaveStdConfiguration(pairs.Get(), ZorDbCsvConfigurationTable);
}

std::filesystem::path QmrtSelfTestTablesFolder()
{
    CZorPtr<IZorString> path;
    QmxxGetHistoricalSelfTestCsvPath(path, false);
    std::string bytes;
    // Each UTF-16 unit is narrowed to one byte, so any non-ASCII character in the path is mangled.
    for (const char16_t unit : XZorString::View(path))
        bytes += static_cast<char>(unit); // the test homes are ASCII
    return std::filesystem::path(bytes);
}
