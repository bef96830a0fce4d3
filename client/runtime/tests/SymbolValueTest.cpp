/*
 * Tests XQmrtSymbolValue, which opens one fake model per atomic input and answers GetExpectedValue
 * for a symbol with a rate and a volatility. Open needs each model's previous results, where
 * solution 0 holds a completed point x = 0.5, and cycle 0 of the project results, which holds one
 * weight per model. The expected numbers match a rate of the weighted excess of each model's value
 * over its risk-free rate plus the mean risk-free rate. They also match a volatility of the root
 * mean square of the models' volatilities. Cash and the record types are checked on their own.
 */
#include "client/runtime/Port/RealtimePort/SymbolValue/SymbolValue.h"

#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "client/runtime/Input/AtomicModel/AtomicSolution/AtomicPoint/AtomicPoint.h"
#include "client/runtime/Input/AtomicModel/AtomicSolution/AtomicSolution.h"
#include "client/runtime/Input/CumulativeData.h"
#include "client/runtime/Input/Project.h"
#include "client/runtime/Interface/NoValue.h"
#include "client/runtime/Port/RealtimePort/SymbolValue/SymbolPortValue.h"
#include "client/runtime/tests/WorkerTestSupport.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Values/Blocks/BlockReal.h"
#include "testing/RcCheck.h"
#include "testing/TraceCapture.h"
#include "testing/runtime/FakeModel.h"
#include "testing/runtime/InputRecords.h"
#include "testing/runtime/RuntimeTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace {

using namespace qmrt_worker_test;

// Fixed now for the fixture's clock; the stored point falls due 1000 days later, so it is still
// live when Open runs.
constexpr int64_t kSymbolNow = 9000 * kDayMicroseconds;

// What a fake model returns as its default point.
struct ModelScript {
    double value = 0.0;
    double riskFreeRate = 0.0;
    double volatility = 0.0;
};

class SymbolValueTest : public QmrtRuntimeTest {
protected:
    // Previous results of one model: solution 0 completed with one point
    // whose real value x is 0.5.
    static CZorPtr<IQmrtAtomicResults> ModelResults()
    {
        const auto sources = ZorNew<CZorAcStdSourceFactory>(u"M");
        QmrtTestAtomicFields atomic;
        atomic.sources = sources;
        QmrtTestProjectFields project;
        project.atomicInputs = ArrayOf({CZorPtr<IZorBase>(ZorNew<CQmrtTestAtomicInput>(atomic)->AsBase())});
        project.config = ZorNew<CQmrtProjectConfig>(1, nullptr, 7);
        const auto input = ZorNew<CQmrtTestProjectInput>(project);
        // One solution keeps the results small; the data traces it.
        std::optional<ZorTraceCapture> oneSolution(std::in_place);
        const auto data = ZorNew<CQmrtAtomicData>(input.Get(), 0);
        // Reset right after the construction, so only the one-solution trace is swallowed.
        oneSolution.reset();
        CZorPtr<IQmrtAtomicSolution> solution;
        data->GetSolution(0, solution);
        // The point has no key or assignment, sits in solution 0, has one evaluation, and holds x
        // = 0.5, the values the model must be opened at.
        const auto point = ZorNew<CQmrtAtomicPoint>(nullptr, 0, nullptr, Values({{u"x", 0.5}}).Get(), 1,
                                                    kSymbolNow + 1000 * kDayMicroseconds, QmrtPointStatistics{});
        solution->AddPoint(point.Get(), nullptr);
        solution->Complete();
        return data;
    }

    // Project results whose cycle 0 carries the weights; none: no cycle 0.
    static CZorPtr<IQmrtProjectResults> ProjectResults(std::optional<std::vector<double>> weights)
    {
        // The cycle is set only when weights are given; with none there is no cycle 0, and Open
        // fails as tested below.
        const auto data = ZorNew<CQmrtProjectData>(1, false, nullptr, nullptr);
        if (weights) {
            auto block = CZorBlockReal::New(weights->size());
            for (size_t i = 0; i < weights->size(); ++i)
                block->Set(i, (*weights)[i]);
            const auto cycle = ZorNew<CQmrtCumulativeData>(ArrayOf({}).Get(), block->AsBase(), nullptr,
                                                           QmrtCumulativeStatistics{}, 0, 0, true);
            EXPECT_FALSE(data->SetCycle(nullptr, cycle.Get()));
        }
        return data;
    }

    // One fake model per script, handed out in project order.
    CZorPtr<IZorRc> Open(const std::vector<ModelScript>& scripts, std::optional<std::vector<double>> weights,
                         bool withModelResults = true)
    {
        std::vector<CZorPtr<IZorBase>> inputs;
        for (const ModelScript& script : scripts) {
            // Each script becomes a fake model whose default point gives its value, risk-free rate
            // and volatility. models_ only grows here, so tests clear it before opening again.
            auto model = ZorNew<CQmrtFakeModel>();
            QmrtFakePoint point;
            point.value = script.value;
            point.riskFreeRate = script.riskFreeRate;
            point.volatility = script.volatility;
            model->SetDefaultPoint(point);
            models_.push_back(model);
            QmrtTestAtomicFields atomic;
            atomic.sources = ZorNew<CZorAcStdSourceFactory>(u"M");
            // With withModelResults false the atomic input has no previous results, and Open
            // fails.
            if (withModelResults)
                atomic.previousResults = ModelResults();
            inputs.push_back(CZorPtr<IZorBase>(ZorNew<CQmrtTestAtomicInput>(atomic)->AsBase()));
        }
        // Models are handed out in the same order as the atomic inputs, so weight i goes with
        // script i.
        entry_.HandOutInTurn(models_);
        QmrtTestProjectFields project;
        project.atomicInputs = QmrtTestArray(inputs);
        project.config = ZorNew<CQmrtProjectConfig>(1, nullptr, 7);
        project.previousResults = ProjectResults(std::move(weights));
        value_.environment = QmrtTestEnvironment();
        value_.projectInput = ZorNew<CQmrtTestProjectInput>(project);
        return value_.Open();
    }

    CZorPtr<IQmrtSymbolExpectedValue> Expected(const char16_t* symbol)
    {
        CZorPtr<IQmrtSymbolExpectedValue> out;
        // GetExpectedValue must succeed here; a test that expects a failure calls it directly.
        EXPECT_FALSE(value_.GetExpectedValue(XZorString::Of(symbol).Get(), out));
        return out;
    }

    ZorScopedClock clock_{kSymbolNow};
    QmrtFakeModelEntry entry_;
    std::vector<CZorPtr<CQmrtFakeModel>> models_;
    XQmrtSymbolValue value_;
};

TEST_F(SymbolValueTest, OneModelIsOpenedAtItsBestPointAndWeighsItsExcessRate)
{
    // One model with weight 1.0 gives a rate of 0.03 + 1.0 × (0.12 − 0.03) = 0.12, and the
    // volatility 0.2 passes through.
    ASSERT_FALSE(Open({{0.12, 0.03, 0.2}}, std::vector<double>{1.0}));
    EXPECT_EQ(entry_.LastRunFlags(), 0x1001Fu);
    EXPECT_EQ(models_[0]->CurrentDate(), kSymbolNow);
    const auto x = Values({{u"x", 0.5}});
    // Open sets the model's date to the clock's now and its real variables to the stored best
    // point, x = 0.5.
    EXPECT_TRUE(ZorComparable::Compare(models_[0]->RealVariableValues(), x.Get()) == 0);

    const auto a = Expected(u"A");
    EXPECT_NEAR(a->GetRate(), 0.12, 1e-15);
    EXPECT_NEAR(a->GetVolatility(), 0.2, 1e-15);
    EXPECT_EQ(models_[0]->CurrentSymbol(), std::u16string(u"A"));
}

TEST_F(SymbolValueTest, HalfWeightHalvesTheExcessOverTheRiskFreeRate)
{
    ASSERT_FALSE(Open({{0.12, 0.03, 0.2}}, std::vector<double>{0.5}));
    // 0.075 = 0.03 + 0.5 × (0.12 − 0.03).
    EXPECT_NEAR(Expected(u"A")->GetRate(), 0.075, 1e-15);
}

TEST_F(SymbolValueTest, VolatilityIsTheRootMeanSquareWhateverTheWeights)
{
    for (const auto& weights : {std::vector<double>{1.0, 0.0}, std::vector<double>{0.2, 0.7}}) {
        models_.clear();
        ASSERT_FALSE(Open({{0.1, 0.0, 0.1}, {0.2, 0.0, 0.3}}, weights));
        const auto a = Expected(u"A");
        // The volatility is sqrt((0.1² + 0.3²) / 2) = sqrt(0.05) for both weight pairs; only the
        // rate moves with the weights.
        EXPECT_NEAR(a->GetVolatility(), std::sqrt(0.05), 1e-15);
        EXPECT_NEAR(a->GetRate(), 0.1 * weights[0] + 0.2 * weights[1], 1e-15);
    }
    // A weight missing from cycle 0 counts as 0, traced.
    models_.clear();
    const ZorTraceCapture traces;
    ASSERT_FALSE(Open({{0.1, 0.01, 0.1}, {0.2, 0.03, 0.3}}, std::vector<double>{1.0}));
    // The second weight is missing and counts as 0. 0.09 is 1.0 × (0.1 − 0.01) from the first
    // model, and 0.02 is the mean of the risk-free rates 0.01 and 0.03.
    EXPECT_NEAR(Expected(u"A")->GetRate(), 0.09 + 0.02, 1e-15);
    EXPECT_EQ(traces.Count(), 1u);
}

TEST_F(SymbolValueTest, CashAsksNoModelAndNoModelsGiveZeros)
{
    ASSERT_FALSE(Open({{0.12, 0.03, 0.2}}, std::vector<double>{1.0}));
    // "$" is answered with zeros without setting a symbol on any model.
    const auto cash = Expected(u"$");
    EXPECT_EQ(cash->GetRate(), 0.0);
    EXPECT_EQ(cash->GetVolatility(), 0.0);
    EXPECT_FALSE(models_[0]->CurrentSymbol().has_value());

    models_.clear();
    // With no models, any symbol gets zero rate and volatility.
    ASSERT_FALSE(Open({}, std::vector<double>{}));
    const auto a = Expected(u"A");
    EXPECT_EQ(a->GetRate(), 0.0);
    EXPECT_EQ(a->GetVolatility(), 0.0);
}

TEST_F(SymbolValueTest, OpeningFailsWithoutModelResultsOrCycleZero)
{
    std::optional<ZorTraceCapture> traces(std::in_place);  // each missing part is traced
    // No cycle 0 and no model results each fail with ZorErrInvalidCall at their own site, and each
    // is traced once.
    EXPECT_TRUE(FailedWith(Open({{0.1, 0.0, 0.1}}, std::nullopt), ZOR_SITE("SymbolValue.cpp:NoFirstCycle"),
                           ZorErrInvalidCall, 0));
    models_.clear();
    EXPECT_TRUE(FailedWith(Open({{0.1, 0.0, 0.1}}, std::vector<double>{1.0}, false), 0xbe841648cc2ddddb,
                           ZorErrInvalidCall, 0));
    EXPECT_EQ(traces->Count(), 2u);
    traces.reset();
    // A model failure comes back unchanged.
    models_.clear();
    ASSERT_FALSE(Open({{0.1, 0.0, 0.1}}, std::vector<double>{1.0}));
    const auto failure = ZorRcNew(0x1234, ZorErrInvalidCall);
    // The model's volatility failure is returned as the same code object, and out stays null.
    models_[0]->FailOn(QmrtFakeSlot::Volatility, failure);
    CZorPtr<IQmrtSymbolExpectedValue> out;
    EXPECT_EQ(value_.GetExpectedValue(XZorString::Of(u"A").Get(), out).Get(), failure.Get());
    EXPECT_FALSE(out);
}

TEST_F(SymbolValueTest, RecordsAnswerWhatTheyWereMadeWith)
{
    // Only QmrtNoValue leaves a record without a rate; a rate of 0.0 still counts as one.
    EXPECT_FALSE(ZorNew<CQmrtSymbolExpectedValue>(nullptr, QmrtNoValue, 0.1)->HasRate());
    EXPECT_TRUE(ZorNew<CQmrtSymbolExpectedValue>(nullptr, 0.0, 0.1)->HasRate());
    const auto cash = ZorNew<CQmrtSymbolPortValue>(XZorString::Of(u"$").Get(), 10, 0, 0, 0);
    const auto stock = ZorNew<CQmrtSymbolPortValue>(XZorString::Of(u"$A").Get(), 10, 0.1, 0.2, 0);
    // "$" makes a port value of kind 1 and "$A" one of kind 2; the fourth argument is returned as
    // the deviation.
    EXPECT_EQ(cash->GetKind(), 1u);
    EXPECT_EQ(stock->GetKind(), 2u);
    EXPECT_EQ(stock->GetDeviation(), 0.2);
}

} // namespace
