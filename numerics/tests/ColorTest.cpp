/*
 * Tests the color constructors. New keeps any channel values without traces and reports its class
 * id. Grey puts one value in all three channels, tracing once when the value is outside [0, 1] or
 * NaN, and keeps it anyway.
 */
#include "numerics/Geometry/GraphicalFunction/Color.h"

#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using ColorTest = ZorLeakCheckTest;

TEST_F(ColorTest, ChannelsAreKeptAsGiven)
{
    ZorTraceCapture traces;
    const auto color = CZorUiColor::New(0.25, 1.5, -2.0);
    EXPECT_EQ(color->GetRed(), 0.25);
    EXPECT_EQ(color->GetGreen(), 1.5);
    EXPECT_EQ(color->GetBlue(), -2.0);
    EXPECT_EQ(traces.Count(), 0u) << "three channels are taken without checks";

    // The class id is reached through an interface query on the color.
    const auto id = CZorPtr<IZorClassId>::Query(color.Get());
    ASSERT_TRUE(id);
    EXPECT_EQ(id->GetClassId(), 0xa2622f3f7e38f516u);
}

TEST_F(ColorTest, GreyOutsideTheUnitRangeIsTracedAndKept)
{
    struct Row {
        double value;
        size_t traces;
    };
    // 0 and 1 count as inside the range; NaN needs isnan because it never compares equal.
    for (const Row row : {Row{0.5, 0}, Row{0.0, 0}, Row{1.0, 0}, Row{1.2, 1}, Row{-0.1, 1},
                          Row{std::numeric_limits<double>::quiet_NaN(), 1}}) {
        ZorTraceCapture traces;
        const auto grey = CZorUiColor::Grey(row.value);
        EXPECT_EQ(traces.Count(), row.traces) << row.value;
        for (const double channel : {grey->GetRed(), grey->GetGreen(), grey->GetBlue()}) {
            if (std::isnan(row.value))
                EXPECT_TRUE(std::isnan(channel));
            else
                EXPECT_EQ(channel, row.value);
        }
    }
}

} // namespace
