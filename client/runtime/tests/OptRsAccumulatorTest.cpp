/*
 * Feeds the optimization accumulator point by point from a fake model whose log price rises at a
 * fixed slope, so every point's realized rate is 0.1. In fit mode, each added point contributes
 * weight 1/volatility² and the weighted squared residual between its value and that rate. With
 * order 2 it also sums gradients and second derivatives. In data mode it keeps one record per date
 * and symbol instead. Tests script points at the dates the output values give to entries, call Add
 * per entry, then read GetResult.
 */
#include "client/runtime/Execution/Atomic/Optimization/OptRsAccumulator.h"

#include "client/runtime/Execution/Atomic/ModelRsData.h"
#include "client/runtime/Execution/Atomic/Optimization/OptRsData.h"
#include "client/runtime/tests/WorkerTestSupport.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"
#include "testing/runtime/FakeModel.h"

#include <gtest/gtest.h>

namespace {

using namespace qmrt_worker_test;

// A log price rising so that every week's realized rate is 0.1 per year.
constexpr double kSlope = 0.1 * kDaySeconds / 31557600.0;

// One output-values table, computed over days 0 to 99 of A's log prices, maps entries to dates for
// both Script and Add. A point scripted for entry i is therefore the one the model returns when
// entry i is added.
class OptRsAccumulatorTest : public ZorLeakCheckTest {
protected:
    OptRsAccumulatorTest()
    {
        model_->SetPriceSeries(u"A", DailySeries(100, kSlope));
        model_->SetCurrentSymbol(XZorString::Of(u"A").Get());
        CZorPtr<IQmcxAcTimeSeries> series;
        model_->GetStockPriceSeries(series);
        CZorPtr<IZorLabTableFunction> prices;
        EXPECT_FALSE(series->GetSeries(kQmcxSeriesLogarithms, prices));
        // This fills the entries DateOf reads, so it has to run before any test scripts a point.
        EXPECT_TRUE(outputs_->Compute(0, 99 * kDaySeconds, prices.Get(), 0, 0));
    }

    // Entry i is day 30 + i.
    CZorPtr<IZorDate> DateOf(uint64_t entry)
    {
        CZorPtr<IZorDate> date;
        EXPECT_TRUE(outputs_->GetDate(entry, &date));
        return date;
    }

    void Script(uint64_t entry, const QmrtFakePoint& point, const char16_t* symbol = u"A")
    {
        // Points are keyed by symbol and the entry's time, the same key Add's date selects later.
        model_->SetPoint(symbol, DateOf(entry)->GetTime(), point);
    }

    CZorPtr<IZorRc> Add(CQmrtOptRsAccumulator& accumulator, uint64_t entry, const char16_t* symbol = u"A")
    {
        const auto name = XZorString::Of(symbol);
        const auto date = DateOf(entry);
        // The model answers for its current symbol and date, so both are moved to this entry
        // before Add reads the point.
        model_->SetCurrentSymbol(name.Get());
        model_->SetCurrentDate(date.Get());
        return accumulator.Add(name.Get(), date.Get(), outputs_.Get(), entry);
    }

    static CZorPtr<IQmrtOptRsData> Reply(CQmrtOptRsAccumulator& accumulator)
    {
        CZorPtr<IZorBase> result;
        accumulator.GetResult(result);
        return CZorPtr<IQmrtOptRsData>::Query(result);
    }

    CZorPtr<IQmxxInterface> environment_ = QmrtTestEnvironment();
    CZorPtr<CQmrtFakeModel> model_ = ZorNew<CQmrtFakeModel>();
    CZorPtr<CQmrtOptOutValues> outputs_ = ZorNew<CQmrtOptOutValues>(environment_.Get());
    CZorPtr<IZorString> a_ = XZorString::Of(u"a");
    CZorPtr<IZorString> b_ = XZorString::Of(u"b");
};

TEST_F(OptRsAccumulatorTest, APointAddsItsWeightAndWeightedSquaredResidual)
{
    QmrtFakePoint point;
    point.volatility = 0.5;
    point.value = 0.3;
    Script(0, point);
    const auto accumulator = ZorNew<CQmrtOptRsAccumulator>(model_.Get(), Values({{u"a", 1.0}}).Get(), 0, true);
    ASSERT_FALSE(Add(*accumulator, 0));
    const auto reply = Reply(*accumulator);
    ASSERT_TRUE(reply);
    // w = 1 / 0.25, r = 0.3 - 0.1.
    EXPECT_DOUBLE_EQ(reply->GetWeight(), 4.0);
    // 0.16 = 4 × 0.2².
    EXPECT_NEAR(reply->GetWeightedSquares(), 0.16, 1e-12);

    // An order-0 reply carries no derivatives.
    ZorTraceCapture traces;
    EXPECT_EQ(reply->GetGradient(a_.Get()), 0.0);
    EXPECT_EQ(reply->GetSecondDerivative(a_.Get(), a_.Get()), 0.0);
    // Each derivative query on an order-0 reply answers 0 and leaves one trace.
    EXPECT_EQ(traces.Count(), 2u);
}

TEST_F(OptRsAccumulatorTest, SecondOrderSumsTheDerivativesOfEveryPoint)
{
    // Two points: residuals 0.2 and -0.1, weights 4 and 1.
    QmrtFakePoint first;
    first.volatility = 0.5;
    first.value = 0.3;
    first.gradient = {{u"a", 1.0}, {u"b", 2.0}};
    first.second = {{{u"a", u"a"}, 0.5}, {{u"a", u"b"}, -1.0}, {{u"b", u"b"}, 3.0}};
    QmrtFakePoint second;
    second.volatility = 1.0;
    second.value = 0.0;
    second.gradient = {{u"a", -1.0}, {u"b", 0.5}};
    // The cross term is scripted as (b, a), yet the expected a-b sum below includes it, so the
    // pair is matched in either order.
    second.second = {{{u"a", u"a"}, 2.0}, {{u"b", u"a"}, 1.0}, {{u"b", u"b"}, 0.0}};
    Script(0, first);
    Script(1, second);
    const auto accumulator =
        ZorNew<CQmrtOptRsAccumulator>(model_.Get(), Values({{u"a", 1.0}, {u"b", 2.0}}).Get(), 2, true);
    ASSERT_FALSE(Add(*accumulator, 0));
    ASSERT_FALSE(Add(*accumulator, 1));
    const auto reply = Reply(*accumulator);
    ASSERT_TRUE(reply);

    const double r1 = 0.3 - 0.1;
    const double r2 = 0.0 - 0.1;
    // The weights 1/0.5² = 4 and 1/1² = 1 add up to 5.
    EXPECT_DOUBLE_EQ(reply->GetWeight(), 5.0);
    EXPECT_NEAR(reply->GetWeightedSquares(), 4 * r1 * r1 + r2 * r2, 1e-12);
    // G_i = Σ 2 w r d_i.
    EXPECT_NEAR(reply->GetGradient(a_.Get()), 2 * 4 * r1 * 1.0 + 2 * r2 * -1.0, 1e-12);
    EXPECT_NEAR(reply->GetGradient(b_.Get()), 2 * 4 * r1 * 2.0 + 2 * r2 * 0.5, 1e-12);
    // H_ij = Σ 2 w (d_i d_j + r e_ij), the same read from either side.
    EXPECT_NEAR(reply->GetSecondDerivative(a_.Get(), a_.Get()), 2 * 4 * (1 + r1 * 0.5) + 2 * (1 + r2 * 2), 1e-12);
    EXPECT_NEAR(reply->GetSecondDerivative(a_.Get(), b_.Get()), 2 * 4 * (2 + r1 * -1) + 2 * (-0.5 + r2 * 1), 1e-12);
    EXPECT_EQ(reply->GetSecondDerivative(b_.Get(), a_.Get()), reply->GetSecondDerivative(a_.Get(), b_.Get()));
    EXPECT_NEAR(reply->GetSecondDerivative(b_.Get(), b_.Get()), 2 * 4 * (4 + r1 * 3) + 2 * (0.25 + 0), 1e-12);
    EXPECT_EQ(reply->GetGradient(XZorString::Of(u"c").Get()), 0.0) << "an Id the reply does not know";
}

TEST_F(OptRsAccumulatorTest, AFormulaFailureSkipsThePointAndAnyOtherEndsTheEvaluation)
{
    QmrtFakePoint point;
    point.volatility = 0.5;
    point.value = 0.3;
    point.gradient = {{u"a", 1.0}};
    point.second = {{{u"a", u"a"}, 1.0}};
    point.riskFreeRate = 0.01;
    Script(0, point);
    model_->SetInterestRates(0.05, 0.02);
    // noValue stands for a formula failure, which Add absorbs by skipping the point. broken stands
    // for any other failure and must come back as the same object.
    const CZorPtr<IZorRc> noValue = ZorRcNew(0x11, ZorErrAcEvaluation, 0x4004);
    const CZorPtr<IZorRc> broken = ZorRcNew(0x22, ZorErrBadData);
    struct Case {
        QmrtFakeSlot slot;
        bool fit;
    };
    const Case cases[] = {
        {QmrtFakeSlot::Evaluate, true},      {QmrtFakeSlot::Volatility, true}, {QmrtFakeSlot::Values, true},
        {QmrtFakeSlot::Gradient, true},      {QmrtFakeSlot::SecondDerivative, true},
        {QmrtFakeSlot::Evaluate, false},     {QmrtFakeSlot::InterestRates, false},
        {QmrtFakeSlot::Volatility, false},   {QmrtFakeSlot::Values, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << static_cast<int>(c.slot) << (c.fit ? " fit" : " data"));
        for (const CZorPtr<IZorRc>& failure : {noValue, broken}) {
            model_->FailOn(c.slot, failure);
            // A fresh accumulator per failure leaves a result holding nothing from an earlier
            // case: weight 0 in fit mode, an empty date map in data mode.
            const auto accumulator =
                ZorNew<CQmrtOptRsAccumulator>(model_.Get(), Values({{u"a", 1.0}}).Get(), 2, c.fit);
            const CZorPtr<IZorRc> rc = Add(*accumulator, 0);
            if (failure.Get() == noValue.Get()) {
                EXPECT_FALSE(rc);
            } else {
                EXPECT_EQ(rc.Get(), broken.Get()) << "passed on unchanged";
            }
            CZorPtr<IZorBase> result;
            accumulator->GetResult(result);
            if (c.fit)
                EXPECT_EQ(CZorPtr<IQmrtOptRsData>::Query(result)->GetWeight(), 0.0);
            else
                EXPECT_EQ(CZorPtr<IZorObjectMap>::Query(result)->GetCount(), 0u);
            // Clearing the failure keeps it from reaching the next case.
            model_->FailOn(c.slot, nullptr);
        }
    }
}

TEST_F(OptRsAccumulatorTest, ZeroVolatilitySkipsAndAHugeWeightIsTracedOncePerEvaluation)
{
    QmrtFakePoint flat;
    flat.volatility = 0.0;
    Script(0, flat);
    QmrtFakePoint nervous;
    nervous.volatility = 0.0003;
    Script(1, nervous);
    Script(2, nervous);
    const auto accumulator = ZorNew<CQmrtOptRsAccumulator>(model_.Get(), nullptr, 0, true);
    ZorTraceCapture traces;
    for (uint64_t entry = 0; entry < 3; ++entry)
        ASSERT_FALSE(Add(*accumulator, entry));
    // Each nervous point weighs about 1.1e7 (1 / 9e-8), yet one trace is expected for the two, so
    // the accumulator traces a huge weight only once.
    EXPECT_EQ(traces.Count(), 1u);
    // 1 / 0.0003² twice, nothing for the flat point.
    EXPECT_DOUBLE_EQ(Reply(*accumulator)->GetWeight(), 2.0 / (0.0003 * 0.0003));
}

TEST_F(OptRsAccumulatorTest, DataModeKeepsOneRecordPerDateAndSymbol)
{
    model_->SetPriceSeries(u"B", DailySeries(100));
    // Data records carry these borrowing and lending rates; A's record is checked for them below.
    model_->SetInterestRates(0.05, 0.02);
    for (uint64_t entry = 0; entry < 3; ++entry) {
        for (const char16_t* symbol : {u"A", u"B"}) {
            QmrtFakePoint point;
            point.volatility = 0.2;
            point.value = static_cast<double>(entry);
            point.riskFreeRate = 0.01;
            Script(entry, point, symbol);
        }
    }
    // With fit false, the result is a map from date to a map from symbol to record.
    const auto accumulator = ZorNew<CQmrtOptRsAccumulator>(model_.Get(), Values({{u"a", 1.0}}).Get(), 0, false);
    for (uint64_t entry = 0; entry < 3; ++entry) {
        for (const char16_t* symbol : {u"A", u"B"})
            ASSERT_FALSE(Add(*accumulator, entry, symbol));
    }
    // The same date and symbol again, now with another forecast: it wins.
    QmrtFakePoint later;
    later.volatility = 0.2;
    later.value = 9.0;
    Script(1, later, u"B");
    ZorTraceCapture traces;
    ASSERT_FALSE(Add(*accumulator, 1, u"B"));
    // Replacing an existing date and symbol leaves exactly one trace.
    EXPECT_EQ(traces.Count(), 1u);

    CZorPtr<IZorBase> result;
    accumulator->GetResult(result);
    const auto dates = CZorPtr<IZorObjectMap>::Query(result);
    ASSERT_TRUE(dates);
    ASSERT_EQ(dates->GetCount(), 3u);
    // The date is looked up first, then the symbol; every date must hold both symbols.
    const auto recordOf = [&](uint64_t entry, const char16_t* symbol) {
        CZorPtr<IZorBase> found;
        dates->Get(found, DateOf(entry).Get(), nullptr);
        const auto symbols = CZorPtr<IZorObjectMap>::Query(found);
        EXPECT_TRUE(symbols && symbols->GetCount() == 2u);
        CZorPtr<IZorBase> record;
        if (symbols)
            symbols->Get(record, XZorString::Of(symbol).Get(), nullptr);
        return CZorPtr<IQmrtModelRsData>::Query(record);
    };
    const auto record = recordOf(2, u"A");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->GetForecast(), 2.0);
    // The realized rate 0.1 and a day change of kSlope both come from the steady rise of A's log
    // price.
    EXPECT_NEAR(record->GetRealizedRate(), 0.1, 1e-12);
    EXPECT_NEAR(record->GetDayChange(), kSlope, 1e-15);
    EXPECT_EQ(record->GetVolatility(), 0.2);
    EXPECT_EQ(record->GetRiskFreeRate(), 0.01);
    EXPECT_EQ(record->GetInterestRates().borrowing, 0.05);
    EXPECT_EQ(record->GetInterestRates().lending, 0.02);
    // Only B's record for entry 1 took the later forecast 9; A's record on the same date keeps 1.
    EXPECT_EQ(recordOf(1, u"B")->GetForecast(), 9.0);
    EXPECT_EQ(recordOf(1, u"A")->GetForecast(), 1.0);
}

} // namespace
