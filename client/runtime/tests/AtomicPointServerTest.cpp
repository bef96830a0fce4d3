/*
 * Drives the atomic point server end to end through a single-call RPC server, on the fixture's
 * two-worker cluster and scripted fake model. Each server test scripts the model, builds the six
 * call parameters with Params, which acquires every idle worker, runs the call through Run, and
 * then checks the answer or error and that AllIdle holds again. Every path, success or refusal,
 * must therefore hand its workers back. Two tests call QmrtPointDueTime and the schema
 * accumulator's Offer and Statistics directly, with no server.
 */
#include "client/runtime/Execution/Atomic/Optimization/AtomicOptimizationCycle/AtomicPointServer.h"

#include "client/runtime/Execution/Atomic/Optimization/AtomicOptimizationCycle/AtomicPointExecution/AtomicPointExec.h"
#include "client/runtime/Execution/Atomic/Optimization/AtomicOptimizationCycle/AtomicPointExecution/CycleAccumulator/SchemaAccumulator.h"
#include "client/runtime/Execution/ParallelServer/Cluster.h"
#include "client/runtime/Execution/ParallelServer/ClusterItem.h"
#include "client/runtime/tests/AtomicPointSupport.h"
#include "core/common/Interaction/InterThread/ItExec.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "network/StockPrices/PriceDownload.h"
#include "testing/RcCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace qmrt_point_test;

// The environment's zone in January (EST).
constexpr int64_t kEst = -5 * 3600 * 1000000LL;

// Adds only Run to the shared point fixture; every server test goes through it.
class AtomicPointServerTest : public QmrtPointTest {
protected:
    // Runs one call on a single-call server and waits for its answer.
    CZorPtr<IZorRc> Run(uint64_t id, IZorBase* params, CZorPtr<IZorBase>& result)
    {
        // A fresh server for each call, built over the fixture's fixed two-processor environment.
        const auto server = ZorNew<CQmrtAtomicPointServer>(environment_.Get());
        CZorPtr<IZorRpcServerCall> call;
        // If the server cannot be started, its code is returned at once and nothing is waited for;
        // a call exists only after a successful start.
        if (CZorPtr<IZorRc> rc = ZorRpcStartSingleExecServer(0x4000, id, params, server->AsBase(), call))
            return rc;
        // Blocks until the call's waitable is signalled, then returns the call's own code and
        // result.
        return WaitForAnswer(call.Get(), result);
    }
};

TEST_F(AtomicPointServerTest, LinearModelRunsFromTheCentreAndGivesItsWorkersBack)
{
    // Pins the clock to the test's start so the point's due time is fixed and can be compared
    // exactly below.
    ZorScopedClock clock(StartOfTest());
    Script(ModelScript{});
    CZorPtr<IZorBase> result;
    const CZorPtr<IZorRc> rc = Run(QmrtCallAtomicPoint, Params(1).Get(), result);
    ASSERT_FALSE(rc) << ZorRcTextUtf8(rc);
    EXPECT_TRUE(AllIdle());
    const auto point = CZorPtr<IQmrtAtomicPoint>::Query(result);
    ASSERT_TRUE(point);
    EXPECT_EQ(point->GetEvaluationCount(), 1u);
    // 2 is the solution index Params passes as the third parameter; the point carries it back.
    EXPECT_EQ(point->GetSolutionIndex(), 2u);
    CZorPtr<IZorObjectMap> values;
    point->GetRealValues(values);
    ASSERT_TRUE(values);
    EXPECT_NEAR(RealValue(values.Get(), u"x"), kOptimumX, 1e-6);
    // Only a lower bound: the deviation is never below the 1e-7 floor checked in the deviation
    // test.
    EXPECT_GE(point->GetDeviation(), 1e-7);
    CZorPtr<IZorBlockInteger> key;
    point->GetModelKey(key);
    ASSERT_TRUE(key);
    // 41 is the single entry ModelKey puts in the input's model key, so the key reaches the point
    // unchanged.
    EXPECT_EQ(key->Get(0), 41);

    // Five days on, at 03:15 in the environment's zone (EST, UTC-5).
    EXPECT_EQ(static_cast<CQmrtAtomicPoint*>(point.Get())->GetDueTime(), QmrtTestTime(2026, 1, 15, 3, 15, kEst));
}

TEST_F(AtomicPointServerTest, DueTimeFollowsTheReoptimizationPeriod)
{
    // Period in seconds, then the expected local hour, minute and day of month of the due time.
    struct Case {
        double period;
        int hour, minute, day;
    };
    // Start: 2026-01-10 12:00 UTC = 07:00 EST.
    const Case cases[] = {
        {3600.0, 8, 0, 10},       // one hour on, not aligned
        {86400.0 * 5, 3, 15, 15}, // the default
        {86400.0, 3, 15, 11},
    };
    // A one-hour period lands exactly one hour on, at 08:00 local. Whole-day periods land at 03:15
    // local on the day the period ends, so 5 days from day 10 gives day 15 and 1 day gives day 11.
    for (const Case& c : cases) {
        const int64_t expected = QmrtTestTime(2026, 1, static_cast<uint64_t>(c.day), static_cast<uint64_t>(c.hour),
                                              static_cast<uint64_t>(c.minute), kEst);
        EXPECT_EQ(QmrtPointDueTime(environment_.Get(), StartOfTest(), c.period), expected) << c.period;
    }
}

TEST_F(AtomicPointServerTest, AMinimizerThatNeedsMoreStepsThanAllowedFailsWithTheModelsName)
{
    // One step allowed; settling takes a second one.
    ModelScript script;
    // localIterations caps the minimizer's steps; the model needs two to settle, so the run must
    // fail rather than return an unsettled point.
    script.configuration.localIterations = 1;
    Script(script);
    CZorPtr<IZorBase> result;
    const CZorPtr<IZorRc> rc = Run(QmrtCallAtomicPoint, Params(1).Get(), result);
    // Workers come back and no result is set even though the optimization failed.
    EXPECT_TRUE(AllIdle());
    EXPECT_FALSE(result);
    ASSERT_TRUE(rc);
    EXPECT_EQ(rc->GetErrorId(), QmrtOptimizationFailedError);
    const auto info = CZorPtr<IZorRcEx>::Query(rc);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->GetSiteId(), QmrtOptimizationFailedSite);
    CZorPtr<IZorString> note;
    info->GetNote(note);
    ASSERT_TRUE(note);
    // "Pm" is the name AtomicInput gives the source factory, so the error names the model that
    // failed.
    EXPECT_EQ(std::u16string(note->GetText()), u"Pm");
}

TEST_F(AtomicPointServerTest, BadCallsAreRefusedAndTheirWorkersGoBack)
{
    Script(ModelScript{});
    CZorPtr<IZorBase> result;
    ZorTraceCapture traces;  // the unknown call and the missing parameter are traced
    // Run gets no parameters here, so no worker is acquired; the refusal's third value is the
    // unknown call id.
    EXPECT_TRUE(FailedWith(Run(0x1234, nullptr, result), 0x389fe98b429b5ced, ZorErrInvalidArgument, 0x1234));
    EXPECT_EQ(traces.Count(), 1u);
    traces.Clear();

    // Params acquires both workers once; full is reused for every case below.
    const auto full = Params(1);
    // Index 2 (solution index) and index 5 (evaluation count) are required. Index 3 is already
    // null in Params because no generic assignment is given, so nulling it would not be refused.
    for (uint64_t missing : {2u, 5u}) {
        // The previous Run released the workers, so they are taken again and the refusal must
        // release them itself. On the first pass TryAcquire fails because Params still holds them,
        // which is why its result is ignored.
        const auto workers = ZorArrayGetAs<IZorArray>(full.Get(), 4);
        for (uint64_t i = 0; i < workers->GetCount(); ++i)
            (void)ZorArrayGetAs<IQmrtClusterItem>(workers.Get(), i)->TryAcquire();
        // Shows the workers are busy before the call, so AllIdle afterwards proves the server
        // handed them back.
        ASSERT_FALSE(AllIdle());
        std::vector<CZorPtr<IZorBase>> elements;
        for (uint64_t i = 0; i < full->GetCount(); ++i) {
            CZorPtr<IZorBase> e;
            full->Get(e, i);
            // Copies every parameter except the one under test, which becomes null.
            elements.push_back(i == missing ? nullptr : e);
        }
        const CZorPtr<IZorRc> rc = Run(QmrtCallAtomicPoint, QmrtTestArray(elements).Get(), result);
        ASSERT_TRUE(rc) << missing;
        EXPECT_EQ(rc->GetErrorId(), ZorErrInvalidArgument);
        // The worker array at index 4 is still intact, so the server releases it even while
        // refusing the call.
        EXPECT_TRUE(AllIdle()) << missing;
        EXPECT_EQ(traces.Count(), 1u) << missing;
        traces.Clear();
    }
}

// What the model library answers reaches the status as it is: its note (the
// ticker here) is what the user is shown.
TEST_F(AtomicPointServerTest, AModelThatDoesNotResolveHandsBackItsOwnCode)
{
    constexpr uint64_t kTickerSite = 0x5eed0f7e57c0de01;
    // The model factory fails the compile with its own site, error and note instead of configuring
    // a model.
    entry_.HandOutNew([](IZorAcSourceFactory*, CQmrtFakeModel&) -> CZorPtr<IZorRc> {
        return ZorRcNew(kTickerSite, QmyhErrUnknownSymbol, 0, u"NOSUCH");
    });
    CZorPtr<IZorBase> result;
    const CZorPtr<IZorRc> rc = Run(QmrtCallAtomicPoint, Params(1).Get(), result);
    EXPECT_FALSE(result);
    EXPECT_TRUE(AllIdle());
    // The code reaches the caller with the library's site and error id unchanged, not turned into
    // an optimization failure.
    EXPECT_TRUE(FailedWith(rc, kTickerSite, QmyhErrUnknownSymbol, 0));
    EXPECT_EQ(NoteOf(rc), u"NOSUCH");
}

TEST_F(AtomicPointServerTest, BestValuesKeepTheFirstOfEqualIterations)
{
    XQmrtAtomicSchemaAccumulator record;
    XQmrtAtomicSchemaAccumulator::Init(record, nullptr);
    const auto first = Values({{u"x", 1.0}});
    const auto equal = Values({{u"x", 2.0}});
    const auto lower = Values({{u"x", 3.0}});
    XQmrtAtomicSchemaAccumulator::Offer(record, 0.5, first.Get());
    // An equal value does not replace the best values; only a strictly lower one does. Identity is
    // compared, so the first object offered is the one kept.
    XQmrtAtomicSchemaAccumulator::Offer(record, 0.5, equal.Get());
    EXPECT_EQ(record.bestValues.Get(), first.Get());
    XQmrtAtomicSchemaAccumulator::Offer(record, 0.4, lower.Get());
    EXPECT_EQ(record.bestValues.Get(), lower.Get());
    // A higher value changes neither the kept values nor the best value of 0.4.
    XQmrtAtomicSchemaAccumulator::Offer(record, 0.6, first.Get());
    EXPECT_EQ(record.bestValue, 0.4);
}

TEST_F(AtomicPointServerTest, DeviationIsTheForecastSpreadAboveAFloor)
{
    struct Case {
        double fit, forecast, deviation;
    };
    // Fit, forecast and expected deviation. The expected values agree with the square root of
    // forecast minus fit squared, floored at 1e-7. For example, 0.25 − 0.09 = 0.16 gives 0.4. Both
    // 0.05 − 0.09, which is negative, and 0 give the floor. 1e-16 gives 1e-8, still under the
    // floor.
    const Case cases[] = {{0.3, 0.05, 1e-7}, {0.3, 0.25, 0.4}, {0.0, 0.0, 1e-7}, {0.1, 0.01 + 1e-16, 1e-7}};
    for (const Case& c : cases) {
        QmrtDaysPerformance p;
        p.fitRatio = c.fit;
        p.forecastRatio = c.forecast;
        p.growth = 1.5;
        const QmrtPointStatistics s = XQmrtAtomicSchemaAccumulator::Statistics(p);
        EXPECT_NEAR(s.deviation, c.deviation, 1e-12) << c.fit << " " << c.forecast;
        // The mean is the fit ratio, and growth is copied from the performance unchanged.
        EXPECT_EQ(s.mean, c.fit);
        EXPECT_EQ(s.growth, 1.5);
    }
}

} // namespace
