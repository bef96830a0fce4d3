#include "numerics/Minimization/Min1d/Min1dXWindow.h"

#include "core/common/Object/Tracer.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class Min1dXWindowTest : public ZorLeakCheckTest {};

TEST_F(Min1dXWindowTest, CubicMinimumFindsTheLocalMinimumOfTheCubicThroughFourPoints)
{
    struct Case {
        std::string what;
        double alpha, beta, gamma;  // g(t) = alpha t + beta t^2 + gamma t^3
        double a, b, c;
    };
    for (const Case& k : {Case{"quadratic", -2, 1, 0, -1, 1, 2}, Case{"cubic", -1, 0.5, 0.2, -1.5, 0.5, 3},
                          Case{"fourth point left", -1, 0.5, 0.2, -1.5, 0.5, -3},
                          Case{"no quadratic term", -3, 0, 1, -1, 2, 0.5}}) {
        const auto g = [&](double t) { return k.alpha * t + k.beta * t * t + k.gamma * t * t * t; };
        double t = 0.0;
        ASSERT_TRUE(XZorLabMin1dXWindow::CubicMinimum(k.a, k.b, k.c, g(k.a), g(k.b), g(k.c), t)) << k.what;
        // A local minimum: slope 0, curvature positive.
        EXPECT_NEAR(k.alpha + 2 * k.beta * t + 3 * k.gamma * t * t, 0.0, 1e-9) << k.what;
        EXPECT_GT(2 * k.beta + 6 * k.gamma * t, 0.0) << k.what;
    }
    double t = 0.0;
    // t + t^3 rises everywhere: no local minimum.
    const auto rising = [](double x) { return x + x * x * x; };
    EXPECT_FALSE(XZorLabMin1dXWindow::CubicMinimum(-1, 1, 2, rising(-1), rising(1), rising(2), t));
}

// A function only the window's constructor and its boundary searches ask.
class CFlat final : public CZorBaseImpl<CZorObject, IZorLabMin1dFunction> {
public:
    // A class of its own, so that its last release does not trace.
    uint64_t GetClassId() override { return 0x91ba3e8d029228f2; }
    void GetStart(double& x0, double& step0, double& f0, double& fs) override
    {
        x0 = 0;
        step0 = 1;
        f0 = 0;
        fs = 1;
    }
    CZorPtr<IZorRc> Evaluate(double, double& value) override
    {
        value = 0;
        return nullptr;
    }
    double ConstraintValue(uint64_t, double) override { return -1; }
    uint64_t ConstraintCount(double) override { return 0; }
    void Stop() override {}
};

TEST_F(Min1dXWindowTest, AddKeepsTheBestPointAsL0WithTheBracketOrdered)
{
    const auto f = ZorNew<CFlat>();
    XZorLabMin1dXWindow window(f.Get(), 1e-6);
    ZorTraceCapture capture;
    window.Add(0, 9);
    window.Add(1, 4);  // new best to the right: 0 moves to L1
    window.Add(4, 1);  // again: L = 4, 1, 0
    window.Add(6, 9);  // worse, to the right: R0
    window.Add(5, 4);  // worse, nearer: R = 5, 6
    window.Add(3, 0);  // new best to the left of L0: L0 moves to R0
    EXPECT_EQ(capture.Count(), 0u);
    ASSERT_EQ(window.LeftCount(), 3u);
    ASSERT_EQ(window.RightCount(), 3u);
    EXPECT_EQ(window.LeftX(0), 3);
    EXPECT_EQ(window.LeftX(1), 1);
    EXPECT_EQ(window.LeftX(2), 0);
    EXPECT_EQ(window.RightX(0), 4);
    EXPECT_EQ(window.RightX(1), 5);
    EXPECT_EQ(window.RightX(2), 6);

    // A parabola through L1 (1, 4), L0 (3, 0), R0 (4, 1) has its minimum inside.
    double x = 0;
    EXPECT_TRUE(window.ParabolicStep(x));
    EXPECT_GT(x, 1);
    EXPECT_LT(x, 4);
    EXPECT_EQ(window.InterpolationCount(), 1u);
}

TEST_F(Min1dXWindowTest, HalvingTakesTheLargerSide)
{
    const auto f = ZorNew<CFlat>();
    struct Case {
        double l1, l0, r0;
        double expected;
    };
    for (const Case& c : {Case{0, 4, 5, 2}, Case{3, 4, 10, 7}}) {
        XZorLabMin1dXWindow window(f.Get(), 1e-6);
        window.Add(c.l0, 0);
        window.Add(c.l1, 1);
        window.Add(c.r0, 1);
        double x = 0;
        EXPECT_FALSE(window.Expand(x));
        EXPECT_EQ(x, c.expected);
        EXPECT_EQ(window.InterpolationCount(), 0u);
    }
}

} // namespace
