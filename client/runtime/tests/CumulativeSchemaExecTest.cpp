#include "client/runtime/Execution/Cumulative/CumulativeSchemaExec.h"

#include "client/runtime/Execution/Atomic/ModelRsData.h"
#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "client/runtime/Input/RuntimeErrorText.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/Values/Blocks/BlockReal.h"
#include "numerics/Algebra/LinearAlgebra/Matrix.h"
#include "numerics/Algebra/LinearAlgebra/SymmetricMatrix.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/Strings.h"
#include "testing/runtime/InputRecords.h"
#include "testing/runtime/WorkerSupport.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace {

class CumulativeSchemaExecTest : public ZorLeakCheckTest {
protected:
    // A holder over a days accumulator of `models` models that the test
    // fills by hand.
    void Start(uint64_t models)
    {
        h_ = XQmrtCumulativeSchemaExec{};
        h_.modelCount = models;
        accumulator_ = ZorNew<CQmrtDaysAccumulator>(models);
        h_.days = CZorPtr<IQmrtDaysAccumulator>(accumulator_.Get());
    }

    void Add(int64_t day, const char16_t* symbol, uint64_t model, double forecast, double volatility,
             double realized)
    {
        QmrtModelRsValues v;
        v.forecast = forecast;
        v.volatility = volatility;
        v.realizedRate = realized;
        accumulator_->AddRecord(XZorDate::New(day * kQmrtTestDay, 0).Get(), XZorString::Of(symbol).Get(), model,
                                ZorNew<CQmrtModelRsData>(v).Get());
    }

    static CZorPtr<IZorLabMatrix> Column(const std::vector<double>& values)
    {
        const CZorPtr<IZorLabMatrix> b(ZorNew<CZorLabMatrix>(values.size(), 1).Get());
        for (size_t i = 0; i < values.size(); ++i)
            b->Set(i, 0, values[i]);
        return b;
    }

    XQmrtCumulativeSchemaExec h_;
    CZorPtr<CQmrtDaysAccumulator> accumulator_;
};

// Forecast 0.1, realized rate 0.2, deviation 0.5: b = 0.08 and A = 0.04 over
// S = 0.2² / 0.25 = 0.16. The system is sound at once, so A stays as it was.
TEST_F(CumulativeSchemaExecTest, OneModelOneCellFitsTheRatioOfRateToForecast)
{
    Start(1);
    Add(0, u"A", 0, 0.1, 0.5, 0.2);
    h_.days->Complete();
    CZorPtr<IZorLabMatrix> b;
    CZorPtr<IZorLabMatrix> a;
    XQmrtCumulativeSchemaExec::BuildDayEquations(h_, b, a);
    ASSERT_TRUE(a && b);
    EXPECT_NEAR(b->Get(0, 0), 0.5, 1e-15);
    EXPECT_NEAR(a->Get(0, 0), 0.25, 1e-15);

    XQmrtCumulativeSchemaExec::SolveWeights(h_, a.Get(), b.Get());
    ASSERT_TRUE(h_.weights);
    ASSERT_EQ(h_.weights->GetCount(), 1u);
    EXPECT_NEAR(h_.weights->Get(0), 2.0, 1e-14);
    EXPECT_NEAR(a->Get(0, 0), 0.25, 1e-15) << "no ridge applied";
}

// Cells without a deviation or with a model's forecast missing: the first
// adds nothing, the second adds only the models present.
TEST_F(CumulativeSchemaExecTest, DayEquationsSkipCellsWithoutDeviation)
{
    Start(2);
    for (uint64_t k = 0; k < 2; ++k) {
        Add(0, u"A", k, 0.1 * static_cast<double>(k + 1), 0.5, 0.2);
        Add(1, u"A", k, 0.7, 0.0, 0.9);
    }
    h_.days->Complete();
    CZorPtr<IZorLabMatrix> b;
    CZorPtr<IZorLabMatrix> a;
    XQmrtCumulativeSchemaExec::BuildDayEquations(h_, b, a);
    // Only day 0 counts: S = 0.16, v = 4.
    EXPECT_NEAR(b->Get(0, 0), 0.1 * 0.2 * 4 / 0.16, 1e-14);
    EXPECT_NEAR(b->Get(1, 0), 0.2 * 0.2 * 4 / 0.16, 1e-14);
    EXPECT_NEAR(a->Get(0, 1), 0.1 * 0.2 * 4 / 0.16, 1e-14);
    EXPECT_NEAR(a->Get(1, 1), 0.2 * 0.2 * 4 / 0.16, 1e-14);
}

// Two models with identical forecasts: singular at first; the ridge shrinks
// the coupling 1 → 0.980378 → 0.957383 → 0.911964 → 0.826599 until the
// attempt at ridge 0.123928 reaches quality 0.34680.
TEST_F(CumulativeSchemaExecTest, IdenticalModelsAreSeparatedByTheGrowingRidge)
{
    Start(2);
    const CZorPtr<IZorLabMatrix> a(ZorNew<CZorLabSymmetricMatrix>(2).Get());
    a->Set(0, 0, 1.0);
    a->Set(0, 1, 1.0);
    a->Set(1, 1, 1.0);
    XQmrtCumulativeSchemaExec::SolveWeights(h_, a.Get(), Column({0.5, 0.5}).Get());
    ASSERT_TRUE(h_.weights);
    ASSERT_EQ(h_.weights->GetCount(), 2u);
    EXPECT_NEAR(h_.weights->Get(0), 0.273733, 1e-6);
    EXPECT_NEAR(h_.weights->Get(1), 0.273733, 1e-6);
    EXPECT_NEAR(a->Get(0, 1), 0.826599, 1e-6);
    EXPECT_EQ(a->Get(0, 0), 1.0) << "the diagonal never fell below the ridge";
}

// A singular pair [[1, -1], [-1, 1]] beside an identity: the coupling is
// too far from the diagonal to shrink, so nothing changes until the ridge
// first exceeds the diagonal's 1 and is added to every diagonal. The weight
// of the identity row then reveals that ridge: w = 1 / (1 + d).
TEST_F(CumulativeSchemaExecTest, TheRidgeGrowsFasterForLargerSystems)
{
    struct Case {
        uint64_t n;
        double growth;
    };
    for (const Case c : {Case{50, 1.2}, Case{51, 1.3}, Case{501, 1.4}}) {
        SCOPED_TRACE(c.n);
        Start(c.n);
        const CZorPtr<IZorLabMatrix> a(ZorNew<CZorLabSymmetricMatrix>(c.n).Get());
        for (uint64_t j = 0; j < c.n; ++j)
            a->Set(j, j, 1.0);
        a->Set(0, 1, -1.0);
        std::vector<double> rhs(c.n, 0.0);
        rhs[2] = 1.0;
        XQmrtCumulativeSchemaExec::SolveWeights(h_, a.Get(), Column(rhs).Get());

        double ridge = 0.020015;
        while (ridge <= 1.0)
            ridge *= c.growth;
        ASSERT_TRUE(h_.weights);
        EXPECT_NEAR(h_.weights->Get(2), 1.0 / (1.0 + ridge), 1e-12);
        EXPECT_NEAR(a->Get(2, 2), 1.0 + ridge, 1e-12);
        EXPECT_EQ(a->Get(0, 1), -1.0);
        EXPECT_EQ(h_.weights->Get(0), 0.0);
    }
}

// The walk over the spectrum counts the constant term and every coefficient
// it adds: a constant series stops at the constant term (k = 1), one period
// of a sine at its first sine coefficient (k = 3).
TEST_F(CumulativeSchemaExecTest, DominantFrequencyCountsCoefficientsUpToHalfTheSpectrum)
{
    Start(1);
    constexpr double kLength = 40.0;
    struct Case {
        const char* name;
        double (*y)(double);
        double expected;
    };
    const Case cases[] = {
        {"constant", [](double) { return 0.3; }, 1.0 / kLength},
        {"sine", [](double x) { return std::sin(2.0 * std::numbers::pi * x / kLength); }, 3.0 / kLength},
        // An empty spectrum is traced.
        {"zero", [](double) { return 0.0; }, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ZorTraceCapture traces;
        std::vector<std::pair<double, double>> points;
        for (int i = 0; i <= 40; ++i)
            points.emplace_back(10.0 + i, c.y(i));
        const auto table = QmrtTestTable(points);
        EXPECT_NEAR(XQmrtCumulativeSchemaExec::DominantFrequency(h_, table.Get()), c.expected, 1e-12);
        EXPECT_EQ(traces.Count(), c.expected == 0.0 ? 1u : 0u);
    }
    const ZorTraceCapture traces;  // a single day has no period, traced
    EXPECT_EQ(XQmrtCumulativeSchemaExec::DominantFrequency(h_, QmrtTestTable({{5.0, 1.0}}).Get()), 0.0);
    EXPECT_EQ(traces.Count(), 1u);
}

// Every symbol's mixed forecast constant over days 3 to 13: the period is
// the span of the days. Days that share one time give no span.
TEST_F(CumulativeSchemaExecTest, ValiditySpanOfConstantForecastsIsTheSpanOfTheDays)
{
    Start(1);
    for (int64_t day = 3; day <= 13; ++day) {
        Add(day, u"A", 0, 0.3, 0.2, 0.1);
        Add(day, u"B", 0, 0.5, 0.2, 0.1);
    }
    h_.days->Complete();
    auto weights = CZorBlockReal::New(1);
    weights->Set(0, 1.5);
    h_.weights = CZorPtr<IZorBlockReal>(weights.Get());
    double realized = 0.0;
    double deviation = 0.0;
    EXPECT_NEAR(XQmrtCumulativeSchemaExec::ForecastOfDay(h_, 0, 1, &realized, &deviation), 0.75, 1e-15);
    EXPECT_NEAR(realized, 0.1, 1e-15);
    EXPECT_NEAR(deviation, 0.2, 1e-15);

    XQmrtCumulativeSchemaExec::ComputePeriod(h_);
    EXPECT_NEAR(static_cast<double>(h_.validitySpan), 10.0 * static_cast<double>(kQmrtTestDay), 1.0);

    Start(1);
    Add(4, u"A", 0, 0.3, 0.2, 0.1);
    h_.days->Complete();
    h_.weights = CZorPtr<IZorBlockReal>(weights.Get());
    const ZorTraceCapture traces;  // the single day has no period, traced
    XQmrtCumulativeSchemaExec::ComputePeriod(h_);
    EXPECT_EQ(h_.validitySpan, 0);
    EXPECT_EQ(traces.Count(), 1u);
}

TEST_F(CumulativeSchemaExecTest, AStrategyWithoutModelsFailsWithNoModelsFound)
{
    const auto config = ZorNew<CQmrtProjectConfig>(2, nullptr, 7);
    QmrtTestProjectFields fields;
    fields.atomicInputs = QmrtTestArray({});
    fields.config = CZorPtr<IQmrtProjectConfig>(config.Get());
    const auto input = ZorNew<CQmrtTestProjectInput>(std::move(fields));
    XQmrtCumulativeSchemaExec h;
    XQmrtCumulativeSchemaExec::Init(h, nullptr, nullptr, input.Get(), nullptr, nullptr, 1);
    const CZorPtr<IZorRc> rc = XQmrtCumulativeSchemaExec::Run(h);
    EXPECT_TRUE(FailedWith(rc, 0xe23ffe7816032ce, 0x1cb16bc467d7f456, kQmrtErrNoModels));
    EXPECT_FALSE(h.cumulativeData);
}

// A model without results, and one whose solution holds no best point yet:
// the cycle cannot evaluate them and fails before compiling anything.
TEST_F(CumulativeSchemaExecTest, AModelWithoutResultsOrBestPointFailsTheCycle)
{
    const auto config = ZorNew<CQmrtProjectConfig>(2, nullptr, 7);
    auto project = [&](CZorPtr<IQmrtAtomicResults> previous) {
        QmrtTestAtomicFields model;
        model.sources.QueryFrom(ZorNew<CZorAcStdSourceFactory>(u"M")->AsBase());
        model.previousResults = std::move(previous);
        QmrtTestProjectFields fields;
        fields.atomicInputs = QmrtTestArray({CZorPtr<IZorBase>(ZorNew<CQmrtTestAtomicInput>(model)->AsBase())});
        fields.config = CZorPtr<IQmrtProjectConfig>(config.Get());
        return ZorNew<CQmrtTestProjectInput>(std::move(fields));
    };
    const auto bare = project(nullptr);
    const auto unoptimized = project(CZorPtr<IQmrtAtomicResults>(ZorNew<CQmrtAtomicData>(bare.Get(), 0).Get()));

    XQmrtCumulativeSchemaExec h;
    const ZorTraceCapture traces;  // the missing results and the missing best point are traced
    XQmrtCumulativeSchemaExec::Init(h, nullptr, nullptr, bare.Get(), nullptr, nullptr, 1);
    EXPECT_TRUE(FailedWith(XQmrtCumulativeSchemaExec::EvaluateModel(h), 0xa9dbc579723b04ec, ZorErrInvalidCall, 0));
    EXPECT_EQ(traces.Count(), 1u);
    XQmrtCumulativeSchemaExec::Init(h, nullptr, nullptr, unoptimized.Get(), nullptr, nullptr, 1);
    const CZorPtr<IZorRc> rc = XQmrtCumulativeSchemaExec::Run(h);
    EXPECT_EQ(traces.Count(), 2u);
    ASSERT_TRUE(rc);
    EXPECT_EQ(rc->GetErrorId(), ZorErrInvalidCall);
    EXPECT_FALSE(FailedWith(rc, 0xa9dbc579723b04ec, ZorErrInvalidCall, 0)) << "a failure of its own";
    EXPECT_FALSE(h.cumulativeData);
}

} // namespace
