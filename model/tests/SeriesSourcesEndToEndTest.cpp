// A hand-written model reading its prices from CSV tables (or downloading
// them) and its risk-free rate from the loopback server, driven through the
// library's entry as the runtime drives it.
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/Values/Reals.h"
#include "model/Graph/GraphLine.h"
#include "model/Interface/ModelEntry.h"
#include "model/tests/SeriesSourceTestSupport.h"
#include "network/EconomicSeries/EconomicDriver.h"
#include "network/StockPrices/PriceDriver.h"
#include "testing/NumberText.h"

#include <cmath>
#include <cstdio>

namespace qm_model_test {
namespace {

// Two symbols and a two-year history; Run splices the price and rate text between this head and
// kModelTail.
constexpr std::u16string_view kModelHead =
    u"StockSymbols = set { \"AAA\", \"BBB\" };\n"
    u"HistoricalStartDate = Date.Date( Year: 2012, Month: 1, Day: 3 );\n"
    u"HistoricalPeriod = Time.Interval( Years: 2 );\n";
// Reads each symbol's table from Prices/<symbol> in the CSV database, where SetUp writes the same
// table for AAA and BBB.
constexpr std::u16string_view kCsvPrices =
    u"StockPriceTimeSeries( Symbol ) = { Database.Csv( ).Execute( Statement: \"Select * from Prices/\" + Symbol ); };\n";
// Fetches prices through the download driver, which Serve points at the loopback server.
constexpr std::u16string_view kDownloadedPrices =
    u"StockPriceTimeSeries( Symbol ) = { UsMarket.Yahoo.HistoricalPrices( Symbol: Symbol ); };\n";
// With 0.10 as the last value of the served reply, Value(0) / 100 gives the 0.001 the first test
// expects.
constexpr std::u16string_view kRiskFreeRate =
    u"RiskFreeRate( ) = { UsMarket.EconomicData( \"DGS3MO\" ).Value( 0 ) / 100; };\n";
// PriceChangeRate is a times the change of HP over 20 days of seconds, per day, times 252. At a =
// 1 the tests expect 0.252: the prices' logarithm rises 0.001 a day, 0.02 over 20 days, and 0.02 /
// 20 * 252 = 0.252.
constexpr std::u16string_view kModelTail =
    u"a = Optimization.Variable( Id: \"a\", Min: -5, Max: 5 );\n"
    u"PriceChangeRate( Symbol ) =\n"
    u"{\n"
    u"\ts = Stocks.Stock( Symbol );\n"
    u"\tm = ( s.HP( 0 ) - s.HP( -86400 * 20 ) ) / 20;\n"
    u"\ta * m * 252;\n"
    u"};\n"
    u"Graph1( Symbol ) = { Graph.LineTo( Value: PriceChangeRate( Symbol ) ); };\n";

// Flags passed to Create in most tests; the graph test adds QmcxRunGraphs.
constexpr uint64_t kFullRun = 0x1001F;

// 100 e^(0.001 k) for day k of January and February 2013, written with the
// digits that bring the double back.
constexpr int kPriceDigits = 17;
struct DailyPrice {
    std::string date;
    std::string price;
};
// k runs on across both months from 0, so the 59 rows end at k 58; 17 significant digits make each
// text parse back to the same double.
std::vector<DailyPrice> Prices()
{
    std::vector<DailyPrice> rows;
    int k = 0;
    for (int month = 1; month <= 2; ++month) {
        for (int day = 1; day <= (month == 1 ? 31 : 28); ++day, ++k) {
            char date[32];
            std::snprintf(date, sizeof date, "2013-%02d-%02d", month, day);
            rows.push_back({date, ZorGeneralText(100 * std::exp(0.001 * k), kPriceDigits)});
        }
    }
    return rows;
}

class SeriesSourcesEndToEndTest : public SeriesSourceTest {
protected:
    void SetUp() override
    {
        SeriesSourceTest::SetUp();
        // Both symbols get the same Date,Close table with CRLF line ends, so either symbol gives
        // the same rates.
        std::string table = "Date,Close\r\n";
        for (const auto& row : Prices())
            table += row.date + "," + row.price + "\r\n";
        PutTable("Prices/AAA", table);
        PutTable("Prices/BBB", table);
    }

    // Builds the text from head, price source, optional rate and tail and compiles it with the
    // given flags; a failure is reported through rc and the model, possibly null, is still
    // returned.
    CZorPtr<IQmcxInterface> Run(std::u16string_view prices, bool riskFreeRate, uint64_t flags)
    {
        std::u16string text(kModelHead);
        text += prices;
        if (riskFreeRate)
            text += kRiskFreeRate;
        text += kModelTail;
        CZorPtr<IZorRc> rc;
        auto model = Create(Sources(text).Get(), flags, rc);
        EXPECT_FALSE(rc) << ZorRcTextUtf8(rc);
        return model;
    }

    // 2013-02-15 16:00 Eastern, AAA, a = 1.
    void AtTheEvaluationPoint(IQmcxInterface* model)
    {
        int64_t offset = 0;
        // Eastern gives the moment's time and its UTC offset, and both go into the date the model
        // is set to.
        const int64_t time = Eastern(2013, 2, 15, 16, 0, 0, &offset);
        model->SetCurrentDate(XZorDate::New(time, offset).Get());
        model->SetCurrentSymbol(XZorString::Of(u"AAA").Get());
        XZorObjectMap::Builder b;
        XZorObjectMap::New(b);
        // a is set by its Id to 1, which makes the expected value equal to the gradient.
        b->Set(XZorString::Of(u"a").Get(), ZorNew<CZorReal>(1.0)->AsBase());
        CZorPtr<IZorObjectMap> values;
        XZorObjectMap::Freeze(b, values);
        model->SetRealVariableValues(values.Get());
    }

    static std::vector<std::u16string> Symbols(IQmcxInterface* model)
    {
        CZorPtr<IZorArray> symbols;
        const auto rc = model->GetStockSymbols(symbols);
        EXPECT_FALSE(rc) << ZorRcTextUtf8(rc);
        std::vector<std::u16string> out;
        // A null symbols array yields an empty list instead of a null dereference.
        for (uint64_t i = 0; symbols && i < symbols->GetCount(); ++i)
            out.emplace_back(XZorString::View(ZorArrayGetAs<IZorString>(symbols.Get(), i)));
        return out;
    }
};

TEST_F(SeriesSourcesEndToEndTest, AModelOverCsvPricesAndADownloadedRate)
{
    Serve({Observations({{"2013-02-12", "0.08"}, {"2013-02-13", "0.09"}, {"2013-02-14", "0.10"}})});
    const auto model = Run(kCsvPrices, true, kFullRun);
    ASSERT_TRUE(model);
    CZorPtr<IZorArray> variables;
    model->GetRealVariables(variables);
    // a is the only variable and the value is linear in it, so at a = 1 value and gradient are
    // both 0.252.
    ASSERT_EQ(variables->GetCount(), 1u);
    EXPECT_TRUE(model->IsLinear());
    EXPECT_EQ(Symbols(model.Get()), (std::vector<std::u16string>{u"AAA", u"BBB"}));

    AtTheEvaluationPoint(model.Get());
    auto rc = model->Evaluate(1);
    ASSERT_FALSE(rc) << ZorRcTextUtf8(rc);
    double value = 0, rate = 0, gradient = 0;
    ASSERT_FALSE(model->GetValues(&value, &rate));
    ASSERT_FALSE(model->GetGradient(XZorString::Of(u"a").Get(), gradient));
    EXPECT_NEAR(value, 0.252, 1e-12);
    EXPECT_NEAR(gradient, 0.252, 1e-12);
    EXPECT_NEAR(rate, 0.001, 1e-15);

    // The default volatility reads the stock without a volume procedure.
    double volatility = 0;
    rc = model->EvaluateVolatility(volatility);
    EXPECT_FALSE(rc) << ZorRcTextUtf8(rc);
    EXPECT_NEAR(volatility, 0.001 * std::sqrt(252.33), 1e-9);
}

TEST_F(SeriesSourcesEndToEndTest, TheGraphLineDrawsThePriceChangeRate)
{
    const auto model = Run(kCsvPrices, false, kFullRun | QmcxRunGraphs);
    ASSERT_TRUE(model);
    AtTheEvaluationPoint(model.Get());
    CZorPtr<IZorArray> lines;
    model->GetGraphLines(lines);
    ASSERT_TRUE(lines && lines->GetCount() == 1);
    CZorPtr<IZorAcrValue> line;
    ZorArrayGetAs<IQmcxGraphLineToInstance>(lines.Get(), 0)->GetValue(line);
    ASSERT_TRUE(line);
    ZorAcEvaluationContext context;
    EXPECT_NEAR(line->Evaluate(context), 0.252, 1e-12);
    EXPECT_FALSE(context.Failed());
}

TEST_F(SeriesSourcesEndToEndTest, DownloadedPricesGiveTheSameRate)
{
    std::string csv = "Date,Open,High,Low,Close,Volume,Adj Close\n";
    const auto rows = Prices();
    // Rows go newest first, in the download's CSV layout, with the same price in every price
    // column and volume 1000.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        csv += row->date + "," + row->price + "," + row->price + "," + row->price + "," + row->price + ",1000," +
               row->price + "\n";
    Serve({csv});
    const auto model = Run(kDownloadedPrices, false, kFullRun);
    ASSERT_TRUE(model);
    AtTheEvaluationPoint(model.Get());
    const auto rc = model->Evaluate(1);
    ASSERT_FALSE(rc) << ZorRcTextUtf8(rc);
    double value = 0, gradient = 0;
    ASSERT_FALSE(model->GetValues(&value, nullptr));
    ASSERT_FALSE(model->GetGradient(XZorString::Of(u"a").Get(), gradient));
    // The download keeps four decimals.
    EXPECT_NEAR(value, 0.252, 1e-4);
    EXPECT_NEAR(gradient, 0.252, 1e-4);
    // The test expects exactly one connection to the loopback server.
    EXPECT_EQ(Connections(), 1u);
}

TEST_F(SeriesSourcesEndToEndTest, WithoutTheSystemSourceThereIsNoVolatility)
{
    // 0x1C replaces kFullRun here: the symbols still come back, but EvaluateVolatility fails with
    // ZorErrInvalidCall.
    const auto model = Run(kCsvPrices, true, 0x1C);
    ASSERT_TRUE(model);
    EXPECT_EQ(Symbols(model.Get()), (std::vector<std::u16string>{u"AAA", u"BBB"}));
    double volatility = 1;
    const auto rc = model->EvaluateVolatility(volatility);
    // A missing failure becomes 0, so the comparison fails instead of dereferencing null.
    EXPECT_EQ(rc ? rc->GetErrorId() : 0, ZorErrInvalidCall);
    // The failed call still writes 0 over the preset 1.
    EXPECT_EQ(volatility, 0);
}

} // namespace
} // namespace qm_model_test
