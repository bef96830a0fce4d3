/*
 * Tests the table-driven helpers that write, read, compare and hash a record's double fields, and
 * the marker that ends a record. A table of member pointers, each with its own write and read
 * site, fixes the order in which fields pass through a fake data stream. A failure at one field is
 * reported at that field's site and stops the walk there. Comparison and hashing walk the same
 * table. The record end must be read over whole, whatever keys it carries, so the stream can go on
 * after it.
 */
#include "client/runtime/Input/RecordFields.h"

#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/Values/CompatibleParams/CompatibleParams.h"
#include "testing/FakeDataStream.h"
#include "testing/RcCheck.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <span>

namespace {

struct TestFigures {
    double first = 0;
    double second = 0;
    double third = 0;
};

// Table order is stream order; sites 0x11–0x13 and 0x21–0x23 tie each failure to one field.
constexpr QmrtRealField<TestFigures> kFigureFields[] = {
    {&TestFigures::first, ZorWriteSite{0x11}, ZorReadSite{0x21}},
    {&TestFigures::second, ZorWriteSite{0x12}, ZorReadSite{0x22}},
    {&TestFigures::third, ZorWriteSite{0x13}, ZorReadSite{0x23}},
};
constexpr std::span<const QmrtRealField<TestFigures>> kFigureFieldSpan{kFigureFields};

// Three distinct values, one of large magnitude, so a round trip shows each field landed in its
// own slot.
constexpr TestFigures kStoredFigures{1.5, -2.25, 1e300};

constexpr ZorWriteSite kEndWriteSite{0x31};
constexpr ZorReadSite kEndReadSite{0x32};

// Writes figures through the table into a fresh fake stream; a failure only marks the test, and
// the stream is returned anyway.
CZorPtr<CZorFakeDataStream> WrittenFigures(const TestFigures& figures)
{
    const auto stream = ZorNew<CZorFakeDataStream>();
    EXPECT_FALSE(QmrtWriteReals(*stream, figures, kFigureFieldSpan));
    return stream;
}

} // namespace

// Each field's failure names that field's site, and nothing after it is
// written or read; the fields before a failed read keep what they read.
TEST(RecordFieldsTest, RealsNameTheFailingFieldsSite)
{
    for (size_t failing = 0; failing < std::size(kFigureFields); ++failing) {
        SCOPED_TRACE(failing);
        const auto out = ZorNew<CZorFakeDataStream>();
        // The write at index `failing` fails, so exactly `failing` values reach the stream before
        // the error.
        out->FailWritesFrom(failing);
        EXPECT_TRUE(FailedAt(QmrtWriteReals(*out, kStoredFigures, kFigureFieldSpan),
                             kFigureFields[failing].writeSite.Id(), ZorErrFileIo));
        EXPECT_EQ(out->Values().size(), failing);

        const auto in = WrittenFigures(kStoredFigures);
        in->FailReadsFrom(failing);
        // Every field starts at 7. After the failed read, the fields before the failure hold the
        // stored values and the rest still hold 7.
        TestFigures read{7, 7, 7};
        EXPECT_TRUE(FailedAt(QmrtReadReals(*in, read, kFigureFieldSpan), kFigureFields[failing].readSite.Id(),
                             ZorErrFileIo));
        const double expected[] = {kStoredFigures.first, kStoredFigures.second, kStoredFigures.third};
        for (size_t k = 0; k < std::size(kFigureFields); ++k)
            EXPECT_EQ(read.*kFigureFields[k].field, k < failing ? expected[k] : 7.0) << k;
    }
}

TEST(RecordFieldsTest, RealsRoundTripInTableOrder)
{
    const auto stream = WrittenFigures(kStoredFigures);
    ASSERT_EQ(stream->Values().size(), std::size(kFigureFields));
    TestFigures read;
    ASSERT_FALSE(QmrtReadReals(*stream, read, kFigureFieldSpan));
    EXPECT_EQ(read.first, kStoredFigures.first);
    EXPECT_EQ(read.second, kStoredFigures.second);
    EXPECT_EQ(read.third, kStoredFigures.third);
    // All three values, and nothing beyond them, were consumed.
    EXPECT_EQ(stream->ReadPosition(), std::size(kFigureFields));
}

TEST(RecordFieldsTest, TheFirstDifferingFieldInTableOrderDecides)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        TestFigures a;
        TestFigures b;
        int64_t order;
    };
    // Comparison is lexicographic in table order and checked both ways. {1,2,3} beats {0,9,9} on
    // the first field alone. A NaN first field counts as neither side, so the third field, 3 < 4,
    // decides. -0.0 equals 0.0.
    const Case cases[] = {
        {{1, 2, 3}, {1, 2, 3}, 0},
        {{1, 2, 3}, {0, 9, 9}, 1},   // the first field outweighs the later ones
        {{1, 2, 3}, {1, 5, 0}, -1},
        {{1, 2, 3}, {1, 2, 4}, -1},
        {{nan, 2, 3}, {1, 2, 4}, -1}, // a NaN is neither larger nor smaller
        {{-0.0, 2, 3}, {0.0, 2, 3}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QmrtCompareReals(c.a, c.b, kFigureFieldSpan), c.order) << c.a.first << " " << c.b.first;
        EXPECT_EQ(QmrtCompareReals(c.b, c.a, kFigureFieldSpan), -c.order) << c.a.first << " " << c.b.first;
    }
}

// The sum of the bit patterns, wrapping around: 1.0 is 0x3ff0..., and two
// halves of the range add up past 2^64.
TEST(RecordFieldsTest, HashSumsTheFieldsBitPatterns)
{
    struct Case {
        TestFigures figures;
        uint64_t hash;
    };
    // Two of these patterns sum to 0x10000000000000002, which wraps to 2; adding 2.0's pattern
    // 0x4000000000000000 gives 0x4000000000000002.
    const double top = std::bit_cast<double>(uint64_t{0x8000000000000001});
    const Case cases[] = {
        {{0, 0, 0}, 0},
        {{1.0, 0, 0}, 0x3ff0000000000000},
        {{1.0, 1.0, 0}, 0x7fe0000000000000},
        {{top, top, 2.0}, 0x4000000000000002},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QmrtHashReals(c.figures, kFigureFieldSpan), c.hash) << c.figures.first;
}

// The record end is read over whole, whether it holds no keys (as this
// program writes it) or a newer writer's keys, and the stream goes on after it.
TEST(RecordFieldsTest, RecordEndIsReadOverWhole)
{
    for (const bool withKeys : {false, true}) {
        SCOPED_TRACE(withKeys);
        const auto stream = ZorNew<CZorFakeDataStream>();
        // Registers the params class's loader on the fake stream, used when the case writes a
        // params object.
        stream->AddLoaderOf<CZorCompatibleParams>();
        if (withKeys) {
            XZorCompatibleParams params;
            // One key that a reader which does not know it must still step over.
            params.SetUnsigned(5, 9);
            ASSERT_FALSE(params.Write(*stream));
        } else {
            ASSERT_FALSE(QmrtWriteRecordEnd(*stream, kEndWriteSite));
        }
        ASSERT_FALSE(stream->WriteBool(true));
        EXPECT_FALSE(QmrtReadRecordEnd(*stream, nullptr, kEndReadSite));
        bool next = false;
        ASSERT_FALSE(stream->ReadBool(next));
        EXPECT_TRUE(next);
        // Every value written, the trailing bool included, has been consumed.
        EXPECT_EQ(stream->ReadPosition(), stream->Values().size());
    }
}

TEST(RecordFieldsTest, RecordEndNamesItsSite)
{
    const auto out = ZorNew<CZorFakeDataStream>();
    // The very first write fails, so the record end's write reports its own site.
    out->FailWritesFrom(0);
    EXPECT_TRUE(FailedAt(QmrtWriteRecordEnd(*out, kEndWriteSite), kEndWriteSite.Id(), ZorErrFileIo));

    const auto in = ZorNew<CZorFakeDataStream>();
    ASSERT_FALSE(QmrtWriteRecordEnd(*in, kEndWriteSite));
    in->FailReadsFrom(0);
    EXPECT_TRUE(FailedAt(QmrtReadRecordEnd(*in, nullptr, kEndReadSite), kEndReadSite.Id(), ZorErrFileIo));
}
