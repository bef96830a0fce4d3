/*
 * Checks the trajectories built from a gradient and an optional Hessian. Without a Hessian the
 * trajectory is the straight line -x g; with one it is a curve in the Hessian's eigenbasis that
 * reaches the Newton point -H^-1 g at x = 1. Create also reports whether the start is already
 * stationary, and GetRange gives a range; cases check both for small Newton steps and for zero or
 * negative eigenvalues.
 */
#include "numerics/Minimization/MinNd/MinNdTrajectory.h"

#include "numerics/tests/MatrixSupport.h"
#include "numerics/tests/MinimizationSupport.h"
#include "testing/LeakCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using V = std::vector<double>;

class MinNdTrajectoryTest : public ZorLeakCheckTest {
protected:
    static V At(IZorLabMinNdTrajectory* trajectory, double x)
    {
        CZorPtr<IZorBlockReal> w;
        trajectory->At(x, w);
        return ZorTestRealValues(w.Get());
    }

    static void ExpectNear(const V& actual, const V& expected, const std::string& what)
    {
        ASSERT_EQ(actual.size(), expected.size()) << what;
        for (size_t i = 0; i < actual.size(); ++i)
            EXPECT_NEAR(actual[i], expected[i], 1e-12) << what << " [" << i << "]";
    }

    struct Built {
        CZorPtr<IZorLabMinNdTrajectory> trajectory;
        bool stationary = false;
    };
    static Built Create(const V& g, const CZorPtr<IZorLabMatrix>& h, double accuracy = 1e-6, bool flag = false)
    {
        Built built;
        // Preset to true, so a Create that fails to clear it shows up.
        built.stationary = true;
        ZorLabCreateMinNdTrajectory(ZorTestRealBlock(g).Get(), h.Get(), accuracy, flag, built.stationary,
                                    built.trajectory);
        return built;
    }
};

TEST_F(MinNdTrajectoryTest, SteepestDescentWithoutAHessian)
{
    const Built d1 = Create({1, -2}, nullptr, 1e-6, true);
    ASSERT_TRUE(d1.trajectory);
    EXPECT_FALSE(d1.stationary);
    EXPECT_EQ(CZorPtr<IZorClassId>::Query(d1.trajectory)->GetClassId(), CZorLabMinNdD1Trajectory::kClassId);
    bool flag = false;
    // The flag given to Create comes back from GetRange: true here, false for the Hessian
    // trajectory created with the default.
    EXPECT_EQ(d1.trajectory->GetRange(flag), 0.1);
    EXPECT_TRUE(flag);
    // -0.5 (1, -2) = (-0.5, 1).
    ExpectNear(At(d1.trajectory.Get(), 0.5), {-0.5, 1}, "At(0.5)");
    ExpectNear(At(d1.trajectory.Get(), 0), {0, 0}, "At(0)");
}

TEST_F(MinNdTrajectoryTest, EigenbasisFlowReachesTheNewtonPointAtOne)
{
    const Built d2 = Create({2, 1}, ZorTestMatrix(2, 2, {2, 0, 0, 1}));
    ASSERT_TRUE(d2.trajectory);
    EXPECT_FALSE(d2.stationary);
    const auto* concrete = dynamic_cast<CZorLabMinNdD2Trajectory*>(d2.trajectory.Get());
    ASSERT_NE(concrete, nullptr);
    // Here 2, the stiff eigenvalue of diag(2, 1).
    EXPECT_EQ(concrete->ReferenceEigenvalue(), 2.0);
    bool flag = true;
    EXPECT_EQ(d2.trajectory->GetRange(flag), 1.0);
    EXPECT_FALSE(flag);
    ExpectNear(At(d2.trajectory.Get(), 0), {0, 0}, "At(0)");
    // The stiff direction moves linearly, the soft one as 1 - sqrt(1 - x).
    ExpectNear(At(d2.trajectory.Get(), 0.75), {-0.75, -0.5}, "At(0.75)");
    ExpectNear(At(d2.trajectory.Get(), 1), {-1, -1}, "At(1)");
    // Beyond 1 the sign of 1 - x carries the curve on.
    ExpectNear(At(d2.trajectory.Get(), 1.25), {-1.25, -1.5}, "At(1.25)");

    // Off the axes At(1) is still the Newton step -H^-1 g.
    const Built rotated = Create({1, 0}, ZorTestMatrix(2, 2, {2, 1, 1, 2}));
    // H^-1 = (1/3)(2, -1; -1, 2), so -H^-1 (1, 0) = (-2/3, 1/3).
    const V newton = At(rotated.trajectory.Get(), 1);
    ASSERT_EQ(newton.size(), 2u);
    EXPECT_NEAR(newton[0], -2.0 / 3, 1e-12);
    EXPECT_NEAR(newton[1], 1.0 / 3, 1e-12);
}

TEST_F(MinNdTrajectoryTest, StationaryOnlyWithPositiveCurvatureAndANewtonStepWithinTheAccuracy)
{
    struct Case {
        std::string what;
        V g;
        V h;
        bool stationary;
        double range;
    };
    for (const Case& c : {
             // Newton steps: (-1e-7, -1e-7); (-1e-6, 1e-6), each component at the accuracy;
             // (-1e-6, -3e-6), second beyond it. A zero or negative eigenvalue is never
             // stationary, even with a zero gradient, and the range drops from 1 to 0.05.
             Case{"tiny step", {2e-7, 1e-7}, {2, 0, 0, 1}, true, 1.0},
             Case{"step just within", {2e-6, -1e-6}, {2, 0, 0, 1}, true, 1.0},
             Case{"one component too long", {2e-6, 3e-6}, {2, 0, 0, 1}, false, 1.0},
             Case{"negative eigenvalue", {0, 0}, {2, 0, 0, -1}, false, 0.05},
             Case{"zero eigenvalue", {0, 0}, {2, 0, 0, 0}, false, 0.05},
         }) {
        const Built d2 = Create(c.g, ZorTestMatrix(2, 2, c.h));
        EXPECT_EQ(d2.stationary, c.stationary) << c.what;
        bool flag = false;
        EXPECT_EQ(d2.trajectory->GetRange(flag), c.range) << c.what;
    }
}

TEST_F(MinNdTrajectoryTest, AZeroEigenvalueKeepsEveryPointFinite)
{
    const Built d2 = Create({2, 1}, ZorTestMatrix(2, 2, {2, 0, 0, 0}));
    for (const double x : {0.0, 0.5, 1.0, 2.0}) {
        const V w = At(d2.trajectory.Get(), x);
        ASSERT_EQ(w.size(), 2u);
        EXPECT_TRUE(std::isfinite(w[0]) && std::isfinite(w[1])) << x;
        // The flat direction moves with the starting slope -x / lref of the others.
        EXPECT_NEAR(w[1], -x / 2.0, 1e-15) << x;
    }
    // An all-zero Hessian has lref 1.
    const Built flat = Create({1, 1}, ZorTestMatrix(2, 2, {0, 0, 0, 0}));
    // With lref 1 the curve is -x g: (-0.5, -0.5) at x = 0.5.
    ExpectNear(At(flat.trajectory.Get(), 0.5), {-0.5, -0.5}, "all zero");
}

} // namespace
