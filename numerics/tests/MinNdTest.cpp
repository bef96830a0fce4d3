/*
 * Runs the whole minimizer on the recording quadratic and checks the point it ends at, the
 * iterations and evaluations it spends, and its end reason. Params fills the settings each test
 * varies; Run creates a minimizer, optionally stops it first, runs it and then reads its state.
 * Cases cover an empty problem, a Newton step that lands exactly, scaled problems, an iteration
 * limit, an error from the objective, stops before and during a run, and a constraint that every
 * evaluated point must keep.
 */
#include "numerics/Minimization/MinNd/MinNdMinimizator.h"

#include "core/common/Object/Tracer.h"
#include "numerics/tests/MinimizationSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using V = std::vector<double>;

class MinNdTest : public ZorLeakCheckTest {
protected:
    static ZorLabMinNdParams Params(CZorTestQuadratic* objective, const V& start, bool secondOrder = true,
                                    uint64_t limit = 0)
    {
        ZorLabMinNdParams params;
        params.objective.Assign(objective);
        params.startPoint = ZorTestRealBlock(start);
        params.iterationLimit = limit;
        params.accuracy = 1e-6;
        params.secondOrder = secondOrder;
        return params;
    }

    struct Outcome {
        CZorPtr<IZorRc> rc;
        ZorLabMinNdState state;
        V point;
    };
    static Outcome Run(const ZorLabMinNdParams& params, bool stopFirst = false)
    {
        CZorPtr<IZorLabMinNdMinimizator> minimizer;
        ZorLabCreateMinNdMinimizator(params, minimizer);
        // Stopping before Run must leave the objective unevaluated and reach the objective's Stop
        // once, as StopBeforeRunMakesNoStep checks.
        if (stopFirst)
            minimizer->Stop();
        Outcome outcome;
        outcome.rc = minimizer->Run();
        // The state is read after Run returns, so it holds the final point, the counts and the end
        // reason.
        minimizer->GetState(outcome.state);
        outcome.point = ZorTestRealValues(outcome.state.point.Get());
        return outcome;
    }
};

TEST_F(MinNdTest, NoVariablesIsAFinishedRunWithoutEvaluation)
{
    const auto f = ZorNew<CZorTestQuadratic>(V{}, V{});
    const Outcome o = Run(Params(f.Get(), {}));
    EXPECT_FALSE(o.rc);
    EXPECT_TRUE(o.state.finished);
    EXPECT_EQ(o.state.iterations, 0u);
    EXPECT_EQ(o.state.end, ZorLabMinNdEnd::NoVariables);
    EXPECT_TRUE(f->evaluations.empty());
}

TEST_F(MinNdTest, SecondOrderReachesTheMinimumOfAQuadraticInOneStep)
{
    // f = (x0 - 1)^2 + 4 (x1 + 2)^2 from (0, 0) has gradient (-2, 16) and Hessian diag(2, 8); the
    // Newton step -H^-1 g = (1, -2) lands on the minimum, so one iteration suffices.
    const auto f = ZorNew<CZorTestQuadratic>(V{1, 4}, V{1, -2});
    ZorTraceCapture capture;
    const Outcome o = Run(Params(f.Get(), {0, 0}));
    EXPECT_FALSE(o.rc);
    EXPECT_EQ(o.point, (V{1, -2}));
    EXPECT_EQ(o.state.value, 0.0);
    EXPECT_EQ(o.state.iterations, 1u);
    EXPECT_TRUE(o.state.finished);
    EXPECT_EQ(o.state.end, ZorLabMinNdEnd::Stationary);
    // The minimizer's own evaluation count must match the objective's record, and no trace may be
    // written.
    EXPECT_EQ(o.state.evaluations, f->evaluations.size());
    EXPECT_EQ(capture.Count(), 0u);

    // First the derivatives at the start, then the line search's first
    // proposal, x = 1: the Newton point itself.
    ASSERT_GE(f->evaluations.size(), 3u);
    EXPECT_EQ(f->evaluations[0].order, 2u);
    EXPECT_EQ(f->evaluations[0].point, (V{0, 0}));
    EXPECT_EQ(f->evaluations[1].order, 0u);
    EXPECT_EQ(f->evaluations[1].point, (V{1, -2}));
    // The run ends with derivatives at the point found.
    EXPECT_EQ(f->evaluations.back().order, 2u);
    EXPECT_EQ(f->evaluations.back().point, (V{1, -2}));
}

TEST_F(MinNdTest, ScaledCoordinatesAndValuesReachTheSamePoint)
{
    struct Case {
        std::string what;
        V scale;
        double f0, fs;
        bool secondOrder;
    };
    for (const Case& c : {Case{"second order, scaled", {10, 0.1}, 5, 2, true},
                          Case{"first order", {1, 1}, 0, 1, false},
                          Case{"first order, scaled", {2, 0.5}, -3, 0.25, false}}) {
        const auto f = ZorNew<CZorTestQuadratic>(V{1, 4}, V{1, -2});
        f->scale = c.scale;
        f->f0 = c.f0;
        f->fs = c.fs;
        // Each case must finish within 200 iterations, first-order runs included, whatever the
        // coordinate and value scaling.
        const Outcome o = Run(Params(f.Get(), {0, 0}, c.secondOrder, 200));
        EXPECT_FALSE(o.rc) << c.what;
        EXPECT_TRUE(o.state.finished) << c.what;
        ASSERT_EQ(o.point.size(), 2u) << c.what;
        EXPECT_NEAR(o.point[0], 1, 1e-3) << c.what;
        EXPECT_NEAR(o.point[1], -2, 1e-3) << c.what;
        EXPECT_NEAR(o.state.value, 0, 1e-6) << c.what;
    }
}

TEST_F(MinNdTest, AStartAtTheMinimumFindsNoLowerValue)
{
    const auto f = ZorNew<CZorTestQuadratic>(V{1, 4}, V{1, -2});
    // The gradient is zero here, yet the expected end is NoImprovement with no iteration, not
    // Stationary.
    const Outcome o = Run(Params(f.Get(), {1, -2}));
    EXPECT_FALSE(o.rc);
    EXPECT_TRUE(o.state.finished);
    EXPECT_EQ(o.state.iterations, 0u);
    EXPECT_EQ(o.state.end, ZorLabMinNdEnd::NoImprovement);
    EXPECT_EQ(o.point, (V{1, -2}));
}

TEST_F(MinNdTest, AnIterationLimitOfOneEndsUnfinishedAfterAMove)
{
    const auto f = ZorNew<CZorTestQuadratic>(V{1, 4}, V{1, -2});
    // The one step already lands on (1, -2), yet the run reports IterationLimit and unfinished,
    // where the run with limit 0 ends Stationary after the same single iteration.
    const Outcome o = Run(Params(f.Get(), {0, 0}, true, 1));
    EXPECT_FALSE(o.rc);
    EXPECT_FALSE(o.state.finished);
    EXPECT_EQ(o.state.iterations, 1u);
    EXPECT_EQ(o.state.end, ZorLabMinNdEnd::IterationLimit);
    EXPECT_EQ(o.point, (V{1, -2}));
}

TEST_F(MinNdTest, AnErrorFromTheObjectiveEndsTheRunWithTheLastCompletedPoint)
{
    struct Case {
        std::string what;
        size_t failAt;
        V point;
    };
    // Evaluation 1 is the derivatives at the start, 2 the first line-search
    // proposal; evaluation 3 of the second-order run is still inside that
    // line search, so the point stays the start.
    for (const Case& c : {Case{"first evaluation", 1, {0, 0}}, Case{"inside the line search", 3, {0, 0}}}) {
        const auto f = ZorNew<CZorTestQuadratic>(V{1, 4}, V{1, -2});
        f->failAt = c.failAt;
        const Outcome o = Run(Params(f.Get(), {0, 0}));
        // The failure must come back as the objective's own return code, recognised by its site
        // id, not replaced by one of the minimizer's.
        const auto ex = CZorPtr<IZorRcEx>::Query(o.rc);
        ASSERT_TRUE(ex) << c.what << ": the objective's own code comes back";
        EXPECT_EQ(ex->GetSiteId(), CZorTestQuadratic::kFailSite) << c.what;
        EXPECT_EQ(o.point, c.point) << c.what;
        EXPECT_FALSE(o.state.finished) << c.what;
        EXPECT_EQ(o.state.end, ZorLabMinNdEnd::Error) << c.what;
    }
}

TEST_F(MinNdTest, StopBeforeRunMakesNoStep)
{
    const auto f = ZorNew<CZorTestQuadratic>(V{1, 4}, V{1, -2});
    const Outcome o = Run(Params(f.Get(), {0, 0}), true);
    EXPECT_FALSE(o.rc);
    EXPECT_FALSE(o.state.finished);
    EXPECT_EQ(o.state.iterations, 0u);
    EXPECT_EQ(o.state.end, ZorLabMinNdEnd::Stopped);
    EXPECT_TRUE(f->evaluations.empty());
    EXPECT_EQ(f->stops, 1);
}

TEST_F(MinNdTest, StopFromAnotherThreadEndsARunningSearch)
{
    // First order on an ill-conditioned quadratic would take many steps;
    // the objective holds every evaluation until it is asked to stop.
    const auto f = ZorNew<CZorTestQuadratic>(V{1, 100}, V{1, -2});
    // Each Evaluate then sets started and waits for stopped, which only the objective's Stop sets.
    f->blockUntilStopped = true;
    CZorPtr<IZorLabMinNdMinimizator> minimizer;
    ZorLabCreateMinNdMinimizator(Params(f.Get(), {0, 0}, false), minimizer);

    CZorPtr<IZorRc> rc;
    {
        ZorTestThread run([&] { rc = minimizer->Run(); });
        // Waiting for started first makes the Stop land during an evaluation, not before Run
        // begins.
        ASSERT_TRUE(f->started.Wait());
        minimizer->Stop();
        // The thread must have ended before rc is read; ZorTestThread's destructor would join too,
        // but Join here reports a time-out as a failure.
        ASSERT_TRUE(run.Join());
    }
    EXPECT_FALSE(rc);
    ZorLabMinNdState state;
    minimizer->GetState(state);
    EXPECT_FALSE(state.finished);
    EXPECT_EQ(state.end, ZorLabMinNdEnd::Stopped);
    EXPECT_LE(state.iterations, 1u) << "at most the step under way completes";
    EXPECT_EQ(f->stops, 1);
}

TEST_F(MinNdTest, AConstraintHoldsTheSearchOnItsBoundary)
{
    // The free minimum (1, -2) lies beyond x1 <= 0.5.
    const auto f = ZorNew<CZorTestQuadratic>(V{1, 1}, V{1, -2});
    f->constraints = {[](const V& x) { return x[0] - 0.5; }};
    // The limit of 50 bounds the constrained run; the expected point (0.5, -2) is the minimum on
    // the boundary.
    const Outcome o = Run(Params(f.Get(), {0, 0}, true, 50));
    EXPECT_FALSE(o.rc);
    ASSERT_EQ(o.point.size(), 2u);
    EXPECT_LE(o.point[0], 0.5);
    EXPECT_NEAR(o.point[0], 0.5, 1e-3);
    EXPECT_NEAR(o.point[1], -2, 1e-3);
    // Each recorded point, line-search proposals included, must satisfy x0 <= 0.5 within 1e-12.
    for (const auto& e : f->evaluations)
        EXPECT_LE(e.point[0] - 0.5, 1e-12) << "no infeasible point is evaluated";
}

} // namespace
