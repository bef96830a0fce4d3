/*
 * Tests of the store that generates and shares price walks for history generation. Once a store
 * has a period, each symbol's series is a log-price walk starting at log 100. The walk has an
 * opening point at 9:30 and a closing point at 16:00 local time on each trading day. Values can be
 * read and replaced by index within the series, and views made through CQmrtHgDataView share one
 * store through a slot. StoreSeries writes every point as a price row and a volume row.
 */
#include "client/runtime/HistoryGenerator/HgDataSharing.h"

#include "client/runtime/HistoryGenerator/HgDataView.h"
#include "testing/runtime/SelfTestSupport.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "math/ac/Functions/Structures/String/StringPrimitives/StringConstant/AcStringConstant.h"
#include "math/ac/Functions/Structures/String/StringPrimitives/StringProxy/AcStringProxy.h"
#include "testing/LeakCheck.h"
#include "testing/NumberText.h"
#include "testing/Strings.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

class HgDataSharingTest : public QmrtSelfTestFolder<ZorLeakCheckTest> {
protected:
    HgDataSharingTest() { QmxxCreateInterface(environment_); }

    // This returns the local date and time as an environment time in microseconds; curve x values
    // are these divided by 1e6.
    int64_t Local(int64_t year, uint64_t month, uint64_t day, uint64_t hour = 0, uint64_t minute = 0)
    {
        return QmrtTestLocalTime(*environment_, year, month, day, hour, minute);
    }

    // A store whose period runs from preHistory to end.
    CZorPtr<CQmrtHgDataSharing> Store(int64_t preHistory, int64_t end)
    {
        auto store = ZorNew<CQmrtHgDataSharing>(environment_.Get());
        // SetPeriod takes three dates, and here the first two are both the pre-history date.
        store->SetPeriod(QmrtTestDate(*environment_, preHistory).Get(), QmrtTestDate(*environment_, preHistory).Get(),
                         QmrtTestDate(*environment_, end).Get());
        return store;
    }

    static std::vector<std::pair<double, double>> Points(IQmrtHgDataSharing& store, const std::u16string& symbol)
    {
        CZorPtr<IZorLabTableFunction> series;
        // The series is asked for in mode 1 and copied as pairs of x in seconds and log price.
        EXPECT_FALSE(store.GetSeries(XZorString::Of(symbol).Get(), 1, series));
        std::vector<std::pair<double, double>> points(series->GetCount());
        for (uint64_t k = 0; k < points.size(); ++k)
            series->GetPoint(k, &points[k].first, &points[k].second);
        return points;
    }

    CZorPtr<IQmxxInterface> environment_;
};

struct FirstPointCase {
    const char* name;
    // Local date and time of the pre-history date, then of the first point.
    std::tuple<int64_t, uint64_t, uint64_t, uint64_t, uint64_t> preHistory;
    std::tuple<int64_t, uint64_t, uint64_t> firstDay;
};

TEST_F(HgDataSharingTest, TheWalkStartsAtTheOpeningOfTheFirstTradingDayAtOneHundred)
{
    // Each case expects the first point at 9:30 on the first trading day on or after the
    // pre-history date. Examples: 18:00 on the 5th still gives the 5th, Saturday the 3rd moves to
    // Monday the 5th, and Christmas Eve moves past the closed days to 2 January.
    const FirstPointCase cases[] = {
        {"MidnightOfATradingDay", {2009, 1, 5, 0, 0}, {2009, 1, 5}},
        {"LaterThatDay", {2009, 1, 5, 18, 0}, {2009, 1, 5}},
        {"ASaturday", {2009, 1, 3, 12, 0}, {2009, 1, 5}},
        {"NewYearsDay", {2009, 1, 1, 0, 0}, {2009, 1, 2}},
        {"ChristmasEve", {2008, 12, 24, 0, 0}, {2009, 1, 2}},
    };
    for (const FirstPointCase& row : cases) {
        const auto [y, mo, d, h, mi] = row.preHistory;
        const auto store = Store(Local(y, mo, d, h, mi), Local(2009, 2, 1));
        const auto points = Points(*store, u"A");
        ASSERT_FALSE(points.empty()) << row.name;
        const auto [fy, fm, fd] = row.firstDay;
        EXPECT_EQ(points[0].first, static_cast<double>(Local(fy, fm, fd, 9, 30)) / 1e6) << row.name;
        // The first value is log 100, whatever the pre-history date.
        EXPECT_EQ(points[0].second, std::log(100.0)) << row.name;
    }
}

TEST_F(HgDataSharingTest, EveryTradingDayHasItsOpeningAndClosingPointAndNoOtherDayHasAny)
{
    // Over both changes of daylight saving time, Christmas and New Year;
    // the end at 16:00 takes that day's closing point.
    const int64_t preHistory = Local(2009, 1, 1);
    const int64_t end = Local(2010, 1, 8, 16, 0);
    const auto store = Store(preHistory, end);
    const auto points = Points(*store, u"A");

    // Points are grouped by local calendar day, each day keeping the minutes after midnight of its
    // points.
    std::map<std::tuple<int64_t, uint64_t, uint64_t>, std::vector<uint64_t>> minutesByDay;
    double previousX = -1e300;
    for (const auto& [x, y] : points) {
        // x must rise strictly, so no two points share a time.
        EXPECT_GT(x, previousX);
        previousX = x;
        const XZorDateFields f = QmrtTestLocalFields(*environment_, x);
        minutesByDay[{f.year, f.month, f.day}].push_back(f.hour * 60 + f.minute);
    }
    // Walk the calendar day by day.
    int trading = 0;
    // Stepping from noon by 24 hours lands on each successive local date, because a one-hour
    // daylight-saving shift cannot move noon off its day.
    for (int64_t noon = Local(2009, 1, 1, 12); noon <= end; noon += 86'400'000'000) {
        const XZorDateFields f = QmrtTestLocalFields(*environment_, static_cast<double>(noon) / 1e6);
        // The test treats 1 January and 24 to 31 December as holidays; weekdays numbered up to 5
        // count as trading days.
        const bool holiday = (f.month == 1 && f.day == 1) || (f.month == 12 && f.day >= 24);
        const bool tradingDay = f.weekday <= 5 && !holiday;
        const auto found = minutesByDay.find({f.year, f.month, f.day});
        if (!tradingDay) {
            EXPECT_EQ(found, minutesByDay.end()) << f.year << "-" << f.month << "-" << f.day;
            continue;
        }
        ++trading;
        ASSERT_NE(found, minutesByDay.end()) << f.year << "-" << f.month << "-" << f.day;
        // Each trading day has exactly two points, at 570 minutes (9:30) and 960 minutes (16:00)
        // local time, in that order.
        EXPECT_EQ(found->second, (std::vector<uint64_t>{9 * 60 + 30, 16 * 60}))
            << f.year << "-" << f.month << "-" << f.day;
    }
    // The walk has two points per trading day and no others, and the last one falls exactly at the
    // end time of 16:00.
    EXPECT_EQ(points.size(), static_cast<size_t>(2 * trading));
    EXPECT_EQ(points.back().first, static_cast<double>(end) / 1e6);

    // One minute before 16:00 the closing point of that day is left out.
    const auto shorter = Store(preHistory, Local(2010, 1, 8, 15, 59) - 60'000'000);
    // An end before 16:00 on the last day drops only that day's closing point.
    EXPECT_EQ(Points(*shorter, u"A").size(), points.size() - 1);
}

TEST_F(HgDataSharingTest, ValuesAreReadAndReplacedInsideTheSeriesOnly)
{
    const auto store = Store(Local(2009, 1, 5), Local(2009, 1, 9, 16, 0));
    const auto symbol = XZorString::Of(u"A");
    const auto before = Points(*store, u"A");
    // Monday 5 to Friday 9 January 2009, ending at 16:00, is five trading days with two points
    // each, so ten points.
    ASSERT_EQ(before.size(), 10u);

    // Replacing index 3 changes only its value; its date stays that of the fourth point.
    ASSERT_FALSE(store->SetValue(symbol.Get(), 3, 7.5));
    double x = -1;
    double y = -1;
    bool found = false;
    ASSERT_FALSE(store->GetPoint(symbol.Get(), 3, x, y, found));
    EXPECT_TRUE(found);
    EXPECT_EQ(x, before[3].first);
    EXPECT_EQ(y, 7.5);

    // Beyond the last point: nothing changes, nothing is found, success.
    EXPECT_FALSE(store->SetValue(symbol.Get(), 10, 9.0));
    // Index 10 is one past the last of ten points, so GetPoint succeeds, reports not found and
    // sets both outputs to 0.
    EXPECT_FALSE(store->GetPoint(symbol.Get(), 10, x, y, found));
    EXPECT_FALSE(found);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
    // The series still has ten points, so a SetValue beyond the end does not grow it.
    EXPECT_EQ(Points(*store, u"A").size(), 10u);

    // Each symbol has a walk of its own, on the same dates.
    const auto other = Points(*store, u"B");
    ASSERT_EQ(other.size(), 10u);
    // B's walk is its own, but its dates are A's; the last point is compared here.
    EXPECT_EQ(other[9].first, before[9].first);
}

TEST_F(HgDataSharingTest, ASeriesAskedForBeforeThePeriodIsEmptyAndTracedAndNotKept)
{
    const auto store = ZorNew<CQmrtHgDataSharing>(environment_.Get());
    ZorTraceCapture traces;
    // Before SetPeriod the store has no dates, so the series is empty and at least one trace is
    // emitted.
    EXPECT_TRUE(Points(*store, u"A").empty());
    EXPECT_GE(traces.Count(), 1u);
    store->SetPeriod(QmrtTestDate(*environment_, Local(2009, 1, 5)).Get(), nullptr,
                     QmrtTestDate(*environment_, Local(2009, 1, 9, 16, 0)).Get());
    // After the period is set, the same symbol gives ten points, so the empty series was not kept.
    EXPECT_EQ(Points(*store, u"A").size(), 10u);
}

TEST_F(HgDataSharingTest, ViewsOfOneSlotShareTheStoreWhateverTheirSymbolFormula)
{
    CZorPtr<IZorBase> slot;
    CZorPtr<IZorBase> first;
    const auto constant = MakeStringConstant(u"A");
    // Create fills the empty slot with a store; the second Create finds the slot filled and reuses
    // that store.
    CQmrtHgDataView::Create(first, environment_.Get(), constant.Get(), slot);
    ASSERT_TRUE(slot);
    const CZorPtr<IZorBase> store = slot;
    const auto proxy = ZorNew<CZorAcStringProxy>();
    CZorPtr<IZorBase> second;
    // The proxy has no value yet, so this view's symbol is unknown until the proxy's SetValue
    // below.
    CQmrtHgDataView::Create(second, environment_.Get(), proxy.Get(), slot);
    EXPECT_EQ(slot.Get(), store.Get());

    const auto viewA = CZorPtr<IQmrtHgDataView>::Query(first);
    const auto viewB = CZorPtr<IQmrtHgDataView>::Query(second);
    const auto seriesB = CZorPtr<IQmcxAcTimeSeries>::Query(second);
    ASSERT_TRUE(viewA && viewB && seriesB);
    EXPECT_TRUE(CZorPtr<IZorAcOperator>::Query(first));
    EXPECT_EQ(seriesB->Cost(), 975.0);

    viewA->SetPeriod(QmrtTestDate(*environment_, Local(2009, 1, 5)).Get(), nullptr,
                     QmrtTestDate(*environment_, Local(2009, 1, 9, 16, 0)).Get());
    // A value written through view A under symbol A becomes visible to view B once its proxy names
    // A, because both read the same store.
    ASSERT_FALSE(viewA->SetValue(XZorString::Of(u"A").Get(), 2, 1.25));

    // The proxy names no symbol yet: its failure comes back.
    double x = 0;
    double y = 0;
    bool found = true;
    // While the proxy names no symbol, GetPoint returns a failure and reports not found, and
    // GetSeries hands out no table.
    EXPECT_TRUE(viewB->GetPoint(2, x, y, found));
    EXPECT_FALSE(found);
    CZorPtr<IZorLabTableFunction> table;
    EXPECT_TRUE(seriesB->GetSeries(1, table));
    EXPECT_FALSE(table);

    proxy->SetValue(XZorString::Of(u"A").Get());
    ASSERT_FALSE(viewB->GetPoint(2, x, y, found));
    EXPECT_TRUE(found);
    EXPECT_EQ(y, 1.25);
    // Mode 0 and mode 1 both give the live log-price series.
    CZorPtr<IZorLabTableFunction> mode0;
    CZorPtr<IZorLabTableFunction> mode1;
    ASSERT_FALSE(seriesB->GetSeries(0, mode0));
    ASSERT_FALSE(seriesB->GetSeries(1, mode1));
    // Both modes return the same table object, and it is live: a later SetValue through view A
    // shows in it without asking again.
    EXPECT_EQ(mode0.Get(), mode1.Get());
    ASSERT_FALSE(viewA->SetValue(XZorString::Of(u"A").Get(), 2, 2.5));
    mode0->GetPoint(2, nullptr, &y);
    EXPECT_EQ(y, 2.5);
}

TEST_F(HgDataSharingTest, PricesAreWrittenWithSixteenDecimalsAtMostAndNoTrailingZeros)
{
    const std::pair<double, const char16_t*> cases[] = {
        {2.5, u"2.5"},
        {100.0, u"100"},
        {0.0, u"0"},
        {0.125, u"0.125"},
        {1.0 / 3.0, u"0.3333333333333333"},
        {1e-17, u"0"},
        {1000.5, u"1000.5"},
    };
    // PriceText writes at most 16 decimals and drops trailing zeros and a bare point. So 100.0
    // gives 100, 1/3 gives sixteen 3s after the point, and 1e-17 rounds to 0.
    for (const auto& [price, text] : cases)
        EXPECT_EQ(ZorTestText(CQmrtHgDataSharing::PriceText(price)), text) << price;

    // The largest prices a self test keeps lose no digit before the point.
    const std::u16string huge = ZorTestText(CQmrtHgDataSharing::PriceText(1e76));
    // 1e76 is written as 77 digits with no exponent, and reading them back gives exactly 1e76.
    ASSERT_EQ(huge.size(), 77u);
    EXPECT_EQ(ZorNumberOf(huge), 1e76);
}

TEST_F(HgDataSharingTest, StoreSeriesWritesEveryPointAsPriceAndVolumeRowsInTimeOrder)
{
    // Two trading days give four points, and with the header row each table has five lines.
    const auto store = Store(Local(2009, 1, 5), Local(2009, 1, 6, 16, 0));
    const auto symbol = XZorString::Of(u"IBM");
    // Index 1 becomes log 2.5 and index 2 becomes 0, so those rows read 2.5 and 1; index 0 keeps
    // the starting log 100.
    ASSERT_FALSE(store->SetValue(symbol.Get(), 1, std::log(2.5)));
    ASSERT_FALSE(store->SetValue(symbol.Get(), 2, 0.0));
    ASSERT_FALSE(store->StoreSeries(symbol.Get()));

    const auto prices = QmrtTestTableLines(PriceTable("IBM"));
    const auto volumes = QmrtTestTableLines(VolumeTable("IBM"));
    ASSERT_EQ(prices.size(), 5u) << ZorTestReadFile(PriceTable("IBM"));
    ASSERT_EQ(volumes.size(), 5u);
    const auto text = [](double logPrice) {
        const std::u16string price = ZorTestText(CQmrtHgDataSharing::PriceText(std::exp(logPrice)));
        return std::string(price.begin(), price.end());
    };
    EXPECT_EQ(prices[1], "2009-01-05T09:30:00.000," + text(std::log(100.0)));
    EXPECT_EQ(prices[2], "2009-01-05T16:00:00.000," + text(std::log(2.5)));
    EXPECT_EQ(prices[3], "2009-01-06T09:30:00.000,1");
    // The last point keeps its generated value, so only its timestamp and comma are checked.
    EXPECT_EQ(prices[4].substr(0, 24), "2009-01-06T16:00:00.000,");
    for (size_t k = 1; k < volumes.size(); ++k) {
        // Each volume row repeats its price row's timestamp with a constant volume of 1000.
        EXPECT_EQ(volumes[k], prices[k].substr(0, 24) + "1000");
    }
}

TEST_F(HgDataSharingTest, AFailedPriceTableLeavesTheVolumeTableUnwritten)
{
    // A file where the price folder belongs.
    ZorTestWriteFile(folder_ / "Price", "in the way");
    const auto store = Store(Local(2009, 1, 5), Local(2009, 1, 6, 16, 0));
    // With a file where the Price folder should be, StoreSeries fails and the volume table is
    // never written.
    EXPECT_TRUE(store->StoreSeries(XZorString::Of(u"IBM").Get()));
    EXPECT_FALSE(std::filesystem::exists(VolumeTable("IBM")));
}

} // namespace
