// Price and volume downloads against the loopback server: the request's
// date window, the stored tables, the number format, and the three
// attempts a symbol the service does not know costs.
#include "network/StockPrices/PriceDownload.h"
#include "network/tests/SeriesTestSupport.h"

#include "core/common/System/Times/Date.h"

#include <gtest/gtest.h>

namespace {

using namespace zor_series_test;

// Header line of the served CSV; the format test serves rows without it and the download still
// succeeds.
const std::string kHeading = "Date,Open,High,Low,Close,Volume,Adj Close\n";

// Noon of 2015-03-10 in daylight time is 16:00 UTC; days from 2000-01-01.
constexpr int64_t kNoon20150310 = ((15 * 365 + 4 + 31 + 28 + 9) * 86400 + 16 * 3600) * int64_t{1'000'000};

TEST(PricePathTest, ReachesBackAHundredAndOneYearsFromTodayInEasternTime)
{
    // With today at 2015-03-10 the window starts in 1914, 101 years earlier; March appears as 2,
    // one less than its number, in both the end (d, e, f) and start (a, b, c) fields.
    EXPECT_EQ(QmyhRequestPath(u"XYZ", kNoon20150310, QmyhHistorySpan),
              u"/table.csv?s=XYZ&d=2&e=10&f=2015&g=d&a=2&b=10&c=1914&ignore=.csv");
}

// Download goes through the retrying entry point; Stored reads the table written for one kind of
// data under the download cache.
class PriceDownloadTest : public DownloadTest {
protected:
    CZorPtr<IZorRc> Download(const std::string& symbol = "XYZ")
    {
        return QmyhDownloadWithRetries(StringOf(symbol).Get());
    }
    static std::string Stored(const std::string& kind, const std::string& symbol = "XYZ")
    {
        return ZorTestReadFile(DownloadCache() / "Yahoo" / kind / (symbol + ".csv"));
    }
};

TEST_F(PriceDownloadTest, StoresAdjustedOpenAndCloseAndTheVolume)
{
    Serve({Serving(kHeading + "2014-06-20,10,11,9,12,5000,6\n2014-06-19,9,10,8,10,4000,5\n")});
    CZorPtr<IZorRc> rc;
    {
        ZorScopedClock clock(kNoon20150310);
        rc = Download();
    }
    ASSERT_FALSE(rc) << RcText(rc);
    EXPECT_EQ(RequestLine(server_->Request(0)),
              "GET /table.csv?s=XYZ&d=2&e=10&f=2015&g=d&a=2&b=10&c=1914&ignore=.csv HTTP/1.1");
    // Each day gives an open point at 09:30 and a close point at 16:00, oldest first; the open is
    // scaled by adjusted over raw close, so 2014-06-19 gives 9 × 5 / 10 = 4.5, and the close point
    // is the adjusted close.
    EXPECT_EQ(Stored("Price"),
              " \r\n2014-06-19T09:30,4.5\r\n2014-06-19T16:00,5\r\n2014-06-20T09:30,5\r\n2014-06-20T16:00,6\r\n");
    EXPECT_EQ(Stored("Volume"), " \r\n2014-06-19T16:00,4000\r\n2014-06-20T16:00,5000\r\n");
}

TEST_F(PriceDownloadTest, FormatsPricesWithAtMostFourDecimals)
{
    // Close 0 keeps the open as it is.
    Serve({Serving("2014-06-20,7.25,0,0,0,100,5.123456\n2014-06-19,12,0,0,12,100,12.0000\n")});
    ASSERT_FALSE(Download());
    // 12 × 12 / 12 gives 12 with no decimals shown, and 5.123456 rounds to 5.1235.
    EXPECT_EQ(Stored("Price"),
              " \r\n2014-06-19T09:30,12\r\n2014-06-19T16:00,12\r\n2014-06-20T09:30,7.25\r\n"
              "2014-06-20T16:00,5.1235\r\n");
}

TEST_F(PriceDownloadTest, AnUnknownSymbolCostsThreeAttempts)
{
    Serve({Serving(kHeading + "2014-06-20,10,11,9,12,5000,6\n")}, true);
    const auto rc = Download("ABC");
    EXPECT_EQ(SiteOf(rc), 0xdfc1721bdf8ed39bu);
    const auto fields = zor_net_test::FieldsOf(rc);
    EXPECT_EQ(fields.error, QmyhErrUnknownSymbol);
    EXPECT_EQ(fields.note, "ABC");
    // Three connections with two pauses of 3'000'000 between them, and nothing is stored for the
    // unknown symbol.
    EXPECT_EQ(Connections(), 3u);
    EXPECT_EQ(PauseLog::Take(), (std::vector<int64_t>(2, 3'000'000)));
    EXPECT_TRUE(Stored("Price", "ABC").empty());
}

TEST_F(PriceDownloadTest, ConnectionFailuresAreRetriedFiveTimes)
{
    ServeNobody();
    EXPECT_EQ(zor_net_test::FieldsOf(Download()).error, ZorScErrConnectionReset);
    // Nobody answers, so each attempt ends in a reset; five attempts leave four pauses.
    EXPECT_EQ(PauseLog::Take(), (std::vector<int64_t>(4, 3'000'000)));
}

} // namespace
