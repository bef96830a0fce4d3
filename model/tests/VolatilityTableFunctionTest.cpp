/*
 * Tests CQmcxVolatilityTableFunction, which turns a table of values into a table of annualised
 * volatilities built from exponentially weighted squared changes. Volatility() fills a
 * CZorLabTableFunctionV with the given points and wraps it with a decay, and Y reads one point's
 * value. The cases cover the weighting, a lower bound on the first step, the floor, tables with
 * too few points, and points read out of order matching a sequential walk.
 */
#include "model/HistoryGenerator/VolatilityTableFunction.h"

#include "model/tests/SeriesSpans.h"
#include "numerics/Geometry/GraphicalFunction/TableFunction.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

using VolatilityTableFunctionTest = ZorLeakCheckTest;

// 86400 seconds a day times 252.33; a variance per second times this is the annual variance used
// in every expected value.
constexpr double kAnnual = 86400 * 252.33;

CZorPtr<CQmcxVolatilityTableFunction> Volatility(std::initializer_list<std::pair<double, double>> points,
                                                 double decay = kSeriesMonth)
{
    const auto table = ZorNew<CZorLabTableFunctionV>();
    for (const auto& [x, y] : points)
        table->Append(x, y);
    return ZorNew<CQmcxVolatilityTableFunction>(table.Get(), decay);
}

double Y(IZorLabTableFunction* table, uint64_t i)
{
    // -1 stays if GetPoint does not write y.
    double y = -1;
    table->GetPoint(i, nullptr, &y);
    return y;
}

TEST_F(VolatilityTableFunctionTest, WeighsSquaredChangesOverTime)
{
    // Alternating changes of 0.01 a day, the first mirrored over a one-day gap.
    const auto v = Volatility({{0, 0.0}, {kSeriesDay, 0.01}, {2 * kSeriesDay, 0.0}});
    // Every squared change is 1e-4 over one day, so the weighted ratio is 1e-4 per day whatever
    // the weights. Each of the three points gets the same value, point 0 included.
    const double expected = std::sqrt(1e-4 / kSeriesDay * kAnnual);
    for (uint64_t i = 0; i < 3; ++i)
        EXPECT_NEAR(Y(v.Get(), i), expected, 1e-12) << i;

    // Unequal changes: the weights decide.
    const auto uneven = Volatility({{0, 0.0}, {kSeriesDay, 0.01}, {3 * kSeriesDay, 0.04}});
    // Trace for point 2: the mirrored first change and the day-1 change, each 1e-4, with the
    // mirrored one decayed by w1. Both are then decayed by w2 over the two-day gap, and the new
    // change 0.03 adds 9e-4. t2 weights the durations the same way.
    const double w1 = std::exp(-kSeriesDay / kSeriesMonth);
    const double w2 = std::exp(-2 * kSeriesDay / kSeriesMonth);
    const double s2 = w2 * (w1 * 1e-4 + 1e-4) + 9e-4;
    const double t2 = w2 * (w1 * kSeriesDay + kSeriesDay) + 2 * kSeriesDay;
    double x = -1;
    double y = -1;
    uneven->GetPoint(2, &x, &y);
    EXPECT_EQ(x, 3 * kSeriesDay);
    EXPECT_NEAR(y, std::sqrt(s2 / t2 * kAnnual), 1e-12);
}

TEST_F(VolatilityTableFunctionTest, FirstStepIsAtLeastAnHour)
{
    // A 10-second first step is counted as 3600 seconds.
    const auto v = Volatility({{0, 0.0}, {10, 0.01}});
    EXPECT_NEAR(Y(v.Get(), 0), std::sqrt(1e-4 / 3600 * kAnnual), 1e-12);
}

TEST_F(VolatilityTableFunctionTest, FloorAndTooFewPoints)
{
    // Zero changes everywhere give kFloor at every point.
    const auto constant = Volatility({{0, 4.6}, {kSeriesDay, 4.6}, {2 * kSeriesDay, 4.6}});
    for (uint64_t i = 0; i < 3; ++i)
        EXPECT_EQ(Y(constant.Get(), i), CQmcxVolatilityTableFunction::kFloor) << i;

    // Too few points to build from, and a point read from an empty table,
    // are traced.
    const ZorTraceCapture traces;
    const auto one = Volatility({{5, 4.6}});
    double x = -1;
    double y = -1;
    // A single point gives 0.1, leaves x untouched at -1, counts 1 and finds index 0 for any x.
    one->GetPoint(0, &x, &y);
    EXPECT_EQ(y, 0.1);
    EXPECT_EQ(x, -1.0);
    EXPECT_EQ(one->GetCount(), 1u);
    EXPECT_EQ(one->FindIndex(7), 0u);
    EXPECT_EQ(Y(Volatility({}).Get(), 0), 0.1);
}

TEST_F(VolatilityTableFunctionTest, SkippingAheadGivesTheValueOfAWalk)
{
    const std::initializer_list<std::pair<double, double>> points = {
        {0, 4.60}, {kSeriesDay, 4.62}, {2 * kSeriesDay, 4.59}, {3 * kSeriesDay, 4.65}, {6 * kSeriesDay, 4.61}};
    const auto walked = Volatility(points);
    std::vector<double> walk;
    for (uint64_t i = 0; i < 5; ++i)
        walk.push_back(Y(walked.Get(), i));

    // A fresh object read at 0, 2 and 4 matches the walk exactly, not just nearly.
    const auto skipping = Volatility(points);
    EXPECT_EQ(Y(skipping.Get(), 0), walk[0]);
    EXPECT_EQ(Y(skipping.Get(), 2), walk[2]);
    EXPECT_EQ(Y(skipping.Get(), 4), walk[4]);
    // Reading back does not disturb what was filled.
    EXPECT_EQ(Y(skipping.Get(), 1), walk[1]);

    const auto lateFirst = Volatility(points);
    // Point 3 is read first here, with nothing before it.
    EXPECT_EQ(Y(lateFirst.Get(), 3), walk[3]);
    // 2.5 days falls between the points at days 2 and 3 and finds index 2.
    EXPECT_EQ(lateFirst->FindIndex(2.5 * kSeriesDay), 2u);
}

} // namespace
