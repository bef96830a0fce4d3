#include "client/runtime/Input/ExcessGrowth.h"

#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Growths at or below the floor all count as the floor; a growth of 0 (all
// lost) must not reach log(0).
TEST(ExcessGrowthTest, FloorsGrowthsBeforeTheLogarithm)
{
    const struct {
        double growth;
        double expected;
    } cases[] = {
        {0.0, std::log(0.4)},
        {0.1, std::log(0.4)},
        {0.4, std::log(0.4)},
        {1.0, 0.0},
        {2.5, std::log(2.5)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QmrtFlooredLogGrowth(c.growth), c.expected) << c.growth;
}

// The run's growth over the geometric mean of the others', per year.
TEST(ExcessGrowthTest, ComparesTheRunWithTheGeometricMeanOfTheOthers)
{
    const struct {
        const char* name;
        double runGrowth;
        std::vector<double> others;
        double years;
        double expected;
        uint64_t traces;
    } cases[] = {
        {"mean of 2 and 8 is 4", 16.0, {2.0, 8.0}, 2.0, 2.0, 0},
        {"floored other", 0.8, {0.1}, 1.0, 2.0, 0},
        {"floored others' mean", 0.8, {0.1, 0.4}, 1.0, 2.0, 0},
        {"half a year squares", 2.0, {1.0}, 0.5, 4.0, 0},
        {"no other run: mean 1, traced", 4.0, {}, 2.0, 2.0, 1},
    };
    for (const auto& c : cases) {
        const ZorTraceCapture traces;
        QmrtOtherRunsGrowth others;
        for (const double growth : c.others)
            others.Add(growth);
        EXPECT_DOUBLE_EQ(QmrtYearlyExcessGrowth(std::log(c.runGrowth), others, c.years), c.expected) << c.name;
        EXPECT_EQ(traces.Count(), c.traces) << c.name;
    }
}

} // namespace
