/*
 * Tests the point, rectangle and polyline value types under a leak check. Rectangles built from
 * edges, or from an origin and a size, report edges, sizes and corner points as stored, with no
 * ordering or overflow checks. A polyline takes over an integer block and reads it as x, y pairs.
 * ExpectPoint asserts that a point exists before reading its coordinates.
 */
#include "core/common/Values/Blocks/BlockInteger.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"
#include "ui/Geometry/Point.h"
#include "ui/Geometry/Polyline/Polyline.h"
#include "ui/Geometry/Rectangle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

namespace {

using GeometryTest = ZorLeakCheckTest;

// A failed ASSERT_TRUE returns only from this helper, not from the calling test.
void ExpectPoint(IZorUiPoint* point, int64_t x, int64_t y)
{
    ASSERT_TRUE(point);
    EXPECT_EQ(point->GetX(), x);
    EXPECT_EQ(point->GetY(), y);
}

TEST_F(GeometryTest, RectangleFromOriginAndSizeAnswersEdgesAndCorners)
{
    const auto origin = CZorUiPoint::New(3, 4);
    const auto size = CZorUiPoint::New(10, 20);
    // The right edge is 3 + 10 = 13 and the bottom is 4 + 20 = 24.
    const auto rect = CZorUiRectangle::FromOriginAndSize(origin.Get(), size.Get());
    EXPECT_EQ(rect->GetLeft(), 3);
    EXPECT_EQ(rect->GetTop(), 4);
    EXPECT_EQ(rect->GetRight(), 13);
    EXPECT_EQ(rect->GetBottom(), 24);
    EXPECT_EQ(rect->GetWidth(), 10);
    EXPECT_EQ(rect->GetHeight(), 20);
    ExpectPoint(rect->GetTopLeft().Get(), 3, 4);
    ExpectPoint(rect->GetBottomRight().Get(), 13, 24);
    ExpectPoint(rect->GetSize().Get(), 10, 20);
    EXPECT_TRUE(CZorPtr<IZorUiRectangle>::Query(rect.Get()));
    // A rectangle answers its own interface but not the point interface.
    EXPECT_FALSE(CZorPtr<IZorUiPoint>::Query(rect.Get()));
}

TEST_F(GeometryTest, UnorderedAndExtremeEdgesAreKeptAsGiven)
{
    // Drawing code hands over rectangles whose edges are swapped by the flip.
    const auto swapped = CZorUiRectangle::New(50, 30, 0, 10);
    // New takes left, top, right and bottom, so the width is 0 - 50 and the height is 10 - 30.
    EXPECT_EQ(swapped->GetWidth(), -50);
    EXPECT_EQ(swapped->GetHeight(), -20);
    // Edges are not checked, so extreme ones wrap rather than trap.
    const auto wide = CZorUiRectangle::New(INT64_MIN, 0, INT64_MAX, 1);
    // INT64_MAX - INT64_MIN wraps to -1.
    EXPECT_EQ(wide->GetWidth(), -1);

    ZorTraceCapture traces;
    const auto fromNull = CZorUiRectangle::FromOriginAndSize(nullptr, nullptr);
    EXPECT_EQ(traces.Count(), 1u);
    // Null inputs are traced once, and the result has a right edge of 0.
    EXPECT_EQ(fromNull->GetRight(), 0);
}

CZorPtr<IZorBlockIntegerV> Block(std::initializer_list<int64_t> values)
{
    // The block is sized to the list, and its values are set in list order.
    auto block = CZorPtr<IZorBlockIntegerV>(ZorNew<CZorBlockIntegerV>(values.size()).Get());
    uint64_t i = 0;
    for (const int64_t v : values)
        block->Set(i++, v);
    return block;
}

TEST_F(GeometryTest, PolylineTakesTheBlockAndReadsPairs)
{
    auto holder = Block({1, 2, 3, 4, 5});
    IZorBlockIntegerV* const block = holder.Get();
    // Create takes the block out of holder. The raw pointer kept above lets the test change the
    // block afterwards.
    const auto polyline = XZorUiPolyline::Create(holder);
    ASSERT_TRUE(polyline);
    EXPECT_FALSE(holder) << "the holder is left empty";

    ZorTraceCapture traces;
    // Five values make two points. The odd fifth value is traced when GetCount is called.
    EXPECT_EQ(polyline->GetCount(), 2u);
    EXPECT_EQ(traces.Count(), 1u) << "an odd count is traced";
    int64_t x = 0;
    int64_t y = 0;
    // Point 1 is values 2 and 3 of the block, which are 3 and 4.
    polyline->GetPoint(1, &x, &y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
    // A null output is skipped, and the other is still filled.
    polyline->GetPoint(0, nullptr, &y);
    EXPECT_EQ(y, 2);

    // The same block, not a copy.
    block->Set(0, 7);
    polyline->GetPoint(0, &x, nullptr);
    EXPECT_EQ(x, 7);

    traces.Clear();
    // Point 2 would need values 4 and 5, but only value 4 exists. The call is traced and both
    // outputs are set to 0.
    polyline->GetPoint(2, &x, &y);
    EXPECT_EQ(traces.Count(), 1u) << "the fifth value is no point";
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);

    CZorPtr<IZorBlockIntegerV> empty;
    // An empty holder gives no polyline and adds one trace.
    EXPECT_FALSE(XZorUiPolyline::Create(empty));
    EXPECT_EQ(traces.Count(), 2u);
}

} // namespace
