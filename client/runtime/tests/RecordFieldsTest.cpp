#include "client/runtime/Input/RecordFields.h"

#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/Values/CompatibleParams/CompatibleParams.h"
#include "testing/FakeDataStream.h"
#include "testing/RcCheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>

namespace {

struct TestFigures {
    double first = 0;
    double second = 0;
    double third = 0;
};

constexpr QmrtRealField<TestFigures> kFigureFields[] = {
    {&TestFigures::first, 0x11, 0x21},
    {&TestFigures::second, 0x12, 0x22},
    {&TestFigures::third, 0x13, 0x23},
};
constexpr std::span<const QmrtRealField<TestFigures>> kFigureFieldSpan{kFigureFields};

constexpr TestFigures kStoredFigures{1.5, -2.25, 1e300};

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
        out->FailWritesFrom(failing);
        EXPECT_TRUE(FailedAt(QmrtWriteReals(*out, kStoredFigures, kFigureFieldSpan), kFigureFields[failing].writeSite, ZorErrFileIo));
        EXPECT_EQ(out->Values().size(), failing);

        const auto in = WrittenFigures(kStoredFigures);
        in->FailReadsFrom(failing);
        TestFigures read{7, 7, 7};
        EXPECT_TRUE(FailedAt(QmrtReadReals(*in, read, kFigureFieldSpan), kFigureFields[failing].readSite, ZorErrFileIo));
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
    EXPECT_EQ(stream->ReadPosition(), std::size(kFigureFields));
}

// The record end is read over whole, whether it holds no keys (as this
// program writes it) or a newer writer's keys, and the stream goes on after it.
TEST(RecordFieldsTest, RecordEndIsReadOverWhole)
{
    for (const bool withKeys : {false, true}) {
        SCOPED_TRACE(withKeys);
        const auto stream = ZorNew<CZorFakeDataStream>();
        stream->AddLoaderOf<CZorCompatibleParams>();
        if (withKeys) {
            XZorCompatibleParams params;
            params.SetUnsigned(5, 9);
            ASSERT_FALSE(params.Write(*stream));
        } else {
            ASSERT_FALSE(QmrtWriteRecordEnd(*stream, 0x31));
        }
        ASSERT_FALSE(stream->WriteBool(true));
        EXPECT_FALSE(QmrtReadRecordEnd(*stream, nullptr, 0x32));
        bool next = false;
        ASSERT_FALSE(stream->ReadBool(next));
        EXPECT_TRUE(next);
        EXPECT_EQ(stream->ReadPosition(), stream->Values().size());
    }
}

TEST(RecordFieldsTest, RecordEndNamesItsSite)
{
    const auto out = ZorNew<CZorFakeDataStream>();
    out->FailWritesFrom(0);
    EXPECT_TRUE(FailedAt(QmrtWriteRecordEnd(*out, 0x31), 0x31, ZorErrFileIo));

    const auto in = ZorNew<CZorFakeDataStream>();
    ASSERT_FALSE(QmrtWriteRecordEnd(*in, 0x31));
    in->FailReadsFrom(0);
    EXPECT_TRUE(FailedAt(QmrtReadRecordEnd(*in, nullptr, 0x32), 0x32, ZorErrFileIo));
}
