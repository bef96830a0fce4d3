/*
 * Checks how a cumulative-data record is written and read back: its symbols, weights block and
 * matrix, five statistics, validity span, cycle index and detailed flag. Round trips must
 * reproduce every value, including a span of -1, which the stream holds as an unsigned integer.
 * Stored builds record bodies by hand, so the reader's checks on the three object slots can be fed
 * objects of the wrong kind. The failure-site lists pin down which field a failed write or read
 * reports.
 */
#include "client/runtime/Input/CumulativeData.h"
#include "client/runtime/tests/RecordSupport.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
#include "numerics/Algebra/LinearAlgebra/Matrix.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace qmrt_record_test;

class CumulativeDataTest : public ZorLeakCheckTest {
protected:
    CZorPtr<IZorIntegerMap> registry_ = Registry<CQmrtCumulativeData>();
    // Five statistics in stored order; the last, 9.5, is what GetYears returns after a round trip.
    const QmrtCumulativeStatistics statistics_{1.2, 0.3, 1.05, 0.2, 9.5};

    static CZorPtr<IZorArray> Symbols()
    {
        XZorArray::Builder b;
        XZorArray::New(b);
        XZorArray::Append(b, XZorString::Of(u"AAA").Get());
        XZorArray::Append(b, XZorString::Of(u"BBB").Get());
        CZorPtr<IZorArray> out;
        XZorArray::Freeze(b, out);
        return out;
    }

    // A three-element block with only indexes 0 and 2 set; -0.25 at index 2 shows that negative
    // weights survive.
    static CZorPtr<IZorBlockReal> Weights()
    {
        XZorBlockReal::Builder b;
        XZorBlockReal::New(b, 3);
        b->Set(0, 0.5);
        b->Set(2, -0.25);
        CZorPtr<IZorBlockReal> out;
        XZorBlockReal::Freeze(b, out);
        return out;
    }

    // A record's body with the three objects given and the rest fixed.
    static ByteVector Stored(IZorBase* symbols, IZorBase* block, IZorBase* matrix)
    {
        // Uses EXPECT because gtest's ASSERT macros only work in functions returning void. After
        // the three objects come five reals 0 to 4, span 0, cycle 0, detailed false and a final
        // null object.
        Writer w;
        EXPECT_FALSE(w.Out().WriteUInteger(CQmrtCumulativeData::kClassId));
        EXPECT_FALSE(w.Out().WriteObject(symbols));
        EXPECT_FALSE(w.Out().WriteObject(block));
        EXPECT_FALSE(w.Out().WriteObject(matrix));
        for (int i = 0; i < 5; ++i)
            EXPECT_FALSE(w.Out().WriteReal(i));
        EXPECT_FALSE(w.Out().WriteUInteger(0));
        EXPECT_FALSE(w.Out().WriteUInteger(0));
        EXPECT_FALSE(w.Out().WriteBool(false));
        EXPECT_FALSE(w.Out().WriteObject(nullptr));
        return w.Bytes();
    }
};

TEST_F(CumulativeDataTest, DetailedCycleRoundTripsBitForBit)
{
    const auto matrix = ZorNew<CZorLabMatrix>(2, 2);
    matrix->Set(0, 1, 0.75);
    // A large positive span and -1 must both come back unchanged.
    for (const int64_t span : {int64_t{86'400'000'000}, int64_t{-1}}) {
        const auto data =
            ZorNew<CQmrtCumulativeData>(Symbols().Get(), Weights().Get(), matrix->AsBase(), statistics_, span, 0, true);
        CZorPtr<IZorBase> read;
        ASSERT_TRUE(RoundTrips(data->AsBase(), registry_.Get(), read));
        const auto back = CZorPtr<IQmrtCumulativeData>::Query(read);
        ASSERT_TRUE(back);
        int64_t readSpan = 0;
        back->GetValiditySpan(readSpan);
        EXPECT_EQ(readSpan, span);
        EXPECT_TRUE(back->IsDetailed());
        EXPECT_EQ(back->GetYears(), 9.5);
        CZorPtr<IZorLabMatrix> readMatrix;
        back->GetMatrix(readMatrix);
        ASSERT_TRUE(readMatrix);
        EXPECT_EQ(readMatrix->Get(0, 1), 0.75);
        CZorPtr<IZorBlockReal> block;
        back->GetBlock(block);
        ASSERT_TRUE(block);
        EXPECT_EQ(block->Get(2), -0.25);
    }

    // -1 is stored as all ones, after the three objects and five reals.
    const auto data = ZorNew<CQmrtCumulativeData>(Symbols().Get(), nullptr, nullptr, statistics_, -1, 0, true);
    const auto in = ReaderOver(Written(data->AsBase()));
    uint64_t value = 0;
    CZorPtr<IZorBase> object;
    double real = 0;
    ASSERT_FALSE(in->ReadUInteger(value));
    for (int i = 0; i < 3; ++i)
        ASSERT_FALSE(in->ReadObject(registry_.Get(), object));
    for (int i = 0; i < 5; ++i)
        ASSERT_FALSE(in->ReadReal(real));
    ASSERT_FALSE(in->ReadUInteger(value));
    // The int64 value -1, written as an unsigned integer, reads back with all 64 bits set.
    EXPECT_EQ(value, 0xffffffffffffffffu);
}

// A failed write or read names the field it stopped at, in the stored order.
TEST_F(CumulativeDataTest, FailuresNameTheFieldsSites)
{
    const auto data = ZorNew<CQmrtCumulativeData>(Symbols().Get(), Weights().Get(), nullptr, statistics_, 86400, 0,
                                                  true);
    const std::vector<uint64_t> writes = {
        0x3d221e71490cfced, 0x4db8262b8d740f27, 0x5e9ea8a529573a29, // symbols, block, matrix
        0x2a0e3c112b46a362, 0xf714c422849ff149, 0x5e20140739c5c84b, 0x89cc0d7535f25f31, 0xc9b7b0b579b937ca,
        0x1263f4e06c5d734e, 0x7fa93361aa0d1782, 0x94979a1adce8ad27, // span, cycle, detailed
        0xdab88ab1afa970f3, // end
    };
    // Block and matrix share one read site.
    const std::vector<uint64_t> reads = {
        0x1d12c1f4a81ad502, 0x740816f024f59a05, 0xf644f123fa51a3ab, 0xbe192a21edd940f,  0x22ed0a2a19967655,
        0x9085523138b47010, 0xec5f0a2173bcf25f, 0x91b568cc17567cda, 0x3815024d36dbbad6, 0xb80be71734626582,
        0x37e5029a739eefdf,
    };
    // The write list has twelve sites: three objects, five reals, span, cycle, detailed and end.
    // The read list has eleven, because block and matrix report one shared site.
    EXPECT_EQ(WriteFailureSites(data.Get()), writes);
    EXPECT_EQ(ReadFailureSites(data.Get(), &CQmrtCumulativeData::Load, registry_.Get()), reads);
}

TEST_F(CumulativeDataTest, LaterCycleReadsBackWithoutWeights)
{
    // A later cycle built without block or matrix and not detailed; the reader must accept both
    // nulls and keep cycle index 3.
    const auto data = ZorNew<CQmrtCumulativeData>(Symbols().Get(), nullptr, nullptr, statistics_, 0, 3, false);
    CZorPtr<IZorBase> read;
    ASSERT_FALSE(ReadBack(Written(data->AsBase()), registry_.Get(), read));
    const auto back = CZorPtr<IQmrtCumulativeData>::Query(read);
    ASSERT_TRUE(back);
    CZorPtr<IZorBlockReal> block;
    CZorPtr<IZorLabMatrix> matrix;
    back->GetBlock(block);
    back->GetMatrix(matrix);
    EXPECT_FALSE(block);
    EXPECT_FALSE(matrix);
    EXPECT_FALSE(back->IsDetailed());
    EXPECT_EQ(back->GetCycleIndex(), 3u);
    CZorPtr<IZorArray> symbols;
    back->GetSymbols(symbols);
    ASSERT_TRUE(symbols);
    EXPECT_EQ(symbols->GetCount(), 2u);
}

TEST_F(CumulativeDataTest, ReaderChecksTheObjectKinds)
{
    const auto symbols = Symbols();
    const auto text = XZorString::Of(u"x");
    struct Case {
        const char* name;
        IZorBase* symbols;
        IZorBase* block;
        IZorBase* matrix;
        uint64_t site;
    };
    // Null and string symbols both fail at the symbols site. A string in either the block or the
    // matrix slot fails at their shared site.
    const std::vector<Case> cases = {
        {"null symbols", nullptr, nullptr, nullptr, 0x5ad6b210a68e3d20},
        {"string symbols", text.Get(), nullptr, nullptr, 0x5ad6b210a68e3d20},
        {"string block", symbols.Get(), text.Get(), nullptr, 0x260281a29094ef45},
        {"string matrix", symbols.Get(), nullptr, text.Get(), 0x260281a29094ef45},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(RefusedAt(Stored(c.symbols, c.block, c.matrix), registry_.Get(), c.site)) << c.name;

    // Written without symbols, refused when read; built, then read, traced.
    const ZorTraceCapture traces;
    // The constructor and the writer both take null symbols, so the refusal only appears on
    // reading.
    const auto orphan = ZorNew<CQmrtCumulativeData>(nullptr, nullptr, nullptr, statistics_, 0, 1, false);
    CZorPtr<IZorBase> read;
    EXPECT_TRUE(FailedWith(ReadBack(Written(orphan->AsBase()), registry_.Get(), read), 0x5ad6b210a68e3d20,
                           ZorErrBadData, 0));
    EXPECT_EQ(traces.Count(), 2u);
}

} // namespace
