// Stored rows as series: bare dates, repeated times, logarithms with their
// floor, bad rows with their sites, and the volatility of a series.
#include "network/TimeSeries/DbSelect.h"
#include "network/tests/SeriesTestSupport.h"

#include "core/common/System/Times/TimeZone.h"
#include "numerics/Geometry/GraphicalFunction/TableFunction.h"
#include "project/storage/Database/Database.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace zor_series_test;

// Sixteen hours in microseconds: the time of day a row with a bare date gets.
constexpr int64_t kSixteenHours = 57'600'000'000;

// Each test runs in a folder of its own, so the t.csv written by one Select replaces the last.
class DbSelectTest : public ZorTestFolder<SeriesTest> {
protected:
    // The table's rows below the blank header line the store writes.
    CZorPtr<IZorRc> Select(const std::string& rows, uint32_t mode = 0, double floor = 0.001,
                           const char16_t* statement = u"Select * from t")
    {
        // Writes the blank header line the store writes; headerRow 1 then skips it, so the data
        // rows are numbered from 0.
        Put("t.csv", " \r\n" + rows);
        ZorDbCsvSessionParams params;
        params.timeZone = XZorTimeZone::FromName(u"EST");
        params.headerRow = 1;
        params.dateOrder = ZorDbCsvDateOrderYmd;
        const auto database = ZorDbCsvOpenDatabase(params, Path("") );
        // The first field selects the mode, where 1 takes logarithms, then comes the bare date's
        // time of day and the floor those logarithms keep to.
        return XQmxxTimeSeriesDbSelect::SelectSeries({mode, kSixteenHours, floor}, database.Get(), statement, series_);
    }

    CZorPtr<IZorLabTableFunction> series_;
};

TEST_F(DbSelectTest, BareDateIsSixteenHoursAndTheFirstRowOfATimeWins)
{
    // The bare date and the 16:00 row share one time, so the first row's 10 is kept; the missing
    // "." on the 5th takes that time, so the 7 after it is dropped and one point remains.
    const auto rc = Select("2015-01-02,10\r\n2015-01-02T16:00,11\r\n2015-01-05,.\r\n2015-01-05T16:00,7\r\n");
    ASSERT_FALSE(rc) << RcText(rc);
    // 16:00 EST is 21:00 UTC; the missing value's time still counts.
    EXPECT_EQ(PointsOf(series_.Get()), (Points{{SecondsAt(kDay20150102, 21), 10}}));
}

TEST_F(DbSelectTest, LogarithmsMeetTheFloor)
{
    // In mode 1, 0 and -5 both fall below the floor of 0.001 and come out as log(0.001); 2 gives
    // log(2).
    ASSERT_FALSE(Select("2015-01-02,0\r\n2015-01-03,-5\r\n2015-01-04,2\r\n", 1));
    const Points points = PointsOf(series_.Get());
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].second, std::log(0.001));
    EXPECT_EQ(points[1].second, std::log(0.001));
    EXPECT_EQ(points[2].second, std::log(2.0));
    ASSERT_FALSE(Select("2015-01-02,0\r\n", 1, 1e-10));
    EXPECT_EQ(PointsOf(series_.Get()), (Points{{SecondsAt(kDay20150102, 21), std::log(1e-10)}}));
    // The floor is checked only when a value meets it.
    const auto rc = Select("2015-01-02,0\r\n", 1, 0);
    EXPECT_EQ(SiteOf(rc), 0x3ccd00076ef13025u);
}

// Each bad table fails at its own site, with the zero-based index of the offending row as the
// extended code and the statement as the note; no series is handed out.
TEST_F(DbSelectTest, BadRowsFailAtTheirSitesWithTheirIndex)
{
    struct Case {
        std::string rows;
        uint64_t site;
        uint64_t error;
        uint64_t row;
    };
    // The cases are, in order: a blank second row, three fields in the first row, a second row
    // without a date, a date earlier than the one before it, and a value that is no number.
    const std::vector<Case> cases = {
        {"2015-01-02,1\r\n\r\n", 0x7a9dc37a03f17e91, ZorErrBadData, 1},
        {"2015-01-02,1,2\r\n", 0xa6e0393a52980c45, ZorErrBadData, 0},
        {"2015-01-02,1\r\nnot a date,1\r\n", 0xdd209a6276b4005, ZorErrBadData, 1},
        {"2015-01-05,1\r\n2015-01-02,1\r\n", 0x383f9425a3bf26b3, QmxxErrSeriesNotRising, 1},
        {"2015-01-02,abc\r\n", 0x82d5e3c6fc3601ef, ZorErrBadData, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        const auto rc = Select(c.rows);
        EXPECT_EQ(SiteOf(rc), c.site);
        const auto fields = zor_net_test::FieldsOf(rc);
        EXPECT_EQ(fields.error, c.error);
        EXPECT_EQ(fields.ext, c.row);
        EXPECT_EQ(fields.note, "Select * from t");
        EXPECT_FALSE(series_);
    }
}

TEST_F(DbSelectTest, StatementsThatGiveNoRowsAreRefused)
{
    // A statement that yields no rows is refused as an invalid call, a missing table fails as file
    // not found, and a null database fails at its own site.
    auto rc = Select("2015-01-02,1\r\n", 0, 0.001, u"DeleteTable t");
    EXPECT_EQ(rc ? rc->GetErrorId() : 0, ZorErrInvalidCall) << RcText(rc);
    rc = Select("", 0, 0.001, u"Select * from missing");
    EXPECT_EQ(rc ? rc->GetErrorId() : 0, ZorErrFileNotFound);
    rc = XQmxxTimeSeriesDbSelect::SelectSeries({}, nullptr, u"x", series_);
    EXPECT_EQ(SiteOf(rc), 0xbe30745704739908u);
    // An empty table is an empty series.
    ASSERT_FALSE(Select(""));
    ASSERT_TRUE(series_);
    EXPECT_EQ(series_->GetCount(), 0u);
}

// Builds a table function from the given points by appending them to a collector and freezing it.
CZorPtr<IZorLabTableFunction> SeriesOf(const Points& points)
{
    QmxxPointCollector collector;
    for (const auto& [x, y] : points)
        collector.Append(x, y);
    CZorPtr<IZorLabTableFunction> out;
    collector.Freeze(out);
    return out;
}

class VolatilityTest : public ZorLeakCheckTest {
protected:
    CZorPtr<IZorLabTableFunction> out_;
};

// Four points yield the unknown value; with five points, a decay of zero, a negative one or NaN
// fails at one site with the note "Volatility" and no output, while 100 gives 0.01 at every point
// of the constant series.
TEST_F(VolatilityTest, NeedsFivePointsAndAPositiveDecay)
{
    const auto four = SeriesOf({{0, 1}, {1, 1}, {2, 1}, {3, 1}});
    auto rc = XQmxxTimeSeriesDbSelect::Volatility(four.Get(), 100, out_);
    EXPECT_TRUE(ZorAcIsUnknownValueRc(rc.Get()));
    const auto five = SeriesOf({{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}});
    for (const double decay : {0.0, -1.0, std::nan("")}) {
        rc = XQmxxTimeSeriesDbSelect::Volatility(five.Get(), decay, out_);
        EXPECT_EQ(SiteOf(rc), 0x81447a18bbc7b84fu);
        const auto fields = zor_net_test::FieldsOf(rc);
        EXPECT_EQ(fields.error, ZorAcUnknownValueErrorId);
        EXPECT_EQ(fields.ext, 0x4003u);
        EXPECT_EQ(fields.note, "Volatility");
        EXPECT_FALSE(out_);
    }
    ASSERT_FALSE(XQmxxTimeSeriesDbSelect::Volatility(five.Get(), 100, out_));
    EXPECT_EQ(PointsOf(out_.Get()), (Points{{0, 0.01}, {1, 0.01}, {2, 0.01}, {3, 0.01}, {4, 0.01}}));
}

TEST_F(VolatilityTest, SeededFromTheFirstTwoPoints)
{
    // Daily steps that alternate between 0 and 0.01 give the same volatility at all five points,
    // the first included, about 0.158849.
    const auto zigzag = SeriesOf({{0, 0}, {86400, 0.01}, {172800, 0}, {259200, 0.01}, {345600, 0}});
    ASSERT_FALSE(XQmxxTimeSeriesDbSelect::Volatility(zigzag.Get(), 2'629'800, out_));
    const Points points = PointsOf(out_.Get());
    ASSERT_EQ(points.size(), 5u);
    for (uint64_t i = 0; i < 5; ++i) {
        EXPECT_EQ(points[i].first, 86400.0 * i);
        EXPECT_NEAR(points[i].second, 0.158849, 1e-6);
        EXPECT_NEAR(points[i].second, 0.01 * std::sqrt(252.33), 1e-12);
    }
}

} // namespace
