/*
 * These tests check CZorReal's rounding helpers. RoundToDecimals rounds the magnitude half up and
 * keeps the sign. RoundToSignificant rounds to n significant digits and returns the magnitude.
 * SignificantDigits counts digits within a tolerance. Inputs too large for the integer
 * conversions, NaN and infinity come back unchanged and leave traces.
 */
#include "core/common/Values/Reals.h"

#include "core/common/Object/Tracer.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct RoundCase {
    double x;
    int32_t n;
    double expected;
};

TEST(RoundingTest, RoundToDecimalsRoundsTheMagnitudeHalfUp)
{
    // 1.005 gives 1.0 because its double lies just below 1.005. 1e19 comes back unchanged, yet
    // with no trace.
    const RoundCase cases[] = {
        {2.5, 0, 3.0},   {-2.5, 0, -3.0},  {0.125, 2, 0.13}, {-1.25, 1, -1.3}, {1.005, 2, 1.0},
        {19.999, 2, 20.0}, {1e19, 2, 1e19}, {0.0, 3, 0.0},   {7.0, 2, 7.0},
        {1234.5678, -1, 1234.0}, {-9.99, -2, -9.0},  // below one decimal only the integer part stays
    };
    for (const RoundCase& c : cases) {
        ZorTraceCapture capture;
        // A fresh capture per case shows that none of these in-range inputs traces.
        EXPECT_EQ(CZorReal::RoundToDecimals(c.x, c.n), c.expected) << c.x << " at " << c.n;
        EXPECT_EQ(capture.Count(), 0u) << c.x;
    }
}

// EXPECT_DOUBLE_EQ allows a few ulps of binary error; negative inputs come back positive.
TEST(RoundingTest, RoundToSignificantDropsTheSign)
{
    const RoundCase cases[] = {
        {0.0123456, 2, 0.012}, {-0.0123456, 2, 0.012}, {98.7, 1, 100.0}, {9.96, 2, 10.0},
        {0.01, 1, 0.01},       {123456.0, 3, 123000.0}, {1.0, 1, 1.0},
    };
    for (const RoundCase& c : cases)
        EXPECT_DOUBLE_EQ(CZorReal::RoundToSignificant(c.x, c.n), c.expected) << c.x << " at " << c.n;
}

TEST(RoundingTest, SignificantDigits)
{
    struct Case {
        double x;
        uint64_t digits;
    };
    // Zero has 0 digits, and 1/3 is capped at 16.
    const Case cases[] = {
        {0.0, 0}, {0.5, 1}, {-0.75, 2}, {0.123, 3}, {1234.5678, 8}, {1.0 / 3.0, 16}, {100.0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CZorReal::SignificantDigits(c.x, 1e-8), c.digits) << c.x;
}

// Values whose integer conversions would be out of range come back unchanged,
// traced, and without undefined behaviour (the sanitizer build checks that).
TEST(RoundingTest, ValuesBeyondIntegerRangePassThroughTraced)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 2^64 is the first value past the unsigned 64-bit range.
    for (const double x : {inf, -inf, 1e300, -1e300, 18446744073709551616.0}) {
        ZorTraceCapture capture;
        EXPECT_EQ(CZorReal::RoundToDecimals(x, 2), x);
        EXPECT_GT(capture.Count(), 0u) << x;
    }
    for (const double x : {inf, -inf}) {
        ZorTraceCapture capture;
        // Infinity of either sign gives +infinity.
        EXPECT_EQ(CZorReal::RoundToSignificant(x, 2), inf);
        EXPECT_EQ(CZorReal::SignificantDigits(x, 1e-8), 16u);
        EXPECT_GT(capture.Count(), 0u);
    }
    {
        ZorTraceCapture capture;
        EXPECT_TRUE(std::isnan(CZorReal::RoundToDecimals(nan, 2)));
        EXPECT_TRUE(std::isnan(CZorReal::RoundToSignificant(nan, 2)));
        EXPECT_EQ(CZorReal::SignificantDigits(nan, 1e-8), 16u);
        // Each of the three NaN calls traces, so there are more than two traces.
        EXPECT_GT(capture.Count(), 2u);
    }
    {
        ZorTraceCapture capture;
        // Zero, which has no exponent, leaves one trace.
        EXPECT_EQ(CZorReal::RoundToSignificant(0.0, 3), 0.0);
        EXPECT_EQ(capture.Count(), 1u);
    }
    // Large but finite: the exponent fits, so no trace is needed.
    EXPECT_DOUBLE_EQ(CZorReal::RoundToSignificant(-1e300, 3), 1e300);
    EXPECT_EQ(CZorReal::SignificantDigits(1e300, 1e-8), 1u);
}

TEST(RoundingTest, TooManyDecimalsLeaveTheValueAlone)
{
    ZorTraceCapture capture;
    EXPECT_EQ(CZorReal::RoundToDecimals(0.3, 400), 0.3);  // 10^400 is infinite
    EXPECT_EQ(capture.Count(), 1u);
}

} // namespace
