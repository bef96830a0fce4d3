/*
 * Drives the one-dimensional minimizer made by ZorLabCreateMin1dMinimizator against CTestFunction,
 * a scripted function that records every x it is asked for. CTestFunction can also fail at a
 * chosen evaluation or block until Stop. The fixture builds the parameters, runs the minimizer and
 * reads back ZorLabMin1dState. The tests pin the exact sequence of proposals: the start, the first
 * step, growth by a factor of 2.7, contraction by 50 and interpolation. They also cover the
 * iteration limit, a constraint cutting the first move, a repeated proposal, a failing evaluation,
 * and stopping before or during a run.
 */
#include "numerics/Minimization/Min1d/Min1dMinimizator.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "numerics/tests/MinimizationSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using Curve = std::function<double(double)>;

// A function of x with its constraints, recording every evaluated x.
class CTestFunction final : public CZorBaseImpl<CZorObject, IZorLabMin1dFunction> {
public:
    // A class of its own, so that its last release does not trace.
    uint64_t GetClassId() override { return 0x19b4182061aee23f; }
    // The site of the failure Evaluate returns; tests compare it with the site of the code that
    // Run hands back.
    static constexpr uint64_t kFailSite = ZOR_SITE("Min1dTest.cpp:Fail");

    CTestFunction(Curve f, std::vector<Curve> constraints = {}) : f_(std::move(f)), constraints_(std::move(constraints))
    {
    }

    void GetStart(double& x0, double& step0, double& f0, double& fs) override
    {
        x0 = 0.0;
        step0 = 1.0;
        f0 = 0.0;
        fs = 1.0;
    }
    // With blockUntilStopped set, the call signals started and then waits for Stop, so a test can
    // call Stop while an evaluation is under way.
    CZorPtr<IZorRc> Evaluate(double x, double& value) override
    {
        if (blockUntilStopped) {
            started.Set();
            EXPECT_TRUE(stopped.Wait());
        }
        // x is recorded before the failure check, so a failing x also counts in evaluated. failAt
        // 0 never matches, since the size is at least 1 here. On failure, value is left untouched.
        evaluated.push_back(x);
        if (evaluated.size() == failAt)
            return ZorRcNew(kFailSite, ZorErrInvalidCall);
        value = f_(x);
        return nullptr;
    }
    double ConstraintValue(uint64_t i, double x) override { return constraints_.at(i)(x); }
    uint64_t ConstraintCount(double) override { return constraints_.size(); }
    // Counts the call and releases an Evaluate waiting under blockUntilStopped.
    void Stop() override
    {
        ++stops;
        stopped.Set();
    }

    std::vector<double> evaluated;
    // The evaluation, counted from 1, that fails.
    size_t failAt = 0;
    bool blockUntilStopped = false;
    // Atomic because Stop can come from a thread other than the one running the search.
    std::atomic<int> stops{0};
    ZorTestEvent started;
    ZorTestEvent stopped;

private:
    // The private destructor keeps instances off the stack; they are made with ZorNew and end with
    // their last release.
    ~CTestFunction() override = default;

    Curve f_;
    std::vector<Curve> constraints_;
};

class Min1dTest : public ZorLeakCheckTest {
protected:
    // Fills in the fields every test needs. eps is fixed at 1e-6, and the tests that run to
    // convergence pass limit 0.
    ZorLabMin1dParams Params(CTestFunction* function, double startX, double step, uint64_t limit = 0)
    {
        ZorLabMin1dParams params;
        params.function.Assign(function);
        params.startX = startX;
        params.initialStep = step;
        params.eps = 1e-6;
        params.iterationLimit = limit;
        return params;
    }

    // Runs the minimizer to completion, expects Run to return no error code, and returns the final
    // state.
    ZorLabMin1dState RunToEnd(const ZorLabMin1dParams& params)
    {
        CZorPtr<IZorLabMin1dMinimizator> minimizer;
        ZorLabCreateMin1dMinimizator(params, minimizer);
        const CZorPtr<IZorRc> rc = minimizer->Run();
        EXPECT_FALSE(rc);
        ZorLabMin1dState state;
        minimizer->GetState(state);
        return state;
    }
};

// Minimum 0 at x = 3. The value 9 at x = 0 is the startValue that several tests supply.
double Square3(double x)
{
    return (x - 3) * (x - 3);
}

TEST_F(Min1dTest, ExpandsByTwoPointSevenThenInterpolatesToTheMinimum)
{
    const auto f = ZorNew<CTestFunction>(Square3);
    ZorTraceCapture capture;
    const ZorLabMin1dState state = RunToEnd(Params(f.Get(), 0.0, 1.0));

    ASSERT_GE(f->evaluated.size(), 5u);
    EXPECT_EQ(f->evaluated[0], 0.0) << "the start value is not known";
    // The steps grow by 2.7: 0 + 1 = 1, 1 + 2.7 = 3.7, 3.7 + 7.29 = 10.99. The values 9, 4, 0.49
    // and 63.84 fall and then rise, which brackets the minimum.
    EXPECT_DOUBLE_EQ(f->evaluated[1], 1.0);
    EXPECT_DOUBLE_EQ(f->evaluated[2], 3.7);
    EXPECT_DOUBLE_EQ(f->evaluated[3], 10.99);
    EXPECT_NEAR(f->evaluated[4], 3.0, 1e-9) << "the cubic through four points of a parabola";
    EXPECT_NEAR(state.bestX, 3.0, 1e-6);
    EXPECT_NEAR(state.bestValue, 0.0, 1e-12);
    EXPECT_TRUE(state.improved);
    EXPECT_TRUE(state.converged);
    EXPECT_FALSE(state.constrained);
    // The state's evaluation count matches the number of Evaluate calls, the start included.
    EXPECT_EQ(state.evaluations, f->evaluated.size());
    EXPECT_LT(state.evaluations, 30u);
    EXPECT_EQ(capture.Count(), 0u);
}

TEST_F(Min1dTest, IterationLimitCountsProposalsAfterTheFirst)
{
    struct Case {
        uint64_t limit;
        std::vector<double> proposals;
        double bestX;
    };
    // With the start value known, limit 1 allows 3.7 after the first proposal 1.0, and limit 2
    // allows 10.99 as well. 3.7 stays best either way, since f(10.99) = 63.84 exceeds f(3.7) =
    // 0.49.
    for (const Case& c : {Case{1, {1.0, 3.7}, 3.7}, Case{2, {1.0, 3.7, 10.99}, 3.7}}) {
        const auto f = ZorNew<CTestFunction>(Square3);
        ZorLabMin1dParams params = Params(f.Get(), 0.0, 1.0, c.limit);
        // startValue 9 equals Square3(0), so the start itself is never evaluated.
        params.valueKnown = true;
        params.startValue = 9.0;
        const ZorLabMin1dState state = RunToEnd(params);
        ASSERT_EQ(f->evaluated.size(), c.proposals.size()) << c.limit;
        for (size_t i = 0; i < c.proposals.size(); ++i)
            EXPECT_DOUBLE_EQ(f->evaluated[i], c.proposals[i]) << c.limit;
        EXPECT_DOUBLE_EQ(state.bestX, c.bestX);
        EXPECT_EQ(state.end, ZorLabMin1dEnd::IterationLimit);
        EXPECT_FALSE(state.converged);
        EXPECT_TRUE(state.improved);
    }
}

TEST_F(Min1dTest, ABoundAtTheStartContractsByFiftyAndConvergesThere)
{
    // x^2 + x falls toward x < 0, where -x <= 0 forbids going.
    const auto f = ZorNew<CTestFunction>([](double x) { return x * x + x; },
                                         std::vector<Curve>{[](double x) { return -x; }});
    ZorLabMin1dParams params = Params(f.Get(), 0.0, 1.0);
    params.valueKnown = true;
    const ZorLabMin1dState state = RunToEnd(params);

    // f(1) = 2 is worse than f(0) = 0, so each proposal is the previous one divided by 50. The
    // last, 1.6e-7, is the first below eps 1e-6.
    const std::vector<double> expected{1.0, 0.02, 0.0004, 8e-6, 1.6e-7};
    ASSERT_EQ(f->evaluated.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(f->evaluated[i], expected[i], expected[i] * 1e-12) << i;
    EXPECT_EQ(state.bestX, 0.0);
    EXPECT_EQ(state.bestValue, 0.0);
    EXPECT_TRUE(state.converged);
    // No proposal beat the start, so improved stays false even though the run converged.
    EXPECT_FALSE(state.improved);
    EXPECT_EQ(state.end, ZorLabMin1dEnd::Converged);
}

TEST_F(Min1dTest, AProposalEqualToTheCurrentPointEndsAsConverged)
{
    // A step of 0 proposes the start itself.
    const auto f = ZorNew<CTestFunction>(Square3);
    // Step 0 makes the first proposal equal to the start x = 1.
    ZorLabMin1dParams params = Params(f.Get(), 1.0, 0.0);
    params.valueKnown = true;
    params.startValue = 4.0;
    const ZorLabMin1dState state = RunToEnd(params);
    EXPECT_TRUE(f->evaluated.empty());
    EXPECT_TRUE(state.converged);
    EXPECT_FALSE(state.improved);
    EXPECT_EQ(state.end, ZorLabMin1dEnd::ProposalRepeated);
    EXPECT_EQ(state.bestX, 1.0);
    EXPECT_EQ(state.bestValue, 4.0);
}

TEST_F(Min1dTest, AConstraintHitByTheFirstMoveMarksTheBestPointConstrained)
{
    // Falling all the way to x = 2, where x - 2 <= 0 stops the first step at once.
    const auto f = ZorNew<CTestFunction>([](double x) { return -x; },
                                         std::vector<Curve>{[](double x) { return x - 2; }});
    // Step 5 would propose x = 5, where x - 2 is positive, so the constraint search cuts the move
    // to within 1e-6 of 2.
    ZorLabMin1dParams params = Params(f.Get(), 0.0, 5.0);
    params.stopAfterFirstImprovement = true;
    params.valueKnown = true;
    const ZorLabMin1dState state = RunToEnd(params);
    ASSERT_EQ(f->evaluated.size(), 1u);
    EXPECT_NEAR(f->evaluated[0], 2.0, 1e-6);
    EXPECT_TRUE(state.constrained);
    EXPECT_TRUE(state.improved);
    EXPECT_EQ(state.end, ZorLabMin1dEnd::FirstImprovement);
    // The constrained first move is not counted as an iteration.
    EXPECT_EQ(state.iterations, 0u);
}

TEST_F(Min1dTest, AFailedEvaluationEndsTheRunAndKeepsTheBestPointBeforeIt)
{
    struct Case {
        std::string what;
        size_t failAt;
        bool valueKnown;
        double bestX;
    };
    // Failing call 1 with the start value unknown hits the start itself, so the best point stays
    // at 0. Failing call 3 with the value known hits 10.99 after 1 and 3.7, which leaves 3.7 best.
    for (const Case& c : {Case{"start value", 1, false, 0.0}, Case{"third proposal", 3, true, 3.7}}) {
        const auto f = ZorNew<CTestFunction>(Square3);
        f->failAt = c.failAt;
        ZorLabMin1dParams params = Params(f.Get(), 0.0, 1.0);
        params.valueKnown = c.valueKnown;
        params.startValue = 9.0;
        CZorPtr<IZorLabMin1dMinimizator> minimizer;
        ZorLabCreateMin1dMinimizator(params, minimizer);
        const CZorPtr<IZorRc> rc = minimizer->Run();
        // Run passes back the function's own code, so its site must be kFailSite.
        const auto ex = CZorPtr<IZorRcEx>::Query(rc);
        ASSERT_TRUE(ex) << c.what << " returns the function's own code";
        EXPECT_EQ(ex->GetSiteId(), CTestFunction::kFailSite) << c.what;
        ZorLabMin1dState state;
        minimizer->GetState(state);
        EXPECT_EQ(state.bestX, c.bestX) << c.what;
        EXPECT_EQ(state.end, ZorLabMin1dEnd::Error) << c.what;
        // The failing x is recorded before the failure, so the count equals failAt.
        EXPECT_EQ(f->evaluated.size(), c.failAt) << c.what;
    }
}

TEST_F(Min1dTest, StopBeforeRunEvaluatesNothing)
{
    const auto f = ZorNew<CTestFunction>(Square3);
    ZorLabMin1dParams params = Params(f.Get(), 0.0, 1.0);
    params.valueKnown = true;
    params.startValue = 9.0;
    CZorPtr<IZorLabMin1dMinimizator> minimizer;
    ZorLabCreateMin1dMinimizator(params, minimizer);
    // Stop reaches the function at once, even before any Run.
    minimizer->Stop();
    EXPECT_EQ(f->stops, 1) << "the stop reaches the function";
    // A stopped run returns no error code; its end shows only in the state.
    ASSERT_FALSE(minimizer->Run());
    ZorLabMin1dState state;
    minimizer->GetState(state);
    EXPECT_TRUE(f->evaluated.empty());
    EXPECT_EQ(state.end, ZorLabMin1dEnd::Stopped);
    EXPECT_EQ(state.bestX, 0.0);
}

TEST_F(Min1dTest, StopFromAnotherThreadEndsTheRunAfterTheEvaluationUnderWay)
{
    const auto f = ZorNew<CTestFunction>(Square3);
    f->blockUntilStopped = true;
    ZorLabMin1dParams params = Params(f.Get(), 0.0, 1.0);
    params.valueKnown = true;
    params.startValue = 9.0;
    CZorPtr<IZorLabMin1dMinimizator> minimizer;
    ZorLabCreateMin1dMinimizator(params, minimizer);

    CZorPtr<IZorRc> rc;
    {
        // The run thread blocks in its first Evaluate, at x = 1.0 since the start value is known,
        // until the Stop below releases it.
        ZorTestThread run([&] { rc = minimizer->Run(); });
        ASSERT_TRUE(f->started.Wait());
        minimizer->Stop();
        // Joining inside the block ends the thread before rc is read.
        ASSERT_TRUE(run.Join());
    }
    EXPECT_FALSE(rc);
    ZorLabMin1dState state;
    minimizer->GetState(state);
    EXPECT_EQ(state.end, ZorLabMin1dEnd::Stopped);
    EXPECT_EQ(f->evaluated, std::vector<double>{1.0});
    // The evaluation under way completes: f(1) = 4 beats the start value 9, so 1.0 becomes best
    // before the run stops.
    EXPECT_EQ(state.bestX, 1.0);
}

} // namespace
