// UsMarket's economic and stock-price series: the calls' arguments, and
// series that reach the loopback server through the download drivers.
#include "model/UsMarket/UsMarketProcedures.h"
#include "model/tests/SeriesSourceTestSupport.h"
#include "network/EconomicSeries/EconomicDriver.h"
#include "network/StockPrices/PriceDriver.h"

namespace qm_model_test {
namespace {

// Each download family's cache holder makes its own lock at its first use
// and keeps it for the process; made here, before any test counts objects.
class FamilyHolderLocks : public ::testing::Environment {
public:
    // The drivers are made only for their effect on the family holders, and the returned objects
    // are not kept.
    void SetUp() override
    {
        QmfeCreateTimeSeriesDriver();
        QmyhCreateTimeSeriesDriver(QmyhKindPrice);
    }
};
// The namespace-scope initializer registers the environment before any test runs, and gtest takes
// ownership of it.
[[maybe_unused]] ::testing::Environment* const gFamilyHolderLocks =
    ::testing::AddGlobalTestEnvironment(new FamilyHolderLocks);

class UsMarketTest : public SeriesSourceTest {};

TEST_F(UsMarketTest, EveryFormOfTheEconomicCallReadsOneDownload)
{
    // The server answers with one observations document of two points.
    Serve({Observations({{"2013-01-02", "0.07"}, {"2013-01-03", "0.08"}})});
    // Four spellings of the call: positional, with a labelled Symbol, under the longer name, and
    // with Archival false.
    const auto model = Create(u"a = UsMarket.EconomicData( \"DGS3MO\" );"
                              u"b = UsMarket.EconomicData( Symbol: \"DGS3MO\" );"
                              u"c = UsMarket.FederalReserveEconomicData( \"DGS3MO\" );"
                              u"d = UsMarket.FederalReserveEconomicData( Symbol: \"DGS3MO\", Archival: 1 > 2 );");
    ASSERT_TRUE(model);
    // Only a is read first, and its second point is 0.08.
    const auto points = Fetch(SeriesNamed(model.Get(), u"a").Get());
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1].second, 0.08);
    for (const char16_t* name : {u"b", u"c", u"d"})
        EXPECT_EQ(Fetch(SeriesNamed(model.Get(), name).Get()), points) << zor_ac_test::Narrow(name);
    // The later reads came from the family's data cache.
    EXPECT_EQ(Connections(), 1u);
}

TEST_F(UsMarketTest, CallsRefuseWrongArguments)
{
    // Each row holds the source, the expected code and the argument named. Units is refused with
    // 0x3006 in either order. Archival, accepted by the economic calls, gets 0x3006 from the Yahoo
    // call.
    const FailureRow rows[] = {
        {u"e = UsMarket.EconomicData( Archival: 1 > 2 );", 0x300A, u"Symbol"},
        {u"e = UsMarket.EconomicData( Symbol: 1 );", 0x3005, u"Symbol"},
        {u"e = UsMarket.EconomicData( \"GDP\", Archival: 1 );", 0x3005, u"Archival"},
        {u"e = UsMarket.FederalReserveEconomicData( Required: \"yes\", Symbol: \"GDP\" );", 0x3005, u"Required"},
        {u"e = UsMarket.EconomicData( Symbol: \"GDP\", Units: \"lin\" );", 0x3006, u"Units"},
        {u"e = UsMarket.EconomicData( Units: \"lin\", Symbol: \"GDP\" );", 0x3006, u"Units"},
        {u"e = UsMarket.Yahoo.HistoricalPrices( );", 0x300A, u"Symbol"},
        {u"e = UsMarket.Yahoo.HistoricalVolumes( Symbol: 2 );", 0x3005, u"Symbol"},
        {u"e = UsMarket.Yahoo.HistoricalPrices( Symbol: \"A\", Archival: 1 > 2 );", 0x3006, u"Archival"},
    };
    ExpectFailures(rows);
}

TEST_F(UsMarketTest, RequiredIsTestedAtTheCallAndRefusedByTheDriver)
{
    // Creating the model succeeds with Required false; the refusal comes only when the series is
    // fetched.
    const auto model = Create(u"e = UsMarket.EconomicData( \"GDP\", Required: 1 > 2 );");
    ASSERT_TRUE(model);
    CZorPtr<IZorRc> rc;
    Fetch(SeriesNamed(model.Get(), u"e").Get(), 0, rc);
    EXPECT_EQ(Inspect(rc.Get()).code, 0x3006u);
    EXPECT_EQ(Inspect(rc.Get()).name, u"Required");
}

TEST_F(UsMarketTest, YahooMembers)
{
    const auto model = Create(u"y = UsMarket.Yahoo; p = UsMarket.Yahoo.HistoricalPrices;"
                              u"q = UsMarket.Yahoo.HistoricalPrices; v = UsMarket.Yahoo.HistoricalVolumes;");
    ASSERT_TRUE(model);
    const auto p = LookUp(model.Get(), u"p");
    // p and q are the same member and compare equal, while v orders after p.
    EXPECT_EQ(ZorComparable::Compare(p.Get(), LookUp(model.Get(), u"q").Get()), 0);
    EXPECT_EQ(ZorComparable::Compare(p.Get(), LookUp(model.Get(), u"v").Get()), -1);
    const auto yahoo = CZorPtr<IZorAcClass>::Query(LookUp(model.Get(), u"y"));
    ASSERT_TRUE(yahoo);
    CZorPtr<IZorAcOperator> member;
    // An unknown member gives 0x3002 and leaves member empty.
    EXPECT_EQ(yahoo->GetMember(XZorString::Of(u"HistoricalQuotes").Get(), member), 0x3002u);
    EXPECT_FALSE(member);
}

TEST_F(UsMarketTest, StockPricesAreDownloadedWhenTheSeriesIsRead)
{
    // The CSV lists the later day first.
    Serve({"Date,Open,High,Low,Close,Volume,Adj Close\n2013-01-03,10,11,9,12,5000,6\n"
           "2013-01-02,9,10,8,10,4000,5\n"});
    const auto model = Create(u"p = UsMarket.Yahoo.HistoricalPrices( Symbol: \"XYZ\" );");
    ASSERT_TRUE(model);
    // Creating the model opens no connection; the download waits for the read.
    EXPECT_EQ(Connections(), 0u);
    const auto points = Fetch(SeriesNamed(model.Get(), u"p").Get());
    ASSERT_FALSE(points.empty());
    // The last point is the later row at 16:00 Eastern, with the Adj Close value 6 and not the
    // Close value 12.
    EXPECT_EQ(points.back(), (std::pair{EasternSeconds(2013, 1, 3, 16), 6.0}));
}

} // namespace
} // namespace qm_model_test
