/*
 * Tests ZorLabDrawNormalPoint, which fills params.startPoint with a point drawn around the
 * quadratic objective's center, using the objective's scale per coordinate, and draws again while
 * a constraint rejects the point. Each test configures the objective through Params, then checks
 * the drawn coordinates, their spread, or what happens when every draw is rejected.
 */
#include "numerics/Algebra/Functions/NormalPoint.h"

#include "core/common/Object/Tracer.h"
#include "numerics/tests/MinimizationSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using V = std::vector<double>;

class NormalPointTest : public ZorLeakCheckTest {
protected:
    // Writes center and scale into the objective before it is assigned to the parameters, so the
    // draw reads them from the objective.
    static ZorLabMinNdParams Params(CZorTestQuadratic* objective, const V& center, const V& scale)
    {
        objective->center = center;
        objective->scale = scale;
        ZorLabMinNdParams params;
        params.objective.Assign(objective);
        // Presetting every coordinate to -7 makes an untouched start point distinguishable from a
        // drawn one.
        params.startPoint = ZorTestRealBlock(V(center.size(), -7));
        return params;
    }
};

TEST_F(NormalPointTest, ZeroScalesGiveTheCentreExactly)
{
    const auto f = ZorNew<CZorTestQuadratic>(V{1, 1, 1}, V{0, 0, 0});
    f->constraints = {[](const V& x) { return x[0] - 10; }};
    // With zero scale the exact EXPECT_EQ shows that no arithmetic touches the center, even at
    // 1e300. The constraint gives 1.5 - 10 = -8.5, so a non-positive value is accepted.
    ZorLabMinNdParams params = Params(f.Get(), {1.5, -2.25, 1e300}, {0, 0, 0});
    EXPECT_TRUE(ZorLabDrawNormalPoint(params));
    EXPECT_EQ(ZorTestRealValues(params.startPoint.Get()), (V{1.5, -2.25, 1e300}));
}

TEST_F(NormalPointTest, CoordinatesSpreadAsTheScaleSays)
{
    const uint64_t n = 4000;
    const auto f = ZorNew<CZorTestQuadratic>(V(n, 1), V(n, 0));
    ZorLabMinNdParams params = Params(f.Get(), V(n, 5), V(n, 2));
    ASSERT_TRUE(ZorLabDrawNormalPoint(params));
    const V x = ZorTestRealValues(params.startPoint.Get());
    ASSERT_EQ(x.size(), n);
    double sum = 0;
    double squares = 0;
    for (const double v : x) {
        sum += v;
        squares += v * v;
    }
    const double mean = sum / n;
    // Population deviation from E[v^2] - mean^2 over all 4000 coordinates, each drawn with the
    // same center and scale.
    const double sigma = std::sqrt(squares / n - mean * mean);
    // Six standard errors apart from 5 and 2.
    EXPECT_NEAR(mean, 5, 6 * 2 / std::sqrt(double(n)));
    // The tolerances are about 6 * 2 / 63.2 = 0.19 for the mean and 6 * 2 / 89.4 = 0.13 for the
    // deviation.
    EXPECT_NEAR(sigma, 2, 6 * 2 / std::sqrt(2.0 * n));
}

TEST_F(NormalPointTest, PointsOutsideTheConstraintsAreDrawnAgain)
{
    // Only about one point in six lies beyond one deviation to the right.
    const auto f = ZorNew<CZorTestQuadratic>(V{1, 1}, V{0, 0});
    // A NaN from the first constraint never causes a rejection. The second constraint is
    // non-positive only for x[0] >= 1, so each accepted point must lie there.
    f->constraints = {[](const V&) { return std::numeric_limits<double>::quiet_NaN(); },
                      [](const V& x) { return 1 - x[0]; }};
    for (int run = 0; run < 20; ++run) {
        ZorLabMinNdParams params = Params(f.Get(), {0, 0}, {1, 1});
        ASSERT_TRUE(ZorLabDrawNormalPoint(params));
        EXPECT_GE(ZorTestRealValues(params.startPoint.Get()).at(0), 1) << run;
    }
}

TEST_F(NormalPointTest, GivesUpWhenNoPointSatisfiesTheConstraints)
{
    const auto f = ZorNew<CZorTestQuadratic>(V{1}, V{0});
    f->constraints = {[](const V&) { return 1.0; }};
    ZorLabMinNdParams params = Params(f.Get(), {3}, {1});
    // Holding the original block lets the test check that a failed draw leaves startPoint pointing
    // at the same object.
    const CZorPtr<IZorBlockReal> before = params.startPoint;
    ZorTraceCapture capture;
    EXPECT_FALSE(ZorLabDrawNormalPoint(params));
    EXPECT_EQ(params.startPoint.Get(), before.Get());
    // Giving up is reported by exactly one trace.
    EXPECT_EQ(capture.Count(), 1u);
}

} // namespace
