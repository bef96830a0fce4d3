#include "numerics/Algebra/LinearAlgebra/Matrix.h"

#include "core/common/Object/Tracer.h"
#include "core/common/tests/FakeDataStream.h"
#include "core/common/tests/LeakCheck.h"
#include "numerics/Algebra/LinearAlgebra/SymmetricMatrix.h"
#include "numerics/tests/MatrixSupport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using V = std::vector<double>;
using Kind = CZorFakeDataStream::Kind;
using Size = std::pair<uint64_t, uint64_t>;

class MatrixTest : public ZorLeakCheckTest {};

TEST_F(MatrixTest, IsRowMajorOverItsBlock)
{
    const auto fresh = ZorTestMatrix(2, 3);
    uint64_t cols = 0;
    fresh->GetSize(nullptr, &cols);
    EXPECT_EQ(cols, 3u);
    EXPECT_EQ(ZorTestSize(fresh.Get()), (Size{2, 3}));
    EXPECT_EQ(ZorTestElements(fresh.Get()), V(6, 0.0));

    // A given block is kept, not copied, so its elements show the layout.
    const auto block = ZorTestBlockM(V(6, 0.0));
    const auto matrix = ZorNew<CZorLabMatrix>(2, 3, block.Get());
    matrix->Set(1, 2, 5);
    matrix->Set(0, 1, 7);
    EXPECT_EQ(ZorTestBlockValues(block.Get()), (V{0, 7, 0, 0, 0, 5}));
    EXPECT_EQ(matrix->Get(1, 2), 5);
}

TEST_F(MatrixTest, ForeignObjectOrShortBlockStaysSafe)
{
    ZorTraceCapture capture;
    const auto notABlock = ZorTestMatrix(1, 1);
    const auto empty = ZorNew<CZorLabMatrix>(2, 2, notABlock.Get());
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_EQ(empty->Get(0, 0), 0.0);

    // The size is taken as given: elements beyond the block are the block's to trace.
    const auto shortBlock = ZorNew<CZorLabMatrix>(2, 2, ZorTestBlockM({7}).Get());
    capture.Clear();
    EXPECT_EQ(shortBlock->Get(0, 0), 7);
    EXPECT_EQ(shortBlock->Get(1, 1), 0.0);
    shortBlock->Set(1, 1, 3);
    EXPECT_EQ(capture.Count(), 2u);
}

TEST_F(MatrixTest, SetIdentityCoversTheLeadingSquare)
{
    struct Case {
        uint64_t rows;
        uint64_t cols;
        double x;
        V expected;
    };
    for (const Case& c : {Case{2, 3, 3, {3, 0, 0, 0, 3, 0}}, Case{3, 2, 1, {1, 0, 0, 1, 0, 0}},
                          Case{2, 2, 0, {0, 0, 0, 0}}}) {
        const auto matrix = ZorTestMatrix(c.rows, c.cols, V(c.rows * c.cols, 9.0));
        XZorLabMatrix::SetIdentity(matrix.Get(), c.x);
        EXPECT_EQ(ZorTestElements(matrix.Get()), c.expected) << c.rows << "x" << c.cols;
    }
    const auto symmetric = ZorNew<CZorLabSymmetricMatrix>(2);
    XZorLabMatrix::SetIdentity(symmetric.Get(), 2);
    EXPECT_EQ(ZorTestElements(symmetric.Get()), (V{2, 0, 0, 2}));

    ZorTraceCapture capture;
    XZorLabMatrix::SetIdentity(nullptr, 1);
    EXPECT_EQ(capture.Count(), 1u);
}

TEST_F(MatrixTest, BodyIsRowsColsThenTheBlockBody)
{
    const auto stream = ZorNew<CZorFakeDataStream>();
    ASSERT_FALSE(CZorPtr<IZorDataStreamable>::Query(ZorTestMatrix(1, 1, {2.5}))->Serialize(*stream));
    EXPECT_EQ(ZorTestWritten(*stream), (std::vector<std::pair<Kind, uint64_t>>{{Kind::UInteger, 1},
                                                                                {Kind::UInteger, 1},
                                                                                {Kind::UInteger, 1},
                                                                                {Kind::Real, ZorTestBits(2.5)}}));
}

TEST_F(MatrixTest, ReadsBackWithSizeAndElements)
{
    const auto matrix = ZorTestMatrix(2, 3, {1, -2, 3.5, 4, 0, 6e300});
    const auto back = ZorTestRoundTrip(matrix.Get());
    ASSERT_TRUE(back);
    EXPECT_EQ(ZorTestSize(back.Get()), (Size{2, 3}));
    EXPECT_EQ(ZorTestElements(back.Get()), ZorTestElements(matrix.Get()));

    // A stored block shorter than rows x cols is taken as it is.
    const auto stream = ZorNew<CZorFakeDataStream>();
    for (const uint64_t value : {2, 2, 1})
        ASSERT_FALSE(stream->WriteUInteger(value));
    ASSERT_FALSE(stream->WriteReal(7));
    CZorPtr<IZorBase> read;
    ASSERT_FALSE(CZorLabMatrix::Load(*stream, nullptr, read));
    const auto loaded = CZorPtr<IZorLabMatrix>::Query(read);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(ZorTestSize(loaded.Get()), (Size{2, 2}));
    EXPECT_EQ(loaded->Get(0, 0), 7);
}

TEST_F(MatrixTest, EachFailingFieldNamesItsSite)
{
    struct Case {
        size_t failFrom;
        uint64_t writeSite;
        uint64_t readSite;
    };
    const auto matrix = ZorTestMatrix(1, 2, {1, 2});
    // rows, cols, the block's count, its second element.
    for (const Case& c : {Case{0, 0xa97e4668954dc2bf, 0xdada11fb050c8cbf}, Case{1, 0xd0b0b8f64842d157, 0xeda89b9aeb7c00fb},
                          Case{2, 0xa790bfae496ac328, 0xb2924228caf1d69a}, Case{4, 0xa790bfae496ac328, 0xb2924228caf1d69a}})
        ZorTestExpectFailureSites(matrix.Get(), CZorLabMatrix::Load, c.failFrom, c.writeSite, c.readSite);
}

} // namespace
