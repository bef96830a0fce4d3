/*
 * Tests CQmrtOptRealFunction, the objective a minimizer calls. It splits the period into day
 * sections and opens one per cluster worker with an open-context call. It evaluates a point by
 * sending the variable values to every worker and merging the weighted replies, and it collects
 * each section's data. It also maps points to values by variable Id, turning bounds into a scale
 * and constraints. CScriptedServer stands in for a worker, answering each call on the caller's
 * thread as scripted and recording it, and CRecordingCallback keeps what the minimizer would
 * receive. The last test starts real workers over fake models instead and runs the minimizer to
 * its optimum.
 */
#include "client/runtime/Execution/Atomic/Optimization/OptRealFunction.h"

#include "client/runtime/Execution/Atomic/Optimization/OptRsData.h"
#include "client/runtime/Execution/ParallelServer/Cluster.h"
#include "client/runtime/Execution/ParallelServer/ClusterItem.h"
#include "client/runtime/tests/WorkerTestSupport.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/System/Synchronization/Event.h"
#include "core/common/Values/Blocks/BlockReal.h"
#include "numerics/Minimization/MinNd/MinNdMinimizator.h"
#include "platform/System/ProcessorCount.h"
#include "testing/RcCheck.h"
#include "testing/StdSettings.h"
#include "testing/TraceCapture.h"
#include "testing/runtime/FakeModel.h"
#include "testing/runtime/RuntimeTest.h"
#include "testing/runtime/SelfTestPrices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace {

using namespace qmrt_worker_test;

using Answer = std::pair<CZorPtr<IZorRc>, CZorPtr<IZorBase>>;

// A call answered before it is handed out.
class CAnsweredCall final : public CZorBaseImpl<CZorObject, IZorRpcServerCall> {
public:
    // The event is set on construction, so a wait on the waitable returns at once and the answer
    // is ready before the call is handed out.
    explicit CAnsweredCall(Answer answer) : answer_(std::move(answer)) { (void)event_->Set(); }

    void GetWaitable(CZorPtr<IZorWaitable>& out) override { out = event_; }
    void Cancel() override {}
    bool IsAnswered() override { return true; }
    // Hands back the scripted pair: the result through the out parameter and the code as the
    // return value.
    CZorPtr<IZorRc> GetResult(CZorPtr<IZorBase>& result) override
    {
        result = answer_.second;
        return answer_.first;
    }

private:
    ~CAnsweredCall() override = default;

    Answer answer_;
    // This is a default member initializer, so the event exists before the constructor body sets
    // it.
    CZorPtr<CZorWinEvent> event_ = ZorNew<CZorWinEvent>(false);
};

// A worker that answers on the caller's thread as scripted and keeps every
// call's id and parameters.
class CScriptedServer final : public CZorBaseImpl<CZorObject, IZorRpcServer> {
public:
    // By default every call is answered with a null code and no result.
    std::function<Answer(uint64_t id)> answer = [](uint64_t) { return Answer{}; };
    // Only accepted calls are kept; a refused call returns before it is recorded.
    std::vector<std::pair<uint64_t, CZorPtr<IZorArray>>> calls;
    // When set, every call is refused with this code, and nothing is recorded or answered.
    CZorPtr<IZorRc> refuse;

    CZorPtr<IZorRc> Call(uint64_t id, IZorBase* params, CZorPtr<IZorRpcServerCall>& out) override
    {
        if (refuse)
            return refuse;
        // The parameters are kept as an array so that tests can read them back by index.
        calls.emplace_back(id, CZorPtr<IZorArray>::Query(params));
        out = ZorNew<CAnsweredCall>(answer(id));
        return nullptr;
    }
    CZorPtr<IZorRc> Close() override { return nullptr; }

private:
    ~CScriptedServer() override = default;
};

// What the minimizer would receive.
class CRecordingCallback final : public CZorBaseImpl<CZorObject, IZorLabMinNdValueCallback> {
public:
    // The value is an optional, so a value never set differs from a value of 0.
    std::optional<double> value;
    std::map<uint64_t, double> gradient;
    std::map<std::pair<uint64_t, uint64_t>, double> hessian;

    void SetValue(double f) override { value = f; }
    void SetGradient(double g, uint64_t i) override { gradient[i] = g; }
    void SetHessian(double h, uint64_t i, uint64_t j) override { hessian[{i, j}] = h; }

private:
    ~CRecordingCallback() override = default;
};

// Builds a reply for the two variables x and y. The gradient is (gradientX, 0), and the three
// second derivatives have secondXY in the middle, forming the upper triangle that the merge test
// reads back at (0, 1).
CZorPtr<IZorBase> FitReply(double weight, double squares, double gradientX, double secondXY)
{
    const std::vector<CZorPtr<IZorString>> ids{XZorString::Of(u"x"), XZorString::Of(u"y")};
    const std::vector<double> gradient{gradientX, 0.0};
    const std::vector<double> second{0.0, secondXY, 0.0};
    return CZorPtr<IZorBase>(ZorNew<CQmrtOptRsData>(ids, weight, squares, &gradient, &second)->AsBase());
}

class OptRealFunctionTest : public QmrtRuntimeTest {
protected:
    void TearDown() override
    {
        ZorTestForgetSettings();
        QmrtRuntimeTest::TearDown();
    }

    // There is one scripted server per cluster item. servers_ keeps them so a test can script
    // answers and read calls after the objective is built.
    void MakeServers(uint64_t count)
    {
        servers_.clear();
        std::vector<CZorPtr<IZorBase>> items;
        for (uint64_t i = 0; i < count; ++i) {
            servers_.push_back(ZorNew<CScriptedServer>());
            items.push_back(CZorPtr<IZorBase>(ZorNew<CQmrtClusterItem>(static_cast<IZorRpcServer*>(servers_.back().Get()))->AsBase()));
        }
        cluster_ = QmrtTestArray(items);
    }

    // An objective over the variables x and y (no bounds) on the servers.
    CZorPtr<CQmrtOptRealFunction> Objective()
    {
        // The variables are added to model_, so a second call on the same model would add them
        // twice; the loop below builds a new model each round.
        model_->AddRealVariable(u"x");
        model_->AddRealVariable(u"y");
        CZorPtr<IZorArray> variables;
        model_->GetRealVariables(variables);
        // The 3 passed last reappears as parameter 3 of every open call, which Sections checks.
        return ZorNew<CQmrtOptRealFunction>(nullptr, environment_.Get(), variables.Get(), cluster_.Get(), 3);
    }

    CZorPtr<IZorRc> Open(CQmrtOptRealFunction* f, int64_t startDay, int64_t endDay)
    {
        // A fresh config and source factory are built for every open, and the start and end days
        // become microsecond timestamps.
        const auto config = ZorNew<CQmrtProjectConfig>(1, nullptr, 7);
        const auto sources = ZorNew<CZorAcStdSourceFactory>(u"M");
        return f->OpenSections(config.Get(), nullptr, sources.Get(), XZorTimestamp::New(startDay * kDayMicroseconds).Get(),
                               XZorTimestamp::New(endDay * kDayMicroseconds).Get());
    }

    // The [start, end] days of every open call, in server order.
    std::vector<std::pair<int64_t, int64_t>> Sections() const
    {
        std::vector<std::pair<int64_t, int64_t>> sections;
        for (const auto& server : servers_) {
            // Only open-context calls count. Each must carry 7 parameters, with the start and end
            // timestamps at 5 and 6, which integer division turns into whole days.
            for (const auto& [id, params] : server->calls) {
                if (id != QmrtCallOpenContext)
                    continue;
                EXPECT_EQ(params->GetCount(), 7u);
                EXPECT_EQ(ZorArrayGetAs<IZorInteger>(params.Get(), 3)->GetValue(), 3);
                sections.emplace_back(ZorArrayGetAs<IZorTimestamp>(params.Get(), 5)->GetTime() / kDayMicroseconds,
                                      ZorArrayGetAs<IZorTimestamp>(params.Get(), 6)->GetTime() / kDayMicroseconds);
            }
        }
        return sections;
    }

    CZorPtr<IZorBlockReal> Point(double x, double y)
    {
        // A two-element point, in the order x, y used by Objective.
        auto p = CZorBlockReal::New(2);
        p->Set(0, x);
        p->Set(1, y);
        return p;
    }

    CZorPtr<IQmxxInterface> environment_ = QmrtTestEnvironment();
    CZorPtr<CQmrtFakeModel> model_ = ZorNew<CQmrtFakeModel>();
    std::vector<CZorPtr<CScriptedServer>> servers_;
    CZorPtr<IZorArray> cluster_;
};

TEST_F(OptRealFunctionTest, SectionsAreWholeDaysWithADayBetweenThem)
{
    using Days = std::vector<std::pair<int64_t, int64_t>>;
    struct Case {
        uint64_t workers;
        int64_t days;
        Days expected;
    };
    Days fifteen;
    for (int64_t d = 0; d < 30; d += 2)
        fifteen.emplace_back(d, d + 1);
    // Sections are whole days: each starts one day after the previous one ends, and the last ends
    // at the period end, so 4 workers over 30 days give 0–7, 8–15, 16–23 and 24–30. With 40
    // workers the 30 days give only 15 two-day sections and the other workers get no open. A 2-day
    // or 1-day period gives the single section 0–1.
    const Case cases[] = {
        {4, 30, {{0, 7}, {8, 15}, {16, 23}, {24, 30}}},
        {8, 30, {{0, 3}, {4, 7}, {8, 11}, {12, 15}, {16, 19}, {20, 23}, {24, 27}, {28, 30}}},
        {40, 30, fifteen},
        {4, 2, {{0, 1}}},
        {3, 1, {{0, 1}}},
    };
    for (const Case& c : cases) {
        MakeServers(c.workers);
        const auto f = Objective();
        ASSERT_FALSE(Open(f.Get(), 0, c.days));
        EXPECT_EQ(Sections(), c.expected) << c.workers << " workers, " << c.days << " days";
        // A new model, so the next Objective does not add x and y a second time.
        model_ = ZorNew<CQmrtFakeModel>();
    }
}

TEST_F(OptRealFunctionTest, APeriodBelowOneDayOpensNothing)
{
    MakeServers(2);
    const auto f = Objective();
    // Each refused open, evaluation and collection is traced.
    const ZorTraceCapture traces;
    // A start after the end is moved to the end.
    EXPECT_TRUE(FailedWith(Open(f.Get(), 5, 3), 0x6601c90f8c4b4665, 0xa3efc6aac32d1d66, 0));
    // The end of day 3 becomes the start too, and the resulting empty period is refused at the
    // same site as the one below.
    EXPECT_EQ(f->GetStart(), 3 * kDayMicroseconds);
    const auto config = ZorNew<CQmrtProjectConfig>(1, nullptr, 7);
    const auto sources = ZorNew<CZorAcStdSourceFactory>(u"M");
    // One microsecond short of a whole day is still below one day and is refused.
    EXPECT_TRUE(FailedWith(f->OpenSections(config.Get(), nullptr, sources.Get(), XZorTimestamp::New(0).Get(),
                                           XZorTimestamp::New(kDayMicroseconds - 1).Get()),
                           0x6601c90f8c4b4665, 0xa3efc6aac32d1d66, 0));
    // No refused period reaches any worker.
    EXPECT_TRUE(Sections().empty());

    // Never opened: nothing to evaluate or collect.
    const auto callback = ZorNew<CRecordingCallback>();
    EXPECT_TRUE(FailedWith(f->Evaluate(Point(0, 0).Get(), 0, callback.Get()),
                           ZOR_SITE("OptRealFunction.cpp:EvaluateUnopened"), ZorErrInvalidCall, 0));
    CZorPtr<IZorArray> data;
    EXPECT_TRUE(FailedWith(f->CollectSectionData(nullptr, data), ZOR_SITE("OptRealFunction.cpp:CollectUnopened"),
                           ZorErrInvalidCall, 0));
    EXPECT_EQ(traces.Count(), 4u);
}

TEST_F(OptRealFunctionTest, ScalingAndConstraintsFollowTheBounds)
{
    MakeServers(1);
    model_->AddRealVariable(u"a", 0.0, 1.0);
    model_->AddRealVariable(u"b");
    model_->AddRealVariable(u"c", 3.0);
    model_->AddRealVariable(u"d", std::nullopt, 5.0);
    model_->AddRealVariable(u"e", 0.0, 2.0);
    CZorPtr<IZorArray> variables;
    model_->GetRealVariables(variables);
    const auto f = ZorNew<CQmrtOptRealFunction>(nullptr, nullptr, variables.Get(), cluster_.Get(), 0);

    CZorPtr<IZorBlockReal> center, scale;
    double f0 = 0, fs = 0;
    f->GetScale(center, scale, f0, fs);
    // A variable with both bounds is centred between them with a quarter of their width as scale
    // (a: 0.5 and 0.25, e: 1 and 0.5). One with a single bound is centred one unit inside it (c:
    // 4, d: 4), and an unbounded one at 0, both with scale 1.
    const double centers[] = {0.5, 0.0, 4.0, 4.0, 1.0};
    const double scales[] = {0.25, 1.0, 1.0, 1.0, 0.5};
    for (uint64_t i = 0; i < 5; ++i) {
        EXPECT_EQ(center->Get(i), centers[i]) << i;
        EXPECT_EQ(scale->Get(i), scales[i]) << i;
    }
    EXPECT_EQ(f0, 0.1);
    EXPECT_EQ(fs, 1.0);
    EXPECT_EQ(f->GetDerivativeOrder(), 2u);

    // a ≤ 1, a ≥ 0, c ≥ 3, d ≤ 5, e ≤ 2, e ≥ 0 at (0.4, 9, 2, 6, 1).
    auto x = CZorBlockReal::New(5);
    const double at[] = {0.4, 9, 2, 6, 1};
    for (uint64_t i = 0; i < 5; ++i)
        x->Set(i, at[i]);
    // There is one constraint per bound, in variable order with the upper bound before the lower.
    // Each is positive by as much as the point breaks the bound, so c = 2 gives 3 − 2 = 1 and d =
    // 6 gives 6 − 5 = 1.
    const double expected[] = {0.4 - 1, 0 - 0.4, 3 - 2, 6 - 5, 1 - 2, 0 - 1};
    ASSERT_EQ(f->ConstraintCount(), 6u);
    for (uint64_t j = 0; j < 6; ++j)
        EXPECT_DOUBLE_EQ(f->ConstraintValue(j, x.Get()), expected[j]) << j;
    {
        const ZorTraceCapture traces;  // a constraint beyond the count is traced
        EXPECT_EQ(f->ConstraintValue(6, x.Get()), 0.0);
        EXPECT_EQ(traces.Count(), 1u);
    }

    // Values and points convert by Id; a missing Id reads 0.
    CZorPtr<IZorObjectMap> values;
    f->PointToValues(values, x.Get());
    CZorPtr<IZorBlockReal> back;
    f->ValuesToPoint(back, values.Get());
    for (uint64_t i = 0; i < 5; ++i)
        EXPECT_EQ(back->Get(i), at[i]);
    const ZorTraceCapture traces;  // values of another count, and each missing Id, are traced
    // Only c is given, so it lands at index 2 and the four others read 0. This gives one count
    // trace and four Id traces.
    f->ValuesToPoint(back, Values({{u"c", 7.0}}).Get());
    EXPECT_EQ(back->Get(0), 0.0);
    EXPECT_EQ(back->Get(2), 7.0);
    EXPECT_EQ(traces.Count(), 1u + 4u);
}

TEST_F(OptRealFunctionTest, EvaluationMergesTheSectionsByWeight)
{
    MakeServers(2);
    servers_[0]->answer = [](uint64_t) { return Answer{nullptr, FitReply(1.0, 2.0, 0.5, 0.25)}; };
    servers_[1]->answer = [](uint64_t) { return Answer{nullptr, FitReply(3.0, 6.0, 1.5, 0.75)}; };
    const auto f = Objective();
    ASSERT_FALSE(Open(f.Get(), 0, 10));
    const auto callback = ZorNew<CRecordingCallback>();
    ASSERT_FALSE(f->Evaluate(Point(0.5, -1).Get(), 2, callback.Get()));
    // Sums are divided by the total weight 1 + 3: the value is (2 + 6) / 4 = 2, the gradient (0.5
    // + 1.5) / 4 = 0.5, and the xy second derivative (0.25 + 0.75) / 4 = 0.25.
    EXPECT_EQ(callback->value, 2.0);
    EXPECT_EQ(callback->gradient[0], 0.5);
    EXPECT_EQ(callback->gradient[1], 0.0);
    EXPECT_EQ((callback->hessian[{0, 1}]), 0.25);
    EXPECT_EQ(callback->hessian.size(), 3u) << "the upper triangle only";

    // Only the values and the order travel.
    const auto& [id, params] = servers_[1]->calls.back();
    EXPECT_EQ(id, QmrtCallEvaluate);
    EXPECT_EQ(ZorArrayGetAs<IZorInteger>(params.Get(), 0)->GetValue(), 1);
    // Parameter 2 carries the derivative order passed to Evaluate. Parameter 1 carries the values
    // map, which converts back to the point that was sent.
    EXPECT_EQ(ZorArrayGetAs<IZorInteger>(params.Get(), 2)->GetValue(), 2);
    CZorPtr<IZorBlockReal> sent;
    f->ValuesToPoint(sent, ZorArrayGetAs<IZorObjectMap>(params.Get(), 1).Get());
    EXPECT_EQ(sent->Get(0), 0.5);
    EXPECT_EQ(sent->Get(1), -1.0);
}

TEST_F(OptRealFunctionTest, NoWeightAnywhereIsAMissingValueNotAPerfectFit)
{
    MakeServers(2);
    for (const auto& server : servers_)
        server->answer = [](uint64_t) { return Answer{nullptr, FitReply(0.0, 0.0, 0.0, 0.0)}; };
    const auto f = Objective();
    ASSERT_FALSE(Open(f.Get(), 0, 10));
    const auto callback = ZorNew<CRecordingCallback>();
    // Both sections report weight 0, so there is no merged value. The shared unknown-value code is
    // returned and nothing is handed to the callback.
    const CZorPtr<IZorRc> rc = f->Evaluate(Point(0, 0).Get(), 1, callback.Get());
    EXPECT_EQ(rc.Get(), ZorAcUnknownValueRc().Get());
    EXPECT_FALSE(callback->value.has_value());
    EXPECT_TRUE(callback->gradient.empty());
    // The minimizer's run ends with it instead of settling on a false 0.
    ZorLabMinNdParams params;
    params.objective = CZorPtr<IZorLabMinNdFunction>::Query(f);
    params.startPoint = Point(0, 0);
    params.iterationLimit = 5;
    params.accuracy = 1e-8;
    CZorPtr<IZorLabMinNdMinimizator> minimizer;
    ZorLabCreateMinNdMinimizator(params, minimizer);
    EXPECT_EQ(minimizer->Run().Get(), ZorAcUnknownValueRc().Get());

    // A worker that takes no call: its failure, and the others still merge.
    servers_[0]->answer = [](uint64_t) { return Answer{nullptr, FitReply(2.0, 1.0, 0.0, 0.0)}; };
    const auto refused = ZorRcNew(0x5151, ZorErrInvalidCall);
    servers_[1]->refuse = refused;
    const ZorTraceCapture traces;  // the refused call is traced
    EXPECT_EQ(f->Evaluate(Point(0, 0).Get(), 0, callback.Get()).Get(), refused.Get());
    EXPECT_EQ(traces.Count(), 1u);
    // Only the first server's reply merges, giving 1 / 2 = 0.5, while the code returned is the
    // refusal.
    EXPECT_EQ(callback->value, 0.5);
}

TEST_F(OptRealFunctionTest, AFailingReplyFailsTheEvaluationButNotTheCollection)
{
    MakeServers(3);
    const auto failure = ZorRcNew(0x4242, ZorErrInvalidCall);
    // The first server answers an evaluation with a fit and other calls with nothing. The second
    // fails evaluations only. The third answers evaluations with a plain integer, which the
    // collection below reads back.
    servers_[0]->answer = [](uint64_t id) {
        return Answer{nullptr, id == QmrtCallEvaluate ? FitReply(1.0, 1.0, 0.0, 0.0) : nullptr};
    };
    servers_[1]->answer = [failure](uint64_t id) { return Answer{id == QmrtCallEvaluate ? failure : nullptr, nullptr}; };
    servers_[2]->answer = [](uint64_t id) {
        return Answer{nullptr, id == QmrtCallEvaluate ? Integer(7) : nullptr};
    };
    const auto f = Objective();
    ASSERT_FALSE(Open(f.Get(), 0, 10));
    const auto callback = ZorNew<CRecordingCallback>();
    EXPECT_EQ(f->Evaluate(Point(0, 0).Get(), 2, callback.Get()).Get(), failure.Get());
    EXPECT_FALSE(callback->value.has_value());

    CZorPtr<IZorArray> data;
    // Collection goes through the same evaluation call, as the third server's 7 shows. The failing
    // second section is left out, the other sections keep their order, and the failure is
    // returned.
    EXPECT_EQ(f->CollectSectionData(Values({}).Get(), data).Get(), failure.Get());
    ASSERT_TRUE(data);
    ASSERT_EQ(data->GetCount(), 2u) << "the first and the third section";
    EXPECT_TRUE(ZorArrayGetAs<IQmrtOptRsData>(data.Get(), 0));
    EXPECT_EQ(ZorArrayGetAs<IZorInteger>(data.Get(), 1)->GetValue(), 7);
    EXPECT_EQ(ZorArrayGetAs<IZorInteger>(servers_[2]->calls.back().second.Get(), 0)->GetValue(), 0);

    // An open that a worker refuses ends there.
    servers_[1]->refuse = failure;
    const ZorTraceCapture traces;  // the refused open is traced
    EXPECT_EQ(Open(f.Get(), 0, 10).Get(), failure.Get());
    EXPECT_EQ(traces.Count(), 1u);
}

// Real workers, each with a model of its own whose value is 2 x at every
// point, against a history whose realized rate is 0.1 everywhere: the
// weighted squares are smallest at x = 0.05.
TEST_F(OptRealFunctionTest, MinimizerFindsTheOptimumOfALinearModelOverTheWorkers)
{
    // Caps the cluster at three workers for this test.
    ASSERT_FALSE(QmrtSaveCoreSize(3));

    QmrtFakeModelEntry entry;
    std::vector<CZorPtr<CQmrtFakeModel>> models;
    // A rise of 0.1 per 365.25-day year, expressed per day.
    constexpr double kSlope = 0.1 * kDaySeconds / 31557600.0;
    // Four models: one for the creator and one for each of up to three workers.
    for (int i = 0; i < 4; ++i) {
        auto model = ZorNew<CQmrtFakeModel>();
        model->SetSymbols({u"A", u"B"});
        model->SetPriceSeries(u"A", DailySeries(120, kSlope));
        model->SetPriceSeries(u"B", DailySeries(120, kSlope));
        model->SetHistoricalPeriod(0, 100 * kDayMicroseconds);
        model->AddRealVariable(u"x", -1.0, 1.0);
        model->SetLinear(true);
        model->SetValueFollowsVariables(true);
        QmrtFakePoint point;
        point.volatility = 1.0;
        point.gradient[u"x"] = 2.0;
        point.second[{u"x", u"x"}] = 0.0;
        model->SetDefaultPoint(point);
        models.push_back(model);
    }
    entry.HandOutInTurn(models);

    CZorPtr<IZorArray> cluster;
    ASSERT_FALSE(XQmrtCluster::CreateCluster(environment_.Get(), cluster));
    // "CoreSize" only lowers the count: one worker per usable processor, three at most.
    ASSERT_EQ(cluster->GetCount(), std::min<uint64_t>(3, zor::platform::ProcessorCount()));
    const auto breakFlag = ZorNew<CQmxxBreakFlag>(environment_.Get(), nullptr);
    const auto config = ZorNew<CQmrtProjectConfig>(1, nullptr, 7);
    const auto sources = ZorNew<CZorAcStdSourceFactory>(u"M");
    {
        XQmrtOptRealFunction holder;
        ASSERT_FALSE(XQmrtOptRealFunction::Create(holder, breakFlag.Get(), environment_.Get(), config.Get(), nullptr,
                                                  sources.Get(), cluster.Get(), 0));
        EXPECT_EQ(entry.CompileCount(), 1 + static_cast<int>(cluster->GetCount()))
            << "the creator's compile and one per worker";
        ZorLabMinNdParams params;
        params.objective = CZorPtr<IZorLabMinNdFunction>::Query(holder.objective);
        auto start = CZorBlockReal::New(1);
        // The start point is 0.7, inside the bound [-1, 1].
        start->Set(0, 0.7);
        params.startPoint = start;
        params.iterationLimit = 50;
        params.accuracy = 1e-10;
        params.secondOrder = true;
        CZorPtr<IZorLabMinNdMinimizator> minimizer;
        ZorLabCreateMinNdMinimizator(params, minimizer);
        ASSERT_FALSE(minimizer->Run());
        ZorLabMinNdState state;
        minimizer->GetState(state);
        // The model value 2x equals the realized rate 0.1 at x = 0.05, where the weighted squares
        // fall to 0.
        EXPECT_NEAR(state.point->Get(0), 0.05, 1e-6);
        EXPECT_NEAR(state.value, 0.0, 1e-9);
    }
    // Each worker is released explicitly once the objective's block has ended.
    for (uint64_t i = 0; i < cluster->GetCount(); ++i)
        ZorArrayGetAs<IQmrtClusterItem>(cluster.Get(), i)->ReleaseWorker();
}

} // namespace
