#include "numerics/Algebra/Functions/Erf.h"

#include "core/common/Object/Tracer.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

class ErfTest : public ZorLeakCheckTest {};

TEST_F(ErfTest, TheTableHoldsErfOnTheGrid)
{
    const auto table = ZorLabErfTable();
    ASSERT_EQ(table.size(), 1537u);
    for (uint64_t k = 0; k < table.size(); ++k) {
        const double x = static_cast<double>(k) * kZorLabErfGridStep;
        // The system's erf is itself within an ulp or two of the true value.
        EXPECT_NEAR(table[k], std::erf(x), 4e-16) << k;
    }
    EXPECT_EQ(kZorLabErfGridStep, 1.0 / 512);
}

TEST_F(ErfTest, KnownValues)
{
    ZorTraceCapture capture;
    EXPECT_EQ(ZorLabErfFast(0), 0.0);
    EXPECT_FALSE(std::signbit(ZorLabErfFast(-0.0))) << "-0 counts as not negative";
    EXPECT_NEAR(ZorLabErfFast(1), 0.8427007929497149, 1e-11);
    EXPECT_EQ(ZorLabErfFast(-1), -ZorLabErfFast(1));
    EXPECT_EQ(ZorLabErfFast(3), 0.9999779095030014);
    EXPECT_EQ(ZorLabErfFast(3), ZorLabErfTable()[1536]);
    EXPECT_NEAR(ZorLabErfFast(0.001), std::erf(0.001), 1e-11);
    EXPECT_NEAR(ZorLabErfFast(3.5), 0.9999992569016276, 1e-10);
    EXPECT_EQ(ZorLabErfFast(27), 1.0);
    EXPECT_EQ(ZorLabErfFast(-27), -1.0);
    EXPECT_EQ(ZorLabErfFast(std::numeric_limits<double>::infinity()), 1.0);
    EXPECT_EQ(capture.Count(), 0u);
}

TEST_F(ErfTest, AgreesWithErfEverywhere)
{
    // Inside the table the Taylor step leaves about 3e-12; beyond it the
    // asymptotic series leaves less than 1e-8, and far less as x grows.
    double worstInside = 0.0;
    for (double x = -3.0; x < 3.0; x += 0.000731)
        worstInside = std::max(worstInside, std::fabs(ZorLabErfFast(x) - std::erf(x)));
    EXPECT_LT(worstInside, 5e-12);
    for (const double x : {3.0 + 1.0 / 512, 3.01, 3.3, 4.0, 6.0, 26.0, 26.5}) {
        EXPECT_NEAR(ZorLabErfFast(x), std::erf(x), 1e-8) << x;
        EXPECT_NEAR(ZorLabErfFast(-x), std::erf(-x), 1e-8) << x;
    }
}

TEST_F(ErfTest, JustBelowAGridPointUsesThatPoint)
{
    // Less than 1/262144 below 1/512 the step starts from grid point 1.
    const double x = 1.0 / 512 - 1e-7;
    EXPECT_NEAR(ZorLabErfFast(x), std::erf(x), 1e-15);
}

TEST_F(ErfTest, TheAsymptoticSeriesTracesArgumentsBelowTwo)
{
    ZorTraceCapture capture;
    EXPECT_NEAR(ZorLabErfAsymptotic(5), std::erf(5.0), 1e-15);
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(ZorLabErfAsymptotic(26.5), 1.0);
    (void)ZorLabErfAsymptotic(1.5);
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_TRUE(std::isnan(ZorLabErfFast(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(capture.Count(), 2u);
}

} // namespace
