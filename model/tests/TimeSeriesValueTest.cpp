/*
 * Tests CQmcxTimeSeriesProcedureValue, a procedure over a time series that, once called with
 * arguments, gives a real value read at the session's current date. Each series comes from a
 * CScriptedSeriesDriver kept in drivers_, so a test can count fetches afterwards. The driver is
 * wrapped in a series class, the series in a procedure with an interval, and the procedure is
 * called through the base class's Call. Each test then moves the date with SetDate and evaluates.
 * The cases are the point picked for each date, refused arguments, comparison of equal procedures,
 * and the reuse of a failed fetch.
 */
#include "model/TimeSeries/TimeSeriesValue.h"

#include "core/common/Object/Comparable.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "math/ac/Functions/Atomic/Bool/AcbConstant.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/Atomic/Real/AcrProxy.h"
#include "model/tests/TimeSeriesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using zor_ac_test::Inspect;

class TimeSeriesValueTest : public TimeSeriesTestBase {
protected:
    // tag goes to the driver unchanged.
    CZorPtr<IQmcxAcTimeSeries> SeriesOf(CScriptedSeriesDriver::Points points, int64_t tag = 0)
    {
        const auto driver = ZorNew<CScriptedSeriesDriver>(std::move(points), tag);
        // Kept so a test can read the driver's Fetches() after the series has used it.
        drivers_.push_back(driver);
        CZorPtr<IQmcxAcTimeSeries> series;
        SeriesOver(driver.Get())->GetTimeSeries(series);
        return series;
    }
    CZorPtr<IZorAcOperator> Procedure(IQmcxAcTimeSeries* series, double interval = kSeriesMonth)
    {
        // A different interval makes an otherwise equal procedure compare unequal, as
        // EqualValuesCompareEqualAndStayOutOfRegisters shows.
        return CZorPtr<IZorAcOperator>(ZorNew<CQmcxTimeSeriesProcedureValue>(session_.Get(), series, interval).Get());
    }
    static CZorPtr<IZorBase> Bool(bool v) { return CZorPtr<IZorBase>(MakeBoolConstant(v).Get()); }
    static CZorPtr<IZorBase> Real(double v) { return CZorPtr<IZorBase>(ZorAcMakeRealConstant(v).Get()); }

    std::vector<CZorPtr<CScriptedSeriesDriver>> drivers_;
};

TEST_F(TimeSeriesValueTest, TheLastPointAtOrBeforeTheDate)
{
    const auto series = SeriesOf({{1 * kSeriesDay, 20}, {3 * kSeriesDay, 40}});
    // With Volatility and Ln both false the result is the point's raw value; leaving Ln out gives
    // its logarithm, as the next test shows.
    const auto value = Call(Procedure(series.Get()).Get(), Arguments({{u"Volatility", Bool(false).Get()}, {u"Ln", Bool(false).Get()}}).Get());
    const struct {
        double date;
        // One second before day 3 still reads the day-1 point, 20. Any date after day 3 reads 40,
        // and date 0, before the first point, reads the missing value.
        double expected;  // NaN: the missing value
    } rows[] = {
        {2 * kSeriesDay, 20},
        {3 * kSeriesDay, 40},
        {3 * kSeriesDay - 1, 20},
        {9 * kSeriesDay, 40},
        {0, std::numeric_limits<double>::quiet_NaN()},
    };
    for (const auto& row : rows) {
        SetDate(row.date);
        const double v = Evaluate(value.Get());
        if (std::isnan(row.expected))
            EXPECT_TRUE(std::isnan(v)) << row.date;
        else
            EXPECT_EQ(v, row.expected) << row.date;
    }
    // Five evaluations at five dates made a single fetch, so the fetched points are reused across
    // dates.
    EXPECT_EQ(drivers_[0]->Fetches(), 1);

    // A series with no points evaluates to the missing value.
    const auto empty = Call(Procedure(SeriesOf({}, 1).Get()).Get(), Arguments({{u"Volatility", Bool(false).Get()}}).Get());
    EXPECT_TRUE(std::isnan(Evaluate(empty.Get())));
}

TEST_F(TimeSeriesValueTest, IntervalIsNeededForVolatilityOnly)
{
    const auto series = SeriesOf({{1 * kSeriesDay, 20}, {3 * kSeriesDay, 40}});
    CZorPtr<IZorRc> rc;
    // An Interval of 0 is refused while Volatility keeps its default, with code 0x300A naming
    // Interval; the same interval is accepted once Volatility is false.
    EXPECT_FALSE(Call(Procedure(series.Get()).Get(), Arguments({{u"Interval", Real(0).Get()}}).Get(), rc));
    EXPECT_EQ(Inspect(rc.Get()).code, 0x300Au);
    EXPECT_EQ(Inspect(rc.Get()).name, u"Interval");
    EXPECT_EQ(Inspect(rc.Get()).site, 0x2f853d5938b035c8u);

    const auto logPrice = Call(Procedure(series.Get()).Get(),
                               Arguments({{u"Interval", Real(0).Get()}, {u"Volatility", Bool(false).Get()}}).Get());
    SetDate(4 * kSeriesDay);
    // On day 4 the last point is 40, and with Ln left out the value is log 40.
    EXPECT_DOUBLE_EQ(Evaluate(logPrice.Get()), std::log(40.0));

    const auto variable = ZorNew<CZorAcrProxy>(u"v");
    const struct {
        const char16_t* label;
        CZorPtr<IZorBase> value;
        uint32_t code;
        const char16_t* name;
    } rows[] = {
        {nullptr, Real(0), 0x3006, u""},
        {u"X", Real(0), 0x3006, u"X"},
        {u"Spline", Bool(true), 0x3006, u"Spline"},
        {u"Interval", CZorPtr<IZorBase>(variable->AsBase()), 0x3011, u"Interval"},
        {u"Ln", Real(1), 0x3005, u"Ln"},
    };
    for (const auto& row : rows) {
        CZorPtr<IZorRc> failure;
        EXPECT_FALSE(Call(Procedure(series.Get()).Get(), Arguments({{row.label, row.value.Get()}}).Get(), failure));
        EXPECT_EQ(Inspect(failure.Get()).code, row.code);
        EXPECT_EQ(Inspect(failure.Get()).name, row.name);
    }
}

TEST_F(TimeSeriesValueTest, EqualValuesCompareEqualAndStayOutOfRegisters)
{
    // a and b use separate but equal series and the same interval, so they compare equal and hash
    // alike; c differs from a only in its interval.
    const auto a = Call(Procedure(SeriesOf({{0, 1}}).Get()).Get(), Arguments({}).Get());
    const auto b = Call(Procedure(SeriesOf({{0, 1}}).Get()).Get(), Arguments({}).Get());
    const auto c = Call(Procedure(SeriesOf({{0, 1}}).Get(), 2 * kSeriesMonth).Get(), Arguments({}).Get());
    EXPECT_EQ(ZorComparable::Compare(a.Get(), b.Get()), 0);
    EXPECT_EQ(ZorComparable::Hash(a.Get()), ZorComparable::Hash(b.Get()));
    EXPECT_NE(ZorComparable::Compare(a.Get(), c.Get()), 0);
    const auto real = CZorPtr<IZorAcrValue>::Query(a);
    EXPECT_EQ(real->ValueType(), ZorAcValueType::kNone);
    EXPECT_EQ(real->Cost(), 75.0);
}

TEST_F(TimeSeriesValueTest, FetchFailuresAreKeptForTheContext)
{
    const auto driver = ZorNew<CScriptedSeriesDriver>(CScriptedSeriesDriver::Points{{0, 1}});
    // Every fetch of this driver fails, with site 0x7777.
    driver->FailWith(ZorRcNew(0x7777, ZorErrInvalidCall));
    CZorPtr<IQmcxAcTimeSeries> series;
    SeriesOver(driver.Get())->GetTimeSeries(series);
    const auto value = Call(Procedure(series.Get()).Get(), Arguments({}).Get());
    SetDate(kSeriesDay);
    // Both evaluations report the same site while the driver fetched only once, so the failure is
    // kept and given again instead of being fetched again.
    for (int i = 0; i < 2; ++i) {
        CZorPtr<IZorRc> rc;
        Evaluate(value.Get(), &rc);
        const auto ex = CZorPtr<IZorRcEx>::Query(rc);
        ASSERT_TRUE(ex);
        EXPECT_EQ(ex->GetSiteId(), 0x7777u);
    }
    EXPECT_EQ(driver->Fetches(), 1);
}

} // namespace
