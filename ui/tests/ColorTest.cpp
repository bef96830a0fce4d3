/*
 * Checks ZorUiWinColor on colours made from channels meant to lie in 0 to 1. Each channel becomes
 * trunc(channel * 255), with red in the low byte. A channel that is negative, above 1, NaN or
 * infinite becomes 255 and is traced once.
 */
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"
#include "ui/Image/Color.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using ColorTest = ZorLeakCheckTest;

TEST_F(ColorTest, ChannelsBecomeTruncatedBytesAndOutOfRangeOnesWhite)
{
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        double red;
        double green;
        double blue;
        uint32_t expected;
        size_t traces;
    };
    // For example, 0.2, 0.4 and 0.6 give 51, 102 and 153, which pack to 0x996633. The NaN row
    // traces twice, once for each bad channel.
    const Row rows[] = {
        {0.5, 0.5, 0.5, 0x7F7F7F, 0},      // trunc(127.5)
        {1.0, 0.0, 0.0, 0x0000FF, 0},      // red is the low byte
        {0.2, 0.4, 0.6, 0x996633, 0},      // 51, 102, 153
        {0.999, 0.0, 0.0, 0x0000FE, 0},    // 254.7 truncates
        {1.2, 0.0, 0.0, 0x0000FF, 1},      // 306: traced, 255
        {0.0, -0.001, 0.0, 0x00FF00, 1},   // negative: traced, 255
        {kNan, 0.0, kNan, 0xFF00FF, 2},
        {0.0, 0.0, std::numeric_limits<double>::infinity(), 0xFF0000, 1},
    };
    for (const Row& row : rows) {
        ZorTraceCapture traces;
        const auto color = CZorUiColor::New(row.red, row.green, row.blue);
        EXPECT_EQ(ZorUiWinColor(color.Get()), row.expected) << row.red << " " << row.green << " " << row.blue;
        EXPECT_EQ(traces.Count(), row.traces) << row.red << " " << row.green << " " << row.blue;
    }
}

// A null colour gives 0, which is black, and is traced once.
TEST_F(ColorTest, NullColourIsTracedAndBlack)
{
    ZorTraceCapture traces;
    EXPECT_EQ(ZorUiWinColor(nullptr), 0u);
    EXPECT_EQ(traces.Count(), 1u);
}

} // namespace
