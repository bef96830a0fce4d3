// A price series from the download to the values of a compiled model: the
// real price driver asks the loopback server once, stores the rows in the
// download cache, and the series' functions of time read them back through
// a facade; a later facade reads the same numbers from the stored table.
#include "model/TimeSeries/TimeSeriesClass.h"
#include "model/tests/ModelTestSupport.h"

#include "core/common/System/ProcessReferences.h"
#include "core/common/System/System.h"
#include "math/ac/Functions/Structures/String/StringPrimitives/StringConstant/AcStringConstant.h"
#include "math/ac/Interface/AcInterface.h"
#include "network/StockPrices/PriceDriver.h"
#include "network/TimeSeries/DownloadTiming.h"
#include "platform/Text/CodePage.h"
#include "project/storage/Configuration/DbCsvConfiguration.h"
#include "project/storage/Configuration/DbCsvStdConfiguration.h"
#include "testing/HttpTestServer.h"
#include "testing/NumberText.h"
#include "testing/TestFolder.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

namespace {

using namespace qm_model_test;

constexpr std::u16string_view kModel =
    u"f = Prices.Function( Ln: true ); m = ( f( 0 ) - f( -86400 * 20 ) ) / 20; v = Prices.Value( 0 );";

// Consecutive calendar days inside one daylight-saving period; day k closes
// at 100·e^(0.001·k), written with the four decimals the download keeps.
constexpr std::chrono::year_month_day kFirstDay{std::chrono::year{2024}, std::chrono::June, std::chrono::day{1}};
constexpr int kDays = 45;
constexpr int kPriceDecimals = 4;
// The day the model is evaluated at (2024-07-10), and the day 20 days before it.
constexpr int kToday = 39;

std::string DayText(int k)
{
    const std::chrono::year_month_day day{std::chrono::sys_days{kFirstDay} + std::chrono::days{k}};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return text;
}

std::string PriceText(int k)
{
    return ZorFixedText(100 * std::exp(0.001 * k), kPriceDecimals);
}

// The service's reply: a header, then the days newest first.
std::string PriceReply()
{
    std::string body = "Date,Open,High,Low,Close,Volume,Adj Close\n";
    for (int k = kDays - 1; k >= 0; --k) {
        const std::string price = PriceText(k);
        body += DayText(k) + "," + price + "," + price + "," + price + "," + price + ",1000," + price + "\n";
    }
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::filesystem::path AppData()
{
    CZorPtr<IZorString> folder;
    XZorSystem::GetAppDataFolder(folder);
    return zor::platform::Utf16ToUtf8(XZorString::View(folder));
}

class TimeSeriesEndToEndTest : public ZorTestFolder<ModelTest> {
protected:
    // The price family's cache holder makes its lock at its first use and
    // keeps it for the process: made before the fixture counts objects.
    static void SetUpTestSuite() { QmyhCreateTimeSeriesDriver(QmyhKindPrice); }

    void SetUp() override
    {
        ZorTestFolder<ModelTest>::SetUp();
        ClearSettings();
        server_.emplace(std::vector<zor_test::HttpScript>{
            zor_test::HttpScript().AwaitHead().Send(PriceReply()).Close()});
        XZorObjectMap::Builder pairs;
        XZorObjectMap::New(pairs);
        const std::string host = "127.0.0.1:" + std::to_string(server_->Port());
        pairs->Set(XZorString::Of(u"StockPriceServer").Get(), XZorString::Of(zor::platform::Utf8ToUtf16(host)).Get());
        pairs->Set(XZorString::Of(u"DownloadCachePath").Get(), XZorString::Of(Path("DownloadCache") + u"/").Get());
        CZorPtr<IZorObjectMap> settings;
        XZorObjectMap::Freeze(pairs, settings);
        const auto rc = ZorDbCsvSaveStdConfiguration(settings.Get(), ZorDbCsvConfigurationTable);
        ASSERT_FALSE(rc) << zor_ac_test::Narrow(RcText(rc.Get()));
    }
    void TearDown() override
    {
        ClearSettings();
        ZorTestFolder<ModelTest>::TearDown();
    }

    // A facade made as one pass of the entry makes it, with the series
    // Prices defined in its name space before the model compiles into it.
    CZorPtr<CQmcxInterface> Facade()
    {
        const auto facade = ZorNew<CQmcxInterface>(nullptr, environment_.Get(), nullptr, nullptr, false);
        const auto sources = Sources(kModel);
        facade->RegisterNames(sources.Get());
        CZorPtr<IZorAcResolutionMap> map;
        facade->GetResolutionMap(map);
        CZorPtr<IQmcxSession> session;
        facade->GetSession(session);
        const auto symbol = MakeStringConstant(u"AAA");
        const auto prices = ZorNew<CQmcxTimeSeriesClass>(session.Get(), QmyhCreateTimeSeriesDriver(QmyhKindPrice).Get(),
                                                         Arguments({{u"Symbol", symbol.Get()}}).Get());
        EXPECT_TRUE(map->Define(XZorString::Of(u"Prices").Get(), static_cast<IZorAcClass*>(prices.Get())));
        ZorAcCompileContext context;
        context.map = map;
        const auto rc = CompileSources(context, sources.Get());
        EXPECT_FALSE(rc) << zor_ac_test::Narrow(RcText(rc.Get()));
        facade->EndPass();
        return facade;
    }

    struct Numbers {
        double m = 0;
        double v = 0;
    };
    // m and v at 16:00 Eastern of day k.
    static Numbers Evaluate(CQmcxInterface* facade, int k)
    {
        const std::chrono::year_month_day day{std::chrono::sys_days{kFirstDay} + std::chrono::days{k}};
        int64_t offset = 0;
        const int64_t close = Eastern(static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                                      static_cast<unsigned>(day.day()), 16, 0, 0, &offset);
        facade->SetCurrentDate(XZorDate::New(close, offset).Get());
        Numbers numbers;
        for (auto [name, out] : {std::pair{u"m", &numbers.m}, std::pair{u"v", &numbers.v}}) {
            const auto value = CZorPtr<IZorAcrValue>::Query(LookUp(facade, name));
            EXPECT_TRUE(value) << zor_ac_test::Narrow(name);
            if (!value)
                continue;
            ZorAcEvaluationContext context;
            *out = value->Evaluate(context);
            const auto failure = context.TakeError();
            EXPECT_FALSE(failure) << zor_ac_test::Narrow(name) << ": " << zor_ac_test::Narrow(RcText(failure.Get()));
        }
        return numbers;
    }

    // The adjusted close stored for day k in the download cache's price table.
    double StoredClose(int k) const
    {
        std::istringstream table(Content("DownloadCache/Yahoo/Price/AAA.csv"));
        const std::string start = DayText(k) + "T16:00,";
        for (std::string line; std::getline(table, line);) {
            if (line.starts_with(start))
                return ZorLeadingNumberOf(line.substr(start.size())).value();
        }
        ADD_FAILURE() << "no row " << start;
        return 0;
    }

    static void CountPause(int64_t) { ++pauses_; }

    std::optional<zor_test::HttpTestServer> server_;
    ZorTraceCapture traces_;
    static inline int pauses_ = 0;
    // Short waits, and a retry would show as a pause.
    QmxxScopedDownloadTiming timing_{{&CountPause, 2'000'000, 10'000'000}};

private:
    static void ClearSettings()
    {
        ZorDbCsvReleaseStdConfiguration();
        std::error_code ignored;
        std::filesystem::remove(AppData() / "Configuration.csv", ignored);
    }
};

TEST_F(TimeSeriesEndToEndTest, PricesFromTheServerThenFromTheStoredTable)
{
    pauses_ = 0;
    Numbers first;
    {
        const auto facade = Facade();
        EXPECT_TRUE(ZorProcessReferenceGet(ZorProcessReference::StockPriceCacheHolder));
        first = Evaluate(facade.Get(), kToday);
        EXPECT_NEAR(first.m, 0.001, 1e-7);
        EXPECT_EQ(first.v, StoredClose(kToday));
        EXPECT_EQ(first.v, ZorNumberOf(PriceText(kToday)));
        // The next day reads the same table: no second download.
        const Numbers next = Evaluate(facade.Get(), kToday + 1);
        EXPECT_NEAR(next.m, 0.001, 1e-7);
        EXPECT_EQ(next.v, StoredClose(kToday + 1));
    }
    // The family's data cache went with the facade's driver.
    EXPECT_EQ(ZorProcessReferenceGet(ZorProcessReference::StockPriceCacheHolder), nullptr);
    ASSERT_EQ(server_->ConnectionCount(), 1u);
    EXPECT_TRUE(server_->Request(0).starts_with("GET /table.csv?s=AAA&")) << server_->Request(0);
    server_.reset();

    // The stored table was written just now, so it is fresh: no download.
    const auto later = Facade();
    const Numbers again = Evaluate(later.Get(), kToday);
    EXPECT_EQ(again.m, first.m);
    EXPECT_EQ(again.v, first.v);
    EXPECT_EQ(pauses_, 0);
    // Nothing on the way met a condition it did not expect.
    EXPECT_EQ(traces_.Count(), 0u);
}

} // namespace
