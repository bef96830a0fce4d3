/*
 * Checks ZorLabHermite against the closed forms for orders 0 and 1 and against the recurrence up
 * to order 5, and checks that order 6 traces and yields 0.
 */
#include "numerics/Algebra/Functions/Hermite.h"

#include "core/common/Object/Tracer.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

class HermiteTest : public ZorLeakCheckTest {};

TEST_F(HermiteTest, FollowsTheRecurrenceUpToOrderFive)
{
    // H3(x) = 8x^3 - 12x, so at x = 1 it is 8 - 12 = -4.
    EXPECT_EQ(ZorLabHermite(3, 1), -4.0);
    for (const double x : {-1.7, -0.5, 0.0, 0.3, 1.0, 2.25}) {
        EXPECT_EQ(ZorLabHermite(0, x), 1.0);
        EXPECT_EQ(ZorLabHermite(1, x), 2 * x);
        // H_(n+1) = 2x H_n - 2n H_(n-1).
        for (uint64_t n = 1; n < 5; ++n) {
            const double expected =
                2 * x * ZorLabHermite(n, x) - 2 * static_cast<double>(n) * ZorLabHermite(n - 1, x);
            EXPECT_NEAR(ZorLabHermite(n + 1, x), expected, 1e-12) << n + 1 << " at " << x;
        }
    }
}

TEST_F(HermiteTest, HigherOrdersTraceAndGiveZero)
{
    ZorTraceCapture capture;
    EXPECT_EQ(ZorLabHermite(6, 1.5), 0.0);
    EXPECT_EQ(capture.Count(), 1u);
}

} // namespace
