/*
 * Checks CZorPrimitiveArray's capacity steps and element shifting on 64-bit values. CapacityFor
 * sets the capacity rule, and InsertAt, RemoveAt and Reserve follow it as the count changes.
 * Removing the last element frees the buffer. Bad indexes and freeing a non-empty array are traced
 * rather than fatal, so those tests count trace lines.
 */
#include "core/common/Sets/PrimitiveArray.h"

#include "core/common/Object/Tracer.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Array = CZorPrimitiveArray<uint64_t>;

TEST(PrimitiveArrayTest, CapacityRule)
{
    struct Case {
        uint64_t n;
        uint64_t capacity;
        uint64_t expected;
    };
    // From the rows: small sizes round up to 32, 128 or 512. A capacity of 2048 stays while the
    // count is at least half of it (1024, 1100) and shrinks once the count falls below (1023 to
    // 1024, 700 to 704). Outgrowing it (2049) gives 4096.
    const Case cases[] = {
        {0, 0, 0},        {0, 4096, 0},      {1, 0, 32},         {32, 0, 32},        {33, 32, 128},
        {128, 0, 128},    {129, 128, 512},   {512, 2048, 512},   {513, 512, 1024},   {1500, 512, 1536},
        {700, 2048, 704}, {1100, 2048, 2048}, {1024, 2048, 2048}, {1023, 2048, 1024}, {2049, 2048, 4096},
        {1000, 1000, 1024},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Array::CapacityFor(c.n, c.capacity), c.expected) << c.n << " with " << c.capacity;
}

TEST(PrimitiveArrayTest, GrowsAndShrinksInSteps)
{
    Array array;
    std::vector<uint64_t> capacities;
    for (uint64_t i = 0; i < 33; ++i) {
        *array.InsertAt(array.Count()) = i;
        if (capacities.empty() || capacities.back() != array.Capacity())
            capacities.push_back(array.Capacity());
    }
    EXPECT_EQ(capacities, (std::vector<uint64_t>{32, 128}));  // two reallocations

    // Going from 33 to 32 elements shrinks the capacity from 128 to 32 and shifts the rest down,
    // so slot 0 now holds 1.
    array.RemoveAt(0);
    EXPECT_EQ(array.Count(), 32u);
    EXPECT_EQ(array.Capacity(), 32u);
    EXPECT_EQ(*array.At(0), 1u);
    EXPECT_EQ(*array.At(31), 32u);

    while (array.Count() > 1)
        array.RemoveAt(array.Count() - 1);
    EXPECT_NE(array.Data(), nullptr);
    // Removing the last element releases the buffer: Data becomes null and the capacity 0.
    array.RemoveAt(0);
    EXPECT_EQ(array.Data(), nullptr);
    EXPECT_EQ(array.Capacity(), 0u);
}

TEST(PrimitiveArrayTest, LargeArrayShrinksOnlyBelowHalf)
{
    Array array;
    array.Reserve(2048);
    ASSERT_EQ(array.Capacity(), 2048u);
    for (uint64_t i = 0; i < 1025; ++i)
        *array.InsertAt(i) = i;
    EXPECT_EQ(array.Capacity(), 2048u);
    array.RemoveAt(0);  // 1024 is still half
    EXPECT_EQ(array.Capacity(), 2048u);
    array.RemoveAt(0);  // 1023 falls below half
    EXPECT_EQ(array.Capacity(), 1024u);
    EXPECT_EQ(*array.At(0), 2u);
    // The elements are taken off before Free, because Free on a non-empty array writes a trace.
    while (array.Count() > 0)
        array.TakeLast();
    array.Free();
}

TEST(PrimitiveArrayTest, ReserveBelowTheCountKeepsTheElements)
{
    Array array;
    for (uint64_t i = 0; i < 3; ++i)
        *array.InsertAt(i) = i + 7;
    ZorTraceCapture traces;
    // A Reserve below the count writes a trace and keeps a capacity that still holds all three
    // elements.
    array.Reserve(0);
    EXPECT_EQ(traces.Count(), 1u);
    ASSERT_GE(array.Capacity(), array.Count());
    ASSERT_EQ(array.Count(), 3u);
    EXPECT_EQ(*array.At(2), 9u);
    while (array.Count() > 0)
        array.TakeLast();
    array.Free();
}

TEST(PrimitiveArrayTest, InsertAndRemoveShiftElements)
{
    Array array;
    for (uint64_t v : {10, 30})
        *array.InsertAt(array.Count()) = v;
    *array.InsertAt(1) = 20;
    *array.InsertAt(0) = 0;
    ASSERT_EQ(array.Count(), 4u);
    EXPECT_EQ((std::vector<uint64_t>(array.Data(), array.Data() + 4)), (std::vector<uint64_t>{0, 10, 20, 30}));
    array.RemoveAt(2);
    EXPECT_EQ((std::vector<uint64_t>(array.Data(), array.Data() + 3)), (std::vector<uint64_t>{0, 10, 30}));
}

TEST(PrimitiveArrayTest, BadIndexesAreTracedAndHarmless)
{
    Array array;
    *array.InsertAt(0) = 7;
    ZorTraceCapture capture;

    // Index 1 is past the count, so At returns null and writes a trace.
    EXPECT_EQ(array.At(1), nullptr);
    EXPECT_EQ(capture.Count(), 1u);

    array.RemoveAt(5);
    EXPECT_EQ(capture.Count(), 2u);
    EXPECT_EQ(array.Count(), 1u);

    *array.InsertAt(9) = 8;  // taken as the count
    EXPECT_EQ(capture.Count(), 3u);
    ASSERT_EQ(array.Count(), 2u);
    EXPECT_EQ(*array.At(1), 8u);

    array.Free();  // elements still counted: the owner forgot to empty it
    EXPECT_EQ(capture.Count(), 4u);
    EXPECT_EQ(array.Count(), 0u);
    EXPECT_EQ(array.Data(), nullptr);
}

} // namespace
