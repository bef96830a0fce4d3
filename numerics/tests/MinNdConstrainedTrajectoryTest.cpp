/*
 * Checks how a constrained line turns a scalar x into the point p0 + S(-x g), with S the
 * objective's scale. When that point breaks a constraint, it is pulled back onto the boundary if
 * possible; otherwise it keeps its violation. Further cases cover the blocked test for a start on
 * the boundary and the one-dimensional view a line search sees, with its added x >= 0 constraint
 * and its shifted, scaled values. The last case covers the 1d constraint helper's search for a
 * feasible point.
 */
#include "numerics/Minimization/MinNd/MinNdConstrainedTrajectory.h"

#include "core/common/Object/Tracer.h"
#include "numerics/Minimization/MinNd/MinNd1dConstrain.h"
#include "numerics/Minimization/MinNd/MinNdScale.h"
#include "numerics/Minimization/MinNd/MinNdTrajectory.h"
#include "numerics/tests/MinimizationSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using V = std::vector<double>;

// A line p0 + S (-x g) through the objective's constraints.
class MinNdConstrainedTrajectoryTest : public ZorLeakCheckTest {
protected:
    CZorPtr<CZorLabMinNdConstrainedTrajectory> Line(CZorTestQuadratic* f, const V& p0, const V& g)
    {
        const auto scale = ZorNew<CZorLabMinNdScale>(f);
        const auto trajectory = ZorNew<CZorLabMinNdD1Trajectory>(ZorTestRealBlock(g).Get(), false);
        return ZorNew<CZorLabMinNdConstrainedTrajectory>(trajectory.Get(), f, scale.Get(),
                                                         ZorTestRealBlock(p0).Get());
    }

    // The defaults differ from the values the tests expect, so an output that PointAt leaves
    // unwritten shows up as a failure.
    struct Point {
        V x;
        double violation = 0;
        bool projected = true;
        double ratio = -1;
    };
    static Point At(CZorLabMinNdConstrainedTrajectory* line, double x)
    {
        Point p;
        CZorPtr<IZorBlockReal> block;
        line->PointAt(x, block, p.violation, &p.projected, &p.ratio);
        p.x = ZorTestRealValues(block.Get());
        return p;
    }
};

TEST_F(MinNdConstrainedTrajectoryTest, AFeasiblePointIsTheScaledDisplacementFromTheStart)
{
    const auto f = ZorNew<CZorTestQuadratic>(V{1, 1}, V{0, 0});
    f->scale = {2, 3};
    f->constraints = {[](const V& x) { return x[0] - 10; }};
    const auto line = Line(f.Get(), {1, 1}, {1, 1});
    // Trace: -0.5 (1, 1) = (-0.5, -0.5), scaled by (2, 3) to (-1, -1.5), plus the start (1, 1)
    // gives (0, -0.5); the constraint there, 0 - 10, is the violation.
    const Point p = At(line.Get(), 0.5);
    EXPECT_EQ(p.x, (V{0, -0.5}));
    EXPECT_FALSE(p.projected);
    EXPECT_EQ(p.violation, -10);
}

TEST_F(MinNdConstrainedTrajectoryTest, AnInfeasiblePointIsPulledBackOntoTheBoundary)
{
    // The line (x, x) leaves x1 <= 0.5 at x = 0.5.
    const auto f = ZorNew<CZorTestQuadratic>(V{1, 1}, V{0, 0});
    f->constraints = {[](const V& x) { return x[1] - 5; }, [](const V& x) { return x[0] - 0.5; }};
    const auto line = Line(f.Get(), {0, 0}, {-1, -1});
    // At x = 1 the raw point is (1, 1); moving only x0 back to 0.5 gives (0.5, 1), and the ratio
    // compares the displacement lengths sqrt(0.25 + 1) and sqrt(2).
    const Point p = At(line.Get(), 1);
    ASSERT_EQ(p.x.size(), 2u);
    EXPECT_TRUE(p.projected);
    EXPECT_EQ(p.violation, 0);
    EXPECT_LE(p.x[0], 0.5);
    EXPECT_NEAR(p.x[0], 0.5, 1e-7);
    EXPECT_EQ(p.x[1], 1) << "pulled back along the constraint's gradient only";
    EXPECT_NEAR(p.ratio, std::sqrt(1.25) / std::sqrt(2.0), 1e-7);
}

TEST_F(MinNdConstrainedTrajectoryTest, APointThatCannotBeProjectedKeepsItsViolation)
{
    // A constraint that holds nowhere.
    const auto f = ZorNew<CZorTestQuadratic>(V{1}, V{0});
    // Always positive, so no projection can succeed and the raw point (1) comes back with
    // violation 1.
    f->constraints = {[](const V&) { return 1.0; }};
    const auto line = Line(f.Get(), {0}, {-1});
    const Point p = At(line.Get(), 1);
    EXPECT_FALSE(p.projected);
    EXPECT_EQ(p.violation, 1);
    EXPECT_EQ(p.x, V{1});
}

TEST_F(MinNdConstrainedTrajectoryTest, BlockedWhenTheConstraintsLeaveOnlyASmallPartOfAMove)
{
    struct Case {
        std::string what;
        V g;
        bool blocked;
    };
    // The start (0.5, 0) lies on x1 <= 0.5.
    for (const Case& c : {Case{"straight into it", {-1, 0}, true}, Case{"along it", {-1, -1}, false},
                          Case{"away from it", {1, 0}, false}}) {
        const auto f = ZorNew<CZorTestQuadratic>(V{1, 1}, V{0, 0});
        f->constraints = {[](const V& x) { return x[0] - 0.5; }};
        // From (0.5, 0), g (-1, 0) goes to (1.5, 0) and is pulled all the way back; g (-1, -1)
        // keeps its x1 part after the pull-back; g (1, 0) moves into the feasible side.
        const auto line = Line(f.Get(), {0.5, 0}, c.g);
        EXPECT_EQ(line->IsBlocked(1e-6), c.blocked) << c.what;
    }
}

TEST_F(MinNdConstrainedTrajectoryTest, TheOneDimensionalViewAddsXNotNegative)
{
    const auto f = ZorNew<CZorTestQuadratic>(V{1}, V{0});
    f->f0 = 1;
    f->fs = 2;
    const auto line = Line(f.Get(), {1}, {1});
    IZorLabMin1dFunction& view = *line;
    // With no objective constraints, only the added x >= 0 is counted, and index 0 reads it as -x,
    // here -0.25.
    EXPECT_EQ(view.ConstraintCount(0.5), 1u);
    EXPECT_EQ(view.ConstraintValue(0, 0.25), -0.25);
    double x0 = 0, step0 = 0, f0 = 0, fs = 0;
    view.GetStart(x0, step0, f0, fs);
    EXPECT_EQ(x0, 0.5);
    EXPECT_EQ(step0, 1);
    EXPECT_EQ(f0, 1);
    EXPECT_EQ(fs, 2);
    double value = 0;
    // The point is 1 - 0.5 * 1 = 0.5, and only an order 0 evaluation of the objective is asked
    // for.
    ASSERT_FALSE(view.Evaluate(0.5, value));
    // f(0.5) = 0.25, scaled (0.25 - 1) / 2.
    EXPECT_EQ(value, -0.375);
    EXPECT_EQ(f->evaluations.back().order, 0u);

    f->constraints = {[](const V& x) { return x[0] - 0.75; }};
    // The objective's constraint follows the added one at index 1: 0.5 - 0.75 = -0.25.
    EXPECT_EQ(view.ConstraintCount(0.5), 2u);
    EXPECT_EQ(view.ConstraintValue(1, 0.5), -0.25);
    ZorTraceCapture capture;
    EXPECT_EQ(view.ConstraintValue(7, 0.5), -0.25) << "other indices are taken as 1";
    EXPECT_EQ(capture.Count(), 1u);
}

TEST_F(MinNdConstrainedTrajectoryTest, FindFeasiblePointSearchesTheSideOfMinusD)
{
    struct Case {
        std::string what;
        CZorTestQuadratic::Constraint constraint;
        bool found;
        double x;
    };
    for (const Case& c : {Case{"boundary at 2", [](const V& x) { return x[0] - 2; }, true, 2},
                          Case{"nothing feasible", [](const V&) { return 1.0; }, false, 0},
                          Case{"feasible only beyond 1e5", [](const V& x) { return x[0] + 2e5; }, false, 0}}) {
        const auto f = ZorNew<CZorTestQuadratic>(V{1}, V{0});
        f->constraints = {c.constraint};
        // From 3 with direction 1, the search runs toward smaller x; a region feasible only below
        // -2e5 counts as not found.
        XZorLabMinNd1dConstrain line(f.Get(), ZorTestRealBlock({3}).Get(), ZorTestRealBlock({1}).Get());
        CZorPtr<IZorBlockReal> point;
        EXPECT_EQ(line.FindFeasiblePoint(point), c.found) << c.what;
        if (c.found) {
            const V x = ZorTestRealValues(point.Get());
            ASSERT_EQ(x.size(), 1u);
            EXPECT_LE(x[0], c.x) << c.what;
            EXPECT_NEAR(x[0], c.x, 1e-7) << c.what;
        } else {
            EXPECT_FALSE(point) << c.what;
        }
    }
}

} // namespace
