#include "desktop/tests/ExampleCache.h"
#include "desktop/tests/SettingsFile.h"

#include "client/runtime/HistoryGenerator/HgDataSharing.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/System/Times/Date/DateFields.h"
#include "core/common/Values/Integers.h"
#include "network/TimeSeries/CsvStorage.h"
#include "platform/Text/CodePage.h"
#include "project/storage/Configuration/DbCsvConfiguration.h"
#include "project/storage/Configuration/DbCsvStdConfiguration.h"
#include "project/storage/Environment/ExecutionEnvironment.h"
#include "project/storage/Settings/ProgramSettings.h"
#include "testing/runtime/SelfTestPrices.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>

namespace qmde_test {
namespace {

// How one economic series looks: its level at the start, its yearly drift
// of the logarithm, its noise, and whether it is reported once a quarter
// (else every trading day).
struct SeriesShape {
    std::u16string_view id;
    double level;
    double drift;
    double noise;
    bool quarterly;
};
// Looked up by series id; any id not listed gets kDefaultShape.
constexpr SeriesShape kShapes[] = {
    {u"DGS3MO", 3.0, 0.05, 0.05, false},
    {u"DGS10", 4.0, 0.02, 0.03, false},
    {u"GDP", 20000.0, 0.05, 0.002, true},
};
constexpr SeriesShape kDefaultShape{u"", 100.0, 0.03, 0.01, false};

// Prices rise and swing enough for the models to find something; the
// volatility index stays near its usual level.
QmrtSelfTestPrices PriceShape(std::u16string_view symbol)
{
    // The volatility index stays near 20 with no drift but tenfold noise; every other symbol
    // starts at 100 and rises with a drift of 0.12.
    QmrtSelfTestPrices shape;
    if (symbol == u"^VIX") {
        shape.firstPrice = 20.0;
        shape.drift = 0.0;
        shape.noise = 0.1;
    } else {
        shape.firstPrice = 100.0;
        shape.drift = 0.12;
        shape.noise = 0.01;
    }
    return shape;
}

const SeriesShape& ShapeOf(std::u16string_view id)
{
    for (const SeriesShape& shape : kShapes) {
        if (shape.id == id)
            return shape;
    }
    return kDefaultShape;
}

QmrtCalendarDay DayOf(int64_t time, IZorTimeZone* zone)
{
    XZorDateFields fields;
    // Uses the zone's offset at that UTC time, so the day is the local calendar day.
    XZorDateFields::FromTime(fields, time, zone->OffsetAtUtc(time));
    return {fields.year, fields.month, fields.day};
}

// Quarterly reports, each at 18:00 on the first day of its quarter, from
// the first quarter that starts on or after first up to last.
CZorPtr<IZorArray> QuarterlyRows(const SeriesShape& shape, QmrtCalendarDay first, QmrtCalendarDay last, uint64_t seed,
                                 IZorTimeZone* zone)
{
    QmxxSeriesRows rows;
    // Seeding from the series index gives each series its own sequence, and the +7 keeps seed 0
    // from starting the state at 0.
    uint64_t state = 0x9e3779b97f4a7c15ull * (seed + 7);
    // The start of the quarter after the one first lies in.
    int64_t year = first.year;
    // For example, a first month of 5 gives (4/3+1)*3+1 = 7, July. A month of 12 gives 13, which
    // the loop wraps to January of the next year. A month of 1 gives 4, so a quarter that starts
    // exactly on first is skipped.
    uint64_t month = ((first.month - 1) / 3 + 1) * 3 + 1;
    double years = 0;
    for (;; month += 3, years += 0.25) {
        if (month > 12) {
            month -= 12;
            ++year;
        }
        // A quarter that starts within last's month is kept, since its first day can never lie
        // after last.
        if (year > last.year || (year == last.year && month > last.month))
            break;
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The top 53 bits divided by 2^52 lie in [0, 2), so noise lies in [-1, 1).
        const double noise = static_cast<double>(state >> 11) / static_cast<double>(1ull << 52) - 1.0;
        XZorDateFields fields;
        fields.year = year;
        fields.month = month;
        fields.day = 1;
        fields.hour = 18;
        int64_t time = 0;
        int64_t offset = 0;
        // The round trip resolves 18:00 local time in the zone, so the text is written from the
        // time the zone gave.
        XZorDateFields::ToTimeInZone(fields, zone, time, offset);
        XZorDateFields::FromTime(fields, time, offset);
        // For GDP, the first row has years = 0, so its value is 20000*exp(0.002*noise), within
        // about 0.2% of the level.
        const double value = shape.level * std::exp(shape.drift * years + shape.noise * noise);
        rows.Append(XZorDateFields::ToText(fields).Get(), CQmrtHgDataSharing::PriceText(value).Get());
    }
    CZorPtr<IZorArray> out;
    rows.Freeze(out);
    return out;
}

// Returns the failure of the save, or null once the pairs are stored in the configuration table.
CZorPtr<IZorRc> SaveSettings(uint16_t port, int64_t coreSize)
{
    XZorObjectMap::Builder b;
    XZorObjectMap::New(b);
    const std::string address = "127.0.0.1:" + std::to_string(port);
    b->Set(XZorString::Of(QmxxKeyProxyServerAddress).Get(),
           XZorString::Of(std::u16string(address.begin(), address.end())).Get());
    b->Set(XZorString::Of(QmxxKeyCoreSize).Get(), ZorNew<CZorInteger>(coreSize)->AsBase());
    CZorPtr<IZorObjectMap> pairs;
    XZorObjectMap::Freeze(b, pairs);
    return ZorDbCsvSaveStdConfiguration(pairs.Get(), ZorDbCsvConfigurationTable);
}

void NoPause(int64_t) {}

// The sleep does nothing, so any pause the download code asks for returns at once.
QmxxDownloadTiming Immediate()
{
    QmxxDownloadTiming timing = QmxxDefaultDownloadTiming();
    timing.sleep = &NoPause;
    return timing;
}

} // namespace

ExampleCache::ExampleCache(int64_t coreSize) : proxy_({}), timing_(Immediate())
{
    // ready_ is true only when the settings were saved.
    ready_ = !SaveSettings(proxy_.Port(), coreSize);
}

// Later tests then start without this proxy address and core size.
ExampleCache::~ExampleCache() { ForgetSettings(); }

CZorPtr<IZorRc> ExampleCache::Fill(const ExampleCacheContent& content, int64_t now) const
{
    // Tables an earlier test of the process left would answer for
    // series this content lacks.
    CZorPtr<IZorString> folder;
    QmxxGetDownloadCachePath(folder, false);
    // A folder that is not there is no failure, so the error is dropped.
    std::error_code ignored;
    std::filesystem::remove_all(zor::platform::Utf16ToUtf8(XZorString::View(folder)), ignored);

    CZorPtr<IQmxxInterface> environment;
    QmxxCreateInterface(environment);
    CZorPtr<IZorTimeZone> zone;
    environment->GetTimeZone(zone);
    const QmrtCalendarDay last = DayOf(now, zone.Get());
    // The 28th at most, which every month has in every year.
    const QmrtCalendarDay first{last.year - content.years - kExampleCacheMarginYears, last.month,
                                last.day > 28 ? 28 : last.day};

    XQmxxCsvTimeSeriesStorage prices(QmxxStorageDownloadCache, u"Yahoo/Price/");
    XQmxxCsvTimeSeriesStorage volumes(QmxxStorageDownloadCache, u"Yahoo/Volume/");
    for (uint64_t i = 0; i < content.symbols.size(); ++i) {
        QmrtSelfTestPrices shape = PriceShape(content.symbols[i]);
        shape.symbols = {content.symbols[i]};
        shape.first = first;
        shape.last = last;
        // Each symbol's rows are seeded by its index, so no two symbols get the same prices.
        const QmrtSelfTestRows rows = QmrtMakeSelfTestRows(*environment, shape, i);
        // The first write that fails ends Fill with its code; the files written before it stay in
        // the cache.
        if (CZorPtr<IZorRc> rc = prices.WriteRows(content.symbols[i], rows.prices.Get(), false))
            return rc;
        if (CZorPtr<IZorRc> rc = volumes.WriteRows(content.symbols[i], rows.volumes.Get(), false))
            return rc;
    }

    XQmxxCsvTimeSeriesStorage economic(QmxxStorageDownloadCache, u"EconomicData/");
    for (uint64_t i = 0; i < content.series.size(); ++i) {
        const SeriesShape& shape = ShapeOf(content.series[i]);
        CZorPtr<IZorArray> rows;
        if (shape.quarterly) {
            rows = QuarterlyRows(shape, first, last, i, zone.Get());
        } else {
            QmrtSelfTestPrices daily;
            daily.symbols = {content.series[i]};
            daily.first = first;
            daily.last = last;
            daily.firstPrice = shape.level;
            daily.drift = shape.drift;
            daily.noise = shape.noise;
            // Daily series take indexes after those the symbols used, so none repeats a symbol's
            // noise.
            rows = QmrtMakeSelfTestRows(*environment, daily, content.symbols.size() + i).prices;
        }
        if (CZorPtr<IZorRc> rc = economic.WriteRows(content.series[i], rows.Get(), false))
            return rc;
    }
    // Null means every symbol and series was written.
    return nullptr;
}

} // namespace qmde_test
