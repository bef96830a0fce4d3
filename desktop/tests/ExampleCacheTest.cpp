// The offline download cache of the example runs: a model over its tables
// reads prices, economic series and quarterly reports without a download,
// and a series it lacks reaches the recording proxy.
#include "desktop/tests/ExampleCache.h"
#include "desktop/tests/PriceLockMade.h"

#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/System/Times/Date.h"
#include "core/common/Values/Reals.h"
#include "math/ac/Interface/SourceFactory/StdSourceFactory/AcStdSourceFactory.h"
#include "model/Interface/ModelEntry.h"
#include "network/TimeSeries/CsvStorage.h"
#include "project/storage/Configuration/DbCsvStdConfiguration.h"
#include "project/storage/Environment/ExecutionEnvironment.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The model reads one symbol, AAA, over two years of Yahoo prices, plus the "GDP" events and the
// "DGS3MO" series. PriceChangeRate adds a times the price change over one year to the ratio of the
// last GDP event to the one before, minus one. RiskFreeRate turns the latest DGS3MO value into a
// fraction by dividing it by 100.
constexpr std::u16string_view kModel =
    u"StockSymbols = set { \"AAA\" };\n"
    u"HistoricalPeriod = Time.Interval( Years: 2 );\n"
    u"StockPriceTimeSeries( Symbol ) = { UsMarket.Yahoo.HistoricalPrices( Symbol: Symbol ); };\n"
    u"Gdp = UsMarket.EconomicData( \"GDP\" ).Events( );\n"
    u"RiskFreeRate( ) = { UsMarket.EconomicData( \"DGS3MO\" ).Value( 0 ) / 100; };\n"
    u"a = Optimization.Variable( Id: \"a\", Min: -5, Max: 5 );\n"
    u"PriceChangeRate( Symbol ) =\n"
    u"{\n"
    u"\ts = Stocks.Stock( Symbol );\n"
    u"\ta * ( s.HP( 0 ) - s.HP( -Time.Interval( Years: 1 ) ) ) + Gdp.LastEvent.Value / Gdp.At( -1 ).Value - 1;\n"
    u"};\n";

// The leak check wraps the price-lock fixture, so the lock counts as made before the leak check
// starts counting.
class ExampleCacheTest : public ZorLeakChecked<qmde_test::PriceLockMade> {
protected:
    void TearDown() override
    {
        // The standard CSV configuration is released before the leak check's TearDown, so anything
        // it still holds is gone by the time the count is taken.
        ZorDbCsvReleaseStdConfiguration();
        ZorLeakChecked::TearDown();
    }

    // Compiles the model and evaluates its rate and volatility for AAA a
    // year before now; the first failure, or none.
    static CZorPtr<IZorRc> Evaluate(double& rate, double& riskFree)
    {
        // One source factory named "M" holds a single item whose text is the model.
        const auto sources = ZorNew<CZorAcStdSourceFactory>(u"M");
        sources->Add(XZorString::Of(u"item").Get(), XZorString::Of(kModel).Get());
        QmcxCreateParams params;
        CZorPtr<IQmxxInterface> environment;
        QmxxCreateInterface(environment);
        params.environment.Assign(environment.Get());
        params.sources.QueryFrom(sources->AsBase());
        params.runFlags = 0x1001F;
        CZorPtr<IQmcxInterface> model;
        // Each step returns its return code, where null means success. The first non-null code
        // ends Evaluate, so the caller sees the earliest failure.
        if (CZorPtr<IZorRc> rc = QmcxCreateInterface(params, model))
            return rc;
        // Days here count 86'400'000'000 units, that is microseconds, so the current date is 365
        // days before the test's now. The model's one-year look-back then reaches two years before
        // now, inside the span and margin the cache fills.
        model->SetCurrentDate(XZorDate::New(qmde_test::kExampleTestNow - 365 * 86'400'000'000LL, 0).Get());
        model->SetCurrentSymbol(XZorString::Of(u"AAA").Get());
        XZorObjectMap::Builder b;
        XZorObjectMap::New(b);
        // The optimization variable a is fixed at 1.0 through a frozen map, so the price term
        // enters the rate at full weight.
        b->Set(XZorString::Of(u"a").Get(), ZorNew<CZorReal>(1.0)->AsBase());
        CZorPtr<IZorObjectMap> values;
        XZorObjectMap::Freeze(b, values);
        model->SetRealVariableValues(values.Get());
        if (CZorPtr<IZorRc> rc = model->Evaluate(1))
            return rc;
        if (CZorPtr<IZorRc> rc = model->GetValues(&rate, &riskFree))
            return rc;
        double volatility = 0;
        // The volatility value is thrown away and only the return code counts, so a failure here
        // still makes Evaluate fail.
        return model->EvaluateVolatility(volatility);
    }
};

TEST_F(ExampleCacheTest, AModelReadsEveryKindOfTableWithoutADownload)
{
    const ZorScopedClock clock(qmde_test::kExampleTestNow);
    qmde_test::ExampleCache cache;
    ASSERT_TRUE(cache.Ready());
    // Fill returns null on success. Both series the model reads are cached here.
    ASSERT_FALSE(cache.Fill({{u"AAA"}, {u"GDP", u"DGS3MO"}, 2}));
    double rate = 0, riskFree = 0;
    const auto rc = Evaluate(rate, riskFree);
    ASSERT_FALSE(rc) << ZorRcTextUtf8(rc);
    // A yearly drift of the prices and of the reported product near 5%.
    EXPECT_GT(rate, 0.05);
    EXPECT_LT(rate, 0.3);
    EXPECT_GT(riskFree, 0.02);
    EXPECT_LT(riskFree, 0.05);
    // No connection reached the proxy, so every table came from the cache.
    EXPECT_EQ(cache.Requests(), 0u);
}

TEST_F(ExampleCacheTest, ASeriesTheCacheLacksReachesTheProxyAndFails)
{
    const ZorScopedClock clock(qmde_test::kExampleTestNow);
    qmde_test::ExampleCache cache;
    ASSERT_TRUE(cache.Ready());
    // DGS3MO is left out of the cache, so RiskFreeRate has to download it. The proxy answers
    // nothing, so the download fails and the evaluation returns an error.
    ASSERT_FALSE(cache.Fill({{u"AAA"}, {u"GDP"}, 2}));
    double rate = 0, riskFree = 0;
    EXPECT_TRUE(Evaluate(rate, riskFree));
    EXPECT_GT(cache.Requests(), 0u);
}

} // namespace
