/*
 * Checks the Value and Function members of a time series over a scripted daily driver. Value takes
 * the time X in the same call as its options and yields a real function of the date. Function
 * takes options only and returns a procedure pointer that is then called with X. The tests
 * evaluate these functions at dates set with SetDate, check how unfit arguments are refused, and
 * check that one fetch serves a context and a fetch failure is kept. They also cover the
 * derivative and the cost, and the volatility floor, which changes when the base fixture is built
 * with historyGenerator true.
 */
#include "model/TimeSeries/TimeSeriesFunction.h"

#include "core/common/Object/Comparable.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "math/ac/Functions/Atomic/Bool/AcbConstant.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/Atomic/Real/AcrProxy.h"
#include "model/tests/TimeSeriesTestSupport.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using zor_ac_test::Inspect;

// Daily closes at days 1 .. 6.
CScriptedSeriesDriver::Points Daily()
{
    // Days 1 to 6 hold 100, 102, 99, 105, 104 and 110, so day 6 reads 110, day 5 reads 104 and day
    // 4 reads 105 in the tests below.
    return {{1 * kSeriesDay, 100}, {2 * kSeriesDay, 102}, {3 * kSeriesDay, 99},
            {4 * kSeriesDay, 105}, {5 * kSeriesDay, 104}, {6 * kSeriesDay, 110}};
}

// A constant series: no change, so the volatility rests on its floor, which
// differs between the stored volatility series and the synthetic one.
CScriptedSeriesDriver::Points Constant()
{
    // Eight equal closes; the volatility tests set the date to day 8, the last of them.
    CScriptedSeriesDriver::Points points;
    for (int day = 1; day <= 8; ++day)
        points.emplace_back(day * kSeriesDay, 50);
    return points;
}

class TimeSeriesFunctionTest : public TimeSeriesTestBase {
protected:
    // historyGenerator is handed on to TimeSeriesTestBase; only SyntheticSeriesFunctionTest passes
    // true.
    explicit TimeSeriesFunctionTest(bool historyGenerator = false) : TimeSeriesTestBase(historyGenerator) {}

    static CZorPtr<IZorBase> True() { return CZorPtr<IZorBase>(MakeBoolConstant(true).Get()); }
    static CZorPtr<IZorBase> False() { return CZorPtr<IZorBase>(MakeBoolConstant(false).Get()); }
    static CZorPtr<IZorBase> Real(double v) { return CZorPtr<IZorBase>(ZorAcMakeRealConstant(v).Get()); }

    // The current volatility over a month.
    double VolatilityNow(CQmcxTimeSeriesClass* series)
    {
        // The unlabelled 0 is the offset X from the date, so the volatility is read at the date
        // itself.
        const auto f = Call(Member(series, u"Value").Get(), Arguments({{nullptr, Real(0).Get()},
                                                                        {u"Volatility", True().Get()},
                                                                        {u"Interval", Real(kSeriesMonth).Get()}})
                                                                 .Get());
        return Evaluate(f.Get());
    }

    // driver_ is declared before series_, so the default member initialisers build the driver
    // first and series_ can be made over it.
    const CZorPtr<CScriptedSeriesDriver> driver_ = ZorNew<CScriptedSeriesDriver>(Daily());
    const CZorPtr<CQmcxTimeSeriesClass> series_ = SeriesOver(driver_.Get());
};

TEST_F(TimeSeriesFunctionTest, FunctionFixesOptionsThenTakesTheTime)
{
    SetDate(6 * kSeriesDay);
    // Function with only Ln fixes the option and returns a procedure pointer. Calling it with 0 at
    // day 6 gives ln 110, and calling it with X = -2 days lands on day 4 and gives ln 105.
    const auto first = Call(Member(series_.Get(), u"Function").Get(), Arguments({{u"Ln", True().Get()}}).Get());
    ASSERT_TRUE(CZorPtr<IZorAcProcedurePointer>::Query(first));
    const auto f = Call(first.Get(), Arguments({{nullptr, Real(0).Get()}}).Get());
    EXPECT_DOUBLE_EQ(Evaluate(f.Get()), std::log(110.0));
    const auto back = Call(first.Get(), Arguments({{u"X", Real(-2 * kSeriesDay).Get()}}).Get());
    EXPECT_DOUBLE_EQ(Evaluate(back.Get()), std::log(105.0));

    CZorPtr<IZorRc> rc;
    // Function does not take X itself. X is refused with 0x3006, the code the argument table below
    // gives an unknown label, and the refusal names X and comes from a fixed site.
    EXPECT_FALSE(Call(Member(series_.Get(), u"Function").Get(), Arguments({{u"X", Real(0).Get()}}).Get(), rc));
    EXPECT_EQ(Inspect(rc.Get()).code, 0x3006u);
    EXPECT_EQ(Inspect(rc.Get()).name, u"X");
    EXPECT_EQ(Inspect(rc.Get()).site, 0x6d7771fe0e602d7au);
}

TEST_F(TimeSeriesFunctionTest, ValueTakesTheTimeAtOnce)
{
    SetDate(5.5 * kSeriesDay);
    const auto value = Member(series_.Get(), u"Value");
    // An unlabelled first argument and one labelled X build equal functions with equal hashes.
    const auto unlabelled = Call(value.Get(), Arguments({{nullptr, Real(0).Get()}}).Get());
    const auto labelled = Call(value.Get(), Arguments({{u"X", Real(0).Get()}}).Get());
    EXPECT_EQ(ZorComparable::Compare(unlabelled.Get(), labelled.Get()), 0);
    EXPECT_EQ(ZorComparable::Hash(unlabelled.Get()), ZorComparable::Hash(labelled.Get()));
    // Values as stored, a line between points.
    EXPECT_DOUBLE_EQ(Evaluate(unlabelled.Get()), 104);
    // At 5.5 days, X = 0 gives day 5's 104 rather than a line toward day 6's 110, which lies after
    // the date. X = -1 day lands on day 4.5, halfway between 105 and 104.
    const auto half = Call(value.Get(), Arguments({{nullptr, Real(-kSeriesDay).Get()}}).Get());
    EXPECT_DOUBLE_EQ(Evaluate(half.Get()), (105.0 + 104.0) / 2);

    CZorPtr<IZorRc> rc;
    // Without any argument Value is refused under the name X, with the same code as an unknown
    // label.
    EXPECT_FALSE(Call(value.Get(), Arguments({}).Get(), rc));
    EXPECT_EQ(Inspect(rc.Get()).code, 0x3006u);
    EXPECT_EQ(Inspect(rc.Get()).name, u"X");
}

TEST_F(TimeSeriesFunctionTest, CallsRefuseArgumentsThatDoNotFit)
{
    // The proxy stands for a variable, so an Interval taken from it is not a fixed number.
    const auto variable = ZorNew<CZorAcrProxy>(u"v");
    const struct {
        const char* what;
        const char16_t* label;
        CZorPtr<IZorBase> value;
        uint32_t code;
        const char16_t* name;
    } rows[] = {
        {"interval from a variable", u"Interval", CZorPtr<IZorBase>(variable->AsBase()), 0x3011, u"Interval"},
        {"interval not a number", u"Interval", True(), 0x3005, u"Interval"},
        {"ln not a bool", u"Ln", Real(1), 0x3005, u"Ln"},
        {"spline not a bool", u"Spline", Real(1), 0x3005, u"Spline"},
        {"unknown label", u"Lag", Real(1), 0x3006, u"Lag"},
        {"volatility without interval", u"Volatility", True(), 0x300A, u"Interval"},
        {"x not real", u"X", True(), 0x3005, u"X"},
    };
    // Every row but the X row passes a valid X = 0 beside its bad argument, so the refusal comes
    // from the row's argument alone; the X row passes only its bad X. Volatility without Interval
    // is reported under Interval, not Volatility.
    for (const auto& row : rows) {
        CZorPtr<IZorRc> rc;
        const auto procedure = Member(series_.Get(), u"Value");
        EXPECT_FALSE(Call(procedure.Get(),
                          row.label == std::u16string_view(u"X")
                              ? Arguments({{row.label, row.value.Get()}}).Get()
                              : Arguments({{nullptr, Real(0).Get()}, {row.label, row.value.Get()}}).Get(),
                          rc))
            << row.what;
        const auto f = Inspect(rc.Get());
        // f.acc is checked for every row, so each refusal must be flagged acc by Inspect.
        EXPECT_TRUE(f.acc) << row.what;
        EXPECT_EQ(f.code, row.code) << row.what;
        EXPECT_EQ(f.name, row.name) << row.what;
    }
    // A negative interval is refused as well; a month is accepted.
    CZorPtr<IZorRc> rc;
    EXPECT_FALSE(Call(Member(series_.Get(), u"Value").Get(),
                      Arguments({{nullptr, Real(0).Get()}, {u"Volatility", True().Get()}, {u"Interval", Real(-1).Get()}})
                          .Get(),
                      rc));
    // A negative Interval gets the same code as volatility without any Interval.
    EXPECT_EQ(Inspect(rc.Get()).code, 0x300Au);
    EXPECT_TRUE(Call(Member(series_.Get(), u"Value").Get(),
                     Arguments({{nullptr, Real(0).Get()}, {u"Volatility", True().Get()}, {u"Interval", Real(kSeriesMonth).Get()}})
                         .Get()));
}

TEST_F(TimeSeriesFunctionTest, OptionsOfOneCallStayForLaterCalls)
{
    SetDate(6 * kSeriesDay);
    const auto value = Member(series_.Get(), u"Value");
    // The Ln given on the first call stays with the procedure: the later call without Ln still
    // reads the logarithm of day 5's 104. A single fetch, in mode 1, serves both calls.
    const auto withLn = Call(value.Get(), Arguments({{nullptr, Real(0).Get()}, {u"Ln", True().Get()}}).Get());
    const auto plain = Call(value.Get(), Arguments({{nullptr, Real(-kSeriesDay).Get()}}).Get());
    EXPECT_DOUBLE_EQ(Evaluate(withLn.Get()), std::log(110.0));
    EXPECT_DOUBLE_EQ(Evaluate(plain.Get()), std::log(104.0));
    EXPECT_EQ(driver_->Modes(), (std::vector<uint32_t>{1}));
}

TEST_F(TimeSeriesFunctionTest, FetchesOncePerContextAndKeepsFailures)
{
    SetDate(6 * kSeriesDay);
    const auto value = Member(series_.Get(), u"Value");
    const auto now = Call(value.Get(), Arguments({{nullptr, Real(0).Get()}}).Get());
    const auto dayBefore = Call(value.Get(), Arguments({{nullptr, Real(-kSeriesDay).Get()}}).Get());
    EXPECT_DOUBLE_EQ(Evaluate(now.Get()), 110);
    EXPECT_DOUBLE_EQ(Evaluate(dayBefore.Get()), 104);
    SetDate(4 * kSeriesDay);
    // The same function, evaluated again after SetDate(4 days), gives 105, so the date is read at
    // evaluation, not fixed when the call was made. All three reads still cost one fetch.
    EXPECT_DOUBLE_EQ(Evaluate(now.Get()), 105);
    EXPECT_EQ(driver_->Fetches(), 1);

    // Reading after the date is refused.
    const auto ahead = Call(value.Get(), Arguments({{nullptr, Real(0.001).Get()}}).Get());
    CZorPtr<IZorRc> rc;
    Evaluate(ahead.Get(), &rc);
    // The extension code here is the same value that TimeSeriesEventsTest names kFuture.
    const auto ex = CZorPtr<IZorRcEx>::Query(rc);
    ASSERT_TRUE(ex);
    EXPECT_EQ(ex->GetExtCode(), 0x80002u);

    // This second driver fails with site 0x5151. Each of the three evaluations returns 0 with that
    // same failure, yet the driver is asked only once.
    const auto failing = ZorNew<CScriptedSeriesDriver>(Daily(), 1);
    failing->FailWith(ZorRcNew(0x5151, ZorErrInvalidCall));
    const auto broken = Call(Member(SeriesOver(failing.Get()).Get(), u"Value").Get(),
                             Arguments({{nullptr, Real(0).Get()}}).Get());
    for (int i = 0; i < 3; ++i) {
        CZorPtr<IZorRc> failure;
        EXPECT_EQ(Evaluate(broken.Get(), &failure), 0.0);
        const auto failureEx = CZorPtr<IZorRcEx>::Query(failure);
        ASSERT_TRUE(failureEx);
        EXPECT_EQ(failureEx->GetSiteId(), 0x5151u);
    }
    EXPECT_EQ(failing->Fetches(), 1);
}

TEST_F(TimeSeriesFunctionTest, DerivativeIsZeroExceptForItself)
{
    const auto x = ZorNew<CZorAcrProxy>(u"x");
    const auto f = Call(Member(series_.Get(), u"Value").Get(), Arguments({{nullptr, x->AsBase()}}).Get());
    const auto real = CZorPtr<IZorAcrValue>::Query(f);
    CZorPtr<IZorAcrValue> d;
    {
        // The derivative with respect to the argument x comes back as zero, with one trace for
        // dropping the path through x.
        const ZorTraceCapture traces;  // the derivative through the argument is dropped, traced
        real->Derivative(x.Get(), d);
        EXPECT_EQ(traces.Count(), 1u);
    }
    EXPECT_TRUE(ZorAcIsZeroConstant(d.Get()));
    // With respect to the function itself, the derivative is the constant 1.
    real->Derivative(real.Get(), d);
    const auto one = CZorPtr<IZorAcrConstant>::Query(d);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->Value(), 1.0);
    EXPECT_EQ(real->ValueType(), ZorAcValueType::kReal);
    // The cost counts the argument's cost twice, plus 75.
    EXPECT_DOUBLE_EQ(real->Cost(), 2 * x->Cost() + 75);
}

TEST_F(TimeSeriesFunctionTest, VolatilityOfStoredSeries)
{
    SetDate(8 * kSeriesDay);
    const auto driver = ZorNew<CScriptedSeriesDriver>(Constant());
    // Constant closes give no change, so the month volatility sits on the stored series' floor of
    // 0.01. The synthetic fixture below gets 0.001 from the same points.
    EXPECT_DOUBLE_EQ(VolatilityNow(SeriesOver(driver.Get()).Get()), 0.01);
}

class SyntheticSeriesFunctionTest : public TimeSeriesFunctionTest {
protected:
    // Differs from the base fixture only in passing historyGenerator true.
    SyntheticSeriesFunctionTest() : TimeSeriesFunctionTest(true) {}
};

TEST_F(SyntheticSeriesFunctionTest, VolatilityReadsThroughTheVolatilityTable)
{
    SetDate(8 * kSeriesDay);
    const auto driver = ZorNew<CScriptedSeriesDriver>(Constant());
    EXPECT_DOUBLE_EQ(VolatilityNow(SeriesOver(driver.Get()).Get()), 0.001);
}

} // namespace
