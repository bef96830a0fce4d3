/*
 * Checks the constraint boundary search of XZorLabMin1dConstrain through XLines, a subclass that
 * supplies its constraints as plain functions of x and counts every probe. The Search cases check
 * three things: a move blocked by a constraint ends within eps of where the constraint reaches 0,
 * a feasible target is returned as it is, and a start on the boundary is returned at once. Further
 * cases check that ConstraintMax stops scanning at the first positive value, and that
 * XZorLabPolyParabolic::Roots finds the zeros of the line or parabola through a short history.
 */
#include "numerics/Minimization/Min1d/Min1dConstrain.h"

#include "core/common/Object/Tracer.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

class Min1dConstrainTest : public ZorLeakCheckTest {};

// The boundary search over constraints given as plain functions of x.
class XLines final : public XZorLabMin1dConstrain {
public:
    // The base receives nullptr as its first argument; the constraint values come from the vector
    // through the overrides below.
    XLines(std::vector<std::function<double(double)>> constraints, double eps)
        : XZorLabMin1dConstrain(nullptr, eps), constraints_(std::move(constraints))
    {
    }
    double ConstraintValue(uint64_t i, double x) override
    {
        // Counts every constraint evaluation, so tests can check how many probes Search and
        // ConstraintMax make; at() throws for an index past the vector.
        ++probes;
        return constraints_.at(i)(x);
    }
    uint64_t ConstraintCount(double) override { return constraints_.size(); }

    int probes = 0;

private:
    std::vector<std::function<double(double)>> constraints_;
};

TEST_F(Min1dConstrainTest, SearchStopsWithinEpsOfTheBoundaryFromEitherSide)
{
    struct Case {
        std::string what;
        std::function<double(double)> constraint;
        double from, toward;
        double boundary;
    };
    const double eps = 1e-6;
    for (const Case& c : {
             // Each case moves from a feasible start toward an infeasible target, and boundary is
             // where the constraint reaches 0 between them. For example, -1 - x is 0 at x = -1 on
             // the way from 0 to -5, and |x - 5| - 2 is 0 at 7, with its kink at the start 5.
             Case{"linear, forward", [](double x) { return x - 1; }, 0, 4, 1},
             Case{"linear, backward", [](double x) { return -1 - x; }, 0, -5, -1},
             Case{"curved", [](double x) { return x * x * x - 8; }, 0, 3, 2},
             Case{"kink", [](double x) { return std::fabs(x - 5) - 2; }, 5, 9, 7},
         }) {
        XLines lines({c.constraint}, eps);
        double point = c.from;
        ZorTraceCapture capture;
        EXPECT_TRUE(lines.Search(c.from, c.toward, point)) << c.what << " is limited";
        // The point must lie on the feasible side, so the search has to approach the boundary from
        // inside.
        EXPECT_LE(c.constraint(point), 0.0) << c.what << " ends feasible";
        EXPECT_NEAR(point, c.boundary, eps) << c.what;
        EXPECT_EQ(capture.Count(), 0u) << c.what;
        EXPECT_LT(lines.Iterations(), 100u) << c.what;
    }
}

TEST_F(Min1dConstrainTest, AFeasibleTargetIsReturnedAtOnce)
{
    XLines lines({[](double x) { return x - 10; }, [](double x) { return -x; }}, 1e-6);
    double point = 0;
    // Both constraints hold at 4 (4 - 10 = -6 and -4), so Search reports no limit and moves the
    // point straight to the target.
    EXPECT_FALSE(lines.Search(1, 4, point));
    EXPECT_EQ(point, 4);
    EXPECT_EQ(lines.probes, 2) << "one probe of each constraint at the target";
}

TEST_F(Min1dConstrainTest, AStartOnTheBoundaryIsFoundWithoutSearchingToEps)
{
    // The constraint is 0 at the start and positive everywhere toward the target.
    XLines lines({[](double x) { return x; }}, 1e-6);
    double point = 1;
    EXPECT_TRUE(lines.Search(0, 2, point));
    // The point starts at 1 to show that Search overwrites it with the start 0.
    EXPECT_EQ(point, 0);
}

TEST_F(Min1dConstrainTest, ConstraintMaxStopsAtTheFirstViolation)
{
    XLines none({}, 1e-6);
    // With no constraints at all, ConstraintMax answers -1.
    EXPECT_EQ(none.ConstraintMax(3), -1.0);
    XLines lines({[](double) { return -2.0; }, [](double) { return 0.5; }, [](double) { return 7.0; }}, 1e-6);
    // The first positive value, 0.5, ends the scan, so 7.0 is never probed: two probes in all.
    EXPECT_EQ(lines.ConstraintMax(0), 0.5);
    EXPECT_EQ(lines.probes, 2);
}

TEST_F(Min1dConstrainTest, RootsOfTheLineOrParabolaThroughTheHistory)
{
    struct Case {
        std::string what;
        std::vector<double> x, y;
        std::vector<double> zeros;
    };
    for (const Case& c : {
             // x and y hold the history newest first. The expected zeros are listed smallest
             // first, e.g. the line through (2, 1) and (1, -1) crosses 0 at 1.5.
             Case{"line", {2, 1}, {1, -1}, {1.5}},
             Case{"flat line", {2, 1}, {1, 1}, {}},
             // (x - 1)(x - 4): newest (0, 4), then (2, -2), (5, 4).
             Case{"parabola", {0, 2, 5}, {4, -2, 4}, {1, 4}},
             Case{"parabola above the axis", {0, 1, 2}, {2, 1, 2}, {}},
             // Three points on y = x - 3 give no quadratic term.
             Case{"collinear", {1, 2, 5}, {-2, -1, 2}, {3}},
         }) {
        // Two slots, the most a parabola can have.
        double zeros[2] = {};
        const uint64_t count = XZorLabPolyParabolic::Roots(c.x, c.y, zeros);
        // ASSERT rather than EXPECT, so the loop never reads slots that Roots left unset.
        ASSERT_EQ(count, c.zeros.size()) << c.what;
        for (uint64_t k = 0; k < count; ++k)
            EXPECT_NEAR(zeros[k], c.zeros[k], 1e-12) << c.what << " zero " << k;
    }
}

} // namespace
