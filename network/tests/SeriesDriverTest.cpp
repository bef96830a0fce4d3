// The download drivers: arguments, cache keys and tables, freshness of a
// stored table, cached failures, the family lock, the process-wide slots,
// and one price series end to end.
#include "network/EconomicSeries/EconomicDownload.h"
#include "network/EconomicSeries/EconomicDriver.h"
#include "network/StockPrices/PriceDownload.h"
#include "network/StockPrices/PriceDriver.h"
#include "network/TimeSeries/CsvStorage.h"
#include "network/TimeSeries/DbSelect.h"
#include "network/tests/SeriesTestSupport.h"

#include "core/common/Object/Comparable.h"
#include "core/common/System/ProcessReferences.h"
#include "core/common/System/Synchronization/WaitFor.h"
#include "core/common/System/Times/Date/DateFields.h"
#include "core/common/System/Times/TimeZone.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Functions/Atomic/Bool/AcbConstant.h"
#include "math/ac/Functions/Structures/String/StringPrimitives/StringConstant/AcStringConstant.h"
#include "numerics/Geometry/GraphicalFunction/TableFunction.h"
#include "project/storage/Database/Database.h"
#include "testing/TimeSpans.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <thread>

namespace {

using namespace zor_series_test;
using zor_test::HttpScript;

// An argument map as the resolver hands it over: label (null for the
// unlabelled argument) to formula.
CZorPtr<IZorObjectMap> ArgumentsOf(const std::vector<std::pair<const char*, CZorPtr<IZorBase>>>& arguments)
{
    // Entries go into a mutable builder, which is then frozen; the frozen map is what GetSeries
    // receives.
    XZorObjectMap::Builder map;
    XZorObjectMap::New(map);
    for (const auto& [label, value] : arguments)
        map->Set(label ? StringOf(label).Get() : nullptr, value.Get());
    CZorPtr<IZorObjectMap> out;
    XZorObjectMap::Freeze(map, out);
    return out;
}
// Wraps a string constant as a plain object, the form an argument formula takes in the map.
CZorPtr<IZorBase> Text(const char16_t* text) { return CZorPtr<IZorBase>::Query(MakeStringConstant(text)); }
// Wraps a boolean constant the same way, used where an argument must be a flag or must not be a
// string.
CZorPtr<IZorBase> Flag(bool value) { return CZorPtr<IZorBase>::Query(ZorNew<CZorAcbConstant>(value)->AsBase()); }
CZorPtr<IZorObjectMap> SymbolArgument(const char16_t* symbol) { return ArgumentsOf({{"Symbol", Text(symbol)}}); }

// The date text of a moment in the zone "EST", as the series tables hold it.
std::string EasternText(int64_t time)
{
    const auto zone = XZorTimeZone::NewNorthAmerica(1);
    XZorDateFields fields;
    // The offset is taken at the moment itself, so a summer date gets daylight time.
    XZorDateFields::FromTime(fields, time, zone->OffsetAtUtc(time));
    return Utf8(XZorDateFields::ToText(fields).Get());
}

int64_t Now()
{
    int64_t now = 0;
    // The current UTC time, in the same units as the series times and the ages passed to Age.
    ZorWinNowUtc(now);
    return now;
}

// Sets a file's last-write time back by age microseconds.
void Age(const std::filesystem::path& file, int64_t age)
{
    timespec times[2];
    // Access and modification time both become now minus the age; only whole seconds are
    // subtracted, so the nanosecond part of now is kept.
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= age / 1'000'000;
    times[1] = times[0];
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

uint32_t AccCodeOf(const CZorPtr<IZorRc>& rc, std::string* name = nullptr)
{
    const auto acc = CZorPtr<IZorAccRc>::Query(rc);
    // Returns 0 when rc is null or carries no IZorAccRc; the name is filled only when the code has
    // one.
    if (!acc)
        return 0;
    if (name) {
        CZorPtr<IZorString> text;
        acc->GetName(text);
        *name = Utf8(text.Get());
    }
    return acc->GetCode();
}

bool Cached(ZorProcessReference slot, const char16_t* key)
{
    // A slot holding no cache counts as not cached, so a check made after the last driver is gone
    // reads false instead of failing.
    const auto cache = ZorProcessReferenceQuery<IZorDataCache>(slot);
    if (!cache)
        return false;
    CZorPtr<IZorBase> value;
    const auto text = StringOf(zor::platform::Utf16ToUtf8(key));
    cache->Get(value, text.Get());
    return static_cast<bool>(value);
}

std::string Observations(const std::vector<std::pair<std::string, std::string>>& rows)
{
    std::string body = "<observations>\n";
    for (const auto& [date, value] : rows)
        body += "<observation realtime_start=\"" + date + "\" date=\"" + date + "\" value=\"" + value + "\"/>\n";
    return body + "</observations>\n";
}

// Each family's cache holder makes its own lock at its first use and keeps
// it for the process; made here, before any test counts objects.
class FamilyHolderLocks : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Both drivers are made and dropped at once; only their lasting family locks matter here.
        QmfeCreateTimeSeriesDriver();
        QmyhCreateTimeSeriesDriver(QmyhKindPrice);
    }
};
[[maybe_unused]] ::testing::Environment* const gFamilyHolderLocks =
    ::testing::AddGlobalTestEnvironment(new FamilyHolderLocks);

class SeriesDriverTest : public DownloadTest {
protected:
    CZorPtr<IZorRc> Get(IQmcxTimeSeriesDriver* driver, const CZorPtr<IZorObjectMap>& arguments, uint32_t mode = 0)
    {
        return driver->GetSeries(arguments.Get(), mode, series_);
    }
    static std::filesystem::path Economic(const std::string& table)
    {
        return DownloadCache() / "EconomicData" / (table + ".csv");
    }

    // Receives the result of every Get, so a test reads the last series from here.
    CZorPtr<IZorLabTableFunction> series_;
};

TEST_F(SeriesDriverTest, ModesShareOneTableAndArchivalHasItsOwn)
{
    Serve({Serving(Observations({{"2015-01-01", "2"}})), Serving(Observations({{"2015-01-01", "3"}}))});
    const auto driver = QmfeCreateTimeSeriesDriver();
    // The first request downloads and stores the table; its single point is 2.
    ASSERT_FALSE(Get(driver.Get(), SymbolArgument(u"GDP")));
    EXPECT_EQ(series_->GetCount(), 1u);
    // Unlabelled, in mode 1: the table written a moment ago is fresh.
    ASSERT_FALSE(Get(driver.Get(), ArgumentsOf({{nullptr, Text(u"GDP")}}), 1));
    double y = 0;
    series_->GetPoint(0, nullptr, &y);
    // In mode 1 the same point comes back as its natural logarithm, read from the stored table
    // without a second connection, and both cache keys exist side by side.
    EXPECT_DOUBLE_EQ(y, std::log(2.0));
    EXPECT_EQ(Connections(), 1u);
    EXPECT_TRUE(Cached(ZorProcessReference::EconomicSeriesCacheHolder, u"GDP#CK#"));
    EXPECT_TRUE(Cached(ZorProcessReference::EconomicSeriesCacheHolder, u"GDP#CK##LN#"));

    // The Archival flag makes a separate download that reaches back to 1776-07-04 and stores its
    // own table and cache entry under GDP_Archival.
    ASSERT_FALSE(Get(driver.Get(), ArgumentsOf({{"Symbol", Text(u"GDP")}, {"Archival", Flag(true)}})));
    EXPECT_EQ(Connections(), 2u);
    EXPECT_NE(server_->Request(1).find("realtime_start=1776-07-04"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(Economic("GDP_Archival")));
    EXPECT_TRUE(Cached(ZorProcessReference::EconomicSeriesCacheHolder, u"GDP_Archival#CK#"));
}

TEST_F(SeriesDriverTest, OnePriceDownloadServesBothKinds)
{
    Serve({Serving("2014-06-20,10,11,9,12,5000,6\n2014-06-19,9,10,8,10,4000,5\n")});
    const auto prices = QmyhCreateTimeSeriesDriver(QmyhKindPrice);
    const auto volumes = QmyhCreateTimeSeriesDriver(QmyhKindVolume);
    // The stored days are long past, but the tables were written just now.
    ASSERT_FALSE(Get(prices.Get(), SymbolArgument(u"XYZ")));
    // Two days give four points, an open and a close for each; the volume driver then reads the
    // same download, last value 5000, with no second connection.
    EXPECT_EQ(series_->GetCount(), 4u);
    ASSERT_FALSE(Get(volumes.Get(), SymbolArgument(u"XYZ")));
    EXPECT_EQ(PointsOf(series_.Get()).back().second, 5000);
    EXPECT_EQ(Connections(), 1u);
    EXPECT_TRUE(Cached(ZorProcessReference::StockPriceCacheHolder, u"XYZ#CK#Price"));
    EXPECT_TRUE(Cached(ZorProcessReference::StockPriceCacheHolder, u"XYZ#CK#Volume"));
}

TEST_F(SeriesDriverTest, AStoredTableIsUsedWhileFresh)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> rows;  // empty: a table without points
        bool downloaded;
    };
    const int64_t now = Now();
    const std::vector<Case> cases = {
        {"last point 24 h old", {{EasternText(now - 24 * kHour), "1"}}, false},
        {"last point 26 h old", {{EasternText(now - 26 * kHour), "1"}}, true},
        {"no points", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The server, the cache folder and the driver are all made anew for each case, so no case
        // sees another's table or cache.
        server_.reset();
        Serve({Serving(Observations({{"2015-01-01", "9"}}))});
        std::filesystem::remove_all(DownloadCache());
        // The table starts with the header line the download writes; a case without rows leaves it
        // as a table with no points.
        ZorTestWriteFile(Economic("GDP"), " \r\n");
        if (!c.rows.empty()) {
            XQmxxCsvTimeSeriesStorage store(QmxxStorageDownloadCache, QmfeSubFolder);
            ASSERT_FALSE(store.WriteRows(u"GDP", RowsOf(c.rows).Get(), false));
        }
        // At three hours the file time alone counts as stale, so the last point decides: 24 hours
        // old is fresh, 26 hours old is stale, and no points at all means a download.
        Age(Economic("GDP"), 3 * kHour);
        const auto driver = QmfeCreateTimeSeriesDriver();  // a fresh cache each time
        ASSERT_FALSE(Get(driver.Get(), SymbolArgument(u"GDP")));
        EXPECT_EQ(Connections(), c.downloaded ? 1u : 0u);
        ASSERT_EQ(series_->GetCount(), 1u);
        double y = 0;
        series_->GetPoint(0, nullptr, &y);
        EXPECT_EQ(y, c.downloaded ? 9 : 1);
    }
}

TEST(SeriesFreshnessTest, FileTimeFirstThenTheLastPoint)
{
    const int64_t now = 100 * 86400 * int64_t{1'000'000};
    const auto stamp = [](int64_t time) { return XZorTimestamp::New(time); };
    QmxxPointCollector collector;
    // The point is 90'000 seconds, 25 hours, before now.
    collector.Append(now / 1e6 - 90'000, 1);
    CZorPtr<IZorLabTableFunction> lastPoint25HoursOld;
    collector.Freeze(lastPoint25HoursOld);
    // A file younger than 2 hours is fresh whatever the series; exactly 2 hours old, with no
    // series, is stale.
    EXPECT_FALSE(QmfeIsSeriesStale(nullptr, stamp(now - 2 * kHour + 1).Get(), now));
    EXPECT_TRUE(QmfeIsSeriesStale(nullptr, stamp(now - 2 * kHour).Get(), now));
    // With a 2-hour-old file the 25-hour-old point also counts as stale.
    EXPECT_TRUE(QmfeIsSeriesStale(lastPoint25HoursOld.Get(), stamp(now - 2 * kHour).Get(), now));
    // Without a file time and at 1 µs before now, the point is just under 25 hours old and counts
    // as fresh.
    EXPECT_FALSE(QmfeIsSeriesStale(lastPoint25HoursOld.Get(), nullptr, now - 1));
}

TEST_F(SeriesDriverTest, AFailedDownloadIsAnsweredFromTheCache)
{
    Serve({Serving("<error code=\"400\" message=\"Bad Request.\"/>")}, true);
    const auto driver = QmfeCreateTimeSeriesDriver();
    const auto first = Get(driver.Get(), SymbolArgument(u"NOPE"));
    EXPECT_EQ(zor_net_test::FieldsOf(first).error, QmfeErrUnknownSeries);
    const auto second = Get(driver.Get(), SymbolArgument(u"NOPE"));
    // The failure is cached: the second request gets the very same code object and makes no
    // connection.
    EXPECT_EQ(second.Get(), first.Get());
    EXPECT_EQ(Connections(), 1u);
}

TEST_F(SeriesDriverTest, ArgumentsAreCheckedBeforeAnythingIsTouched)
{
    Serve({Serving(Observations({{"2015-01-01", "9"}}))}, true);
    const auto economic = QmfeCreateTimeSeriesDriver();
    const auto prices = QmyhCreateTimeSeriesDriver(QmyhKindPrice);
    struct Case {
        const char* name;
        CZorPtr<IZorObjectMap> arguments;
        uint32_t code;
        const char* label;
    };
    const std::vector<Case> cases = {
        {"lower-case label", ArgumentsOf({{"symbol", Text(u"GDP")}}), 0x3006, "symbol"},
        {"no symbol", ArgumentsOf({}), 0x300A, "Symbol"},
        {"symbol not a string", ArgumentsOf({{"Symbol", Flag(true)}}), 0x3005, "Symbol"},
        {"path", SymbolArgument(u"../x"), 0x3008, "Symbol"},
        {"folder", SymbolArgument(u"a/b"), 0x3008, "Symbol"},
        {"blank", SymbolArgument(u"A B"), 0x3008, "Symbol"},
        {"too long", SymbolArgument(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456"), 0x3008, "Symbol"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (IQmcxTimeSeriesDriver* driver : {economic.Get(), prices.Get()}) {
            std::string name;
            EXPECT_EQ(AccCodeOf(Get(driver, c.arguments), &name), c.code);
            EXPECT_EQ(name, c.label);
            EXPECT_FALSE(series_);
        }
    }
    std::string name;
    // The economic driver takes Archival but only as a flag, so a string is refused with the same
    // code as a wrong-typed Symbol.
    EXPECT_EQ(AccCodeOf(Get(economic.Get(), ArgumentsOf({{"Symbol", Text(u"GDP")}, {"Archival", Text(u"x")}})), &name),
              0x3005u);
    EXPECT_EQ(name, "Archival");
    // The price driver has no Archival argument and refuses it with the same code as an unknown
    // label.
    EXPECT_EQ(AccCodeOf(Get(prices.Get(), ArgumentsOf({{"Symbol", Text(u"X")}, {"Archival", Flag(true)}}))), 0x3006u);
    // Symbols from the whole accepted alphabet pass.
    EXPECT_TRUE(QmxxIsSeriesSymbol(u"^GSPC"));
    EXPECT_TRUE(QmxxIsSeriesSymbol(u"BRK-B.x_=1"));
    EXPECT_FALSE(QmxxIsSeriesSymbol(u".x"));
    EXPECT_FALSE(QmxxIsSeriesSymbol(std::u16string(u"A\0B", 3)));
    EXPECT_EQ(Connections(), 0u);
    // No check touched the network or created the cache folder.
    EXPECT_FALSE(std::filesystem::exists(DownloadCache()));
}

TEST_F(SeriesDriverTest, ComparesByFamilyAndKind)
{
    const auto a = QmfeCreateTimeSeriesDriver();
    const auto b = QmfeCreateTimeSeriesDriver();
    const auto price = QmyhCreateTimeSeriesDriver(QmyhKindPrice);
    const auto volume = QmyhCreateTimeSeriesDriver(QmyhKindVolume);
    // Two economic drivers are equal and hash alike; the price driver orders before the volume
    // driver.
    EXPECT_EQ(ZorComparable::Compare(a.Get(), b.Get()), 0);
    EXPECT_EQ(ZorComparable::Hash(a.Get()), ZorComparable::Hash(b.Get()));
    EXPECT_EQ(ZorComparable::Compare(price.Get(), volume.Get()), -1);
    EXPECT_EQ(ZorComparable::Compare(volume.Get(), price.Get()), 1);
    EXPECT_EQ(a->Cost(), 1000.0);
}

TEST_F(SeriesDriverTest, TheFamilyCacheLivesInItsSlotWhileADriverLives)
{
    // The slots are empty before any driver exists and again once all are gone; two economic
    // drivers share one cache in their slot.
    EXPECT_EQ(ZorProcessReferenceGet(ZorProcessReference::EconomicSeriesCacheHolder), nullptr);
    EXPECT_EQ(ZorProcessReferenceGet(ZorProcessReference::StockPriceCacheHolder), nullptr);
    {
        const auto first = QmfeCreateTimeSeriesDriver();
        const auto second = QmfeCreateTimeSeriesDriver();
        const auto prices = QmyhCreateTimeSeriesDriver(QmyhKindVolume);
        EXPECT_TRUE(ZorProcessReferenceQuery<IZorDataCache>(ZorProcessReference::EconomicSeriesCacheHolder));
        EXPECT_TRUE(ZorProcessReferenceQuery<IZorDataCache>(ZorProcessReference::StockPriceCacheHolder));
    }
    EXPECT_EQ(ZorProcessReferenceGet(ZorProcessReference::EconomicSeriesCacheHolder), nullptr);
    EXPECT_EQ(ZorProcessReferenceGet(ZorProcessReference::StockPriceCacheHolder), nullptr);
}

TEST_F(SeriesDriverTest, OneFamilyServesOneThreadAtATime)
{
    // The first reply waits for the test, so that a second request could
    // arrive meanwhile.
    std::promise<void> release;
    const auto reply = [](const std::string& value) { return Reply(Observations({{"2015-01-01", value}})); };
    // The first reply is held until release is set, so the first download stays in progress while
    // the second thread starts.
    Serve({HttpScript().AwaitHead().Hold(release.get_future().share()).Send(reply("1")).Close(),
           HttpScript().AwaitHead().Send(reply("2")).Close()});
    const auto driver = QmfeCreateTimeSeriesDriver();
    std::atomic<int> done{0};
    const auto ask = [&](const char16_t* symbol) {
        CZorPtr<IZorLabTableFunction> series;
        EXPECT_FALSE(driver->GetSeries(SymbolArgument(symbol).Get(), 0, series));
        ++done;
    };
    std::thread first(ask, u"AAA");
    // Waits until the server has taken the first connection, so the first download is under way
    // before the second thread starts.
    while (Connections() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::thread second(ask, u"BBB");
    // While the first download runs, its family's lock is held.
    CZorPtr<IZorMutex> lock;
    const auto rc = ZorWinCreateNamedMutex(QmfeMutexName, lock);
    EXPECT_FALSE(rc);
    ZorWaitParams poll{0, false, false, 0};
    if (!rc) {
        // The wait must not take the family mutex, as the first thread holds it; if it was taken
        // anyway it is released so the threads are not left blocked.
        EXPECT_FALSE(XZorWinWaitFor::Wait(poll, lock.Get()));
    }
    EXPECT_FALSE(poll.signalled);
    if (poll.signalled)
        (void)lock->Unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // After 50 ms the second thread still has not connected, as it waits for the lock.
    EXPECT_EQ(Connections(), 1u);
    release.set_value();
    first.join();
    second.join();
    EXPECT_EQ(done.load(), 2);
    ASSERT_EQ(Connections(), 2u);
    // The second request was sent only once the first was answered.
    EXPECT_NE(server_->Request(0).find("series_id=AAA"), std::string::npos);
    EXPECT_NE(server_->Request(1).find("series_id=BBB"), std::string::npos);
}

TEST_F(SeriesDriverTest, APriceSeriesEndToEnd)
{
    const std::string reply = "Date,Open,High,Low,Close,Volume,Adj Close\n2014-06-20,10,11,9,12,5000,6\n"
                              "2014-06-19,9,10,8,10,4000,5\n2014-06-18,8,9,7,8,3000,4\n";
    Serve({Serving(reply)});
    const auto arguments = ArgumentsOf({{"Symbol", Text(u"AAA")}});
    Points expected;
    {
        const auto driver = QmyhCreateTimeSeriesDriver(QmyhKindPrice);
        ASSERT_FALSE(Get(driver.Get(), arguments));
        expected = PointsOf(series_.Get());
        // 09:30 and 16:00 of each day in daylight time (UTC − 4).
        constexpr int64_t june18 = 14 * 365 + 4 + 31 + 28 + 31 + 30 + 31 + 17;
        // 09:30 and 16:00 in daylight time are 13.5 and 20 hours UTC; june18 counts 14 × 365 days,
        // 4 leap days and January to May before the 17 days of June.
        const Points days = {{SecondsAt(june18, 13.5), 4}, {SecondsAt(june18, 20), 4},
                             {SecondsAt(june18 + 1, 13.5), 4.5}, {SecondsAt(june18 + 1, 20), 5},
                             {SecondsAt(june18 + 2, 13.5), 5}, {SecondsAt(june18 + 2, 20), 6}};
        EXPECT_EQ(expected, days);
        const auto second = QmyhCreateTimeSeriesDriver(QmyhKindPrice);
        // A second driver of the same family reads from the shared cache, so there is still only
        // one connection.
        ASSERT_FALSE(Get(second.Get(), arguments));
        EXPECT_EQ(PointsOf(series_.Get()), expected);
        EXPECT_EQ(Connections(), 1u);
    }
    // The cache went with the last driver; the stored table is still fresh.
    server_.reset();
    // The server is gone, so the points can come only from the stored table.
    const auto later = QmyhCreateTimeSeriesDriver(QmyhKindPrice);
    ASSERT_FALSE(Get(later.Get(), arguments));
    EXPECT_EQ(PointsOf(series_.Get()), expected);

    // The same rows as a table of the CSV database, read with its own parameters.
    const std::filesystem::path table = AppData() / "CsvDatabase" / "Prices" / "AAA.csv";
    // The downloaded table is copied into a CSV database, read with the EST zone, one header row
    // and year-month-day dates, and must give the same points.
    ZorTestWriteFile(table, ZorTestReadFile(DownloadCache() / "Yahoo" / "Price" / "AAA.csv"));
    ZorDbCsvSessionParams params;
    params.timeZone = XZorTimeZone::FromName(u"EST");
    params.headerRow = 1;
    params.dateOrder = ZorDbCsvDateOrderYmd;
    const auto database =
        ZorDbCsvOpenDatabase(params, zor::platform::Utf8ToUtf16((AppData() / "CsvDatabase").string() + "/"));
    ASSERT_FALSE(XQmxxTimeSeriesDbSelect::SelectSeries({0, 57'600'000'000, 1e-10}, database.Get(),
                                                       u"Select * from Prices/AAA", series_));
    EXPECT_EQ(PointsOf(series_.Get()), expected);
}

} // namespace
