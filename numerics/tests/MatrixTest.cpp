/*
 * Checks CZorLabMatrix: its row-major layout over a block of doubles that it keeps, its handling
 * of a non-block or a short block, and XZorLabMatrix::SetIdentity. It also checks the stored form:
 * rows, cols, then the block's count and elements. Loading must refuse a shape that does not match
 * the stored count, and each failing stream read or write must report its field's site.
 */
#include "numerics/Algebra/LinearAlgebra/Matrix.h"

#include "core/common/Object/Tracer.h"
#include "numerics/Algebra/LinearAlgebra/SymmetricMatrix.h"
#include "numerics/tests/MatrixSupport.h"
#include "testing/FakeDataStream.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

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
    // GetSize accepts a null row pointer.
    fresh->GetSize(nullptr, &cols);
    EXPECT_EQ(cols, 3u);
    EXPECT_EQ(ZorTestSize(fresh.Get()), (Size{2, 3}));
    EXPECT_EQ(ZorTestElements(fresh.Get()), V(6, 0.0));

    // A given block is kept, not copied, so its elements show the layout.
    const auto block = ZorTestBlockM(V(6, 0.0));
    const auto matrix = ZorNew<CZorLabMatrix>(2, 3, block.Get());
    // With 3 columns, (1, 2) lands at index 1 * 3 + 2 = 5 and (0, 1) at index 1.
    matrix->Set(1, 2, 5);
    matrix->Set(0, 1, 7);
    EXPECT_EQ(ZorTestBlockValues(block.Get()), (V{0, 7, 0, 0, 0, 5}));
    EXPECT_EQ(matrix->Get(1, 2), 5);
}

TEST_F(MatrixTest, ForeignObjectOrShortBlockStaysSafe)
{
    ZorTraceCapture capture;
    const auto notABlock = ZorTestMatrix(1, 1);
    // Passing a matrix where a block is expected traces once and leaves the matrix reading 0.
    const auto empty = ZorNew<CZorLabMatrix>(2, 2, notABlock.Get());
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_EQ(empty->Get(0, 0), 0.0);

    // The size is taken as given: elements beyond the block are the block's to trace.
    const auto shortBlock = ZorNew<CZorLabMatrix>(2, 2, ZorTestBlockM({7}).Get());
    capture.Clear();
    EXPECT_EQ(shortBlock->Get(0, 0), 7);
    // (1, 1) is element 3 of a one-element block: the read gives 0 and, with the Set below it,
    // leaves two traces.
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
    // Only the leading min(rows, cols) diagonal gets x; every other element, including the preset
    // 9s, becomes 0, and x = 0 clears the whole matrix.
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
    ASSERT_EQ(capture.Count(), 1u);
    // Trace lines name the unit inside its library's folder, wherever the
    // sources were built.
    const std::u16string line = capture.Lines()[0];
    EXPECT_TRUE(line.starts_with(u"*** ") && line.ends_with(u" Algebra/LinearAlgebra/Matrix.cpp ***"))
        << ::testing::PrintToString(line);
}

TEST_F(MatrixTest, BodyIsRowsColsThenTheBlockBody)
{
    const auto stream = ZorNew<CZorFakeDataStream>();
    ASSERT_FALSE(CZorPtr<IZorDataStreamable>::Query(ZorTestMatrix(1, 1, {2.5}))->Serialize(*stream));
    // The expected body is rows 1, cols 1, the block's count 1, then the raw bits of 2.5.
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
}

// A project file is outside input: a shape that does not cover the stored
// elements exactly would make every loop over the matrix run off them (or,
// at 2^32 x 2^32, practically forever).
TEST_F(MatrixTest, RefusesAShapeThatDoesNotMatchItsElements)
{
    struct Case {
        uint64_t rows;
        uint64_t cols;
        uint64_t count;
    };
    constexpr uint64_t kShapeSite = ZOR_SITE("Matrix.cpp:Load.Shape");
    // Rows times cols must equal the stored count. 3 x 3 over 4 is short and 1 x 2 over 3 is long.
    // 2^32 x 2^32 wraps to 0 in 64 bits, so it must be refused even though a wrapped product would
    // equal the count 0.
    for (const Case& c : {Case{3, 3, 4}, Case{2, 2, 1}, Case{1, 2, 3}, Case{1ull << 32, 1ull << 32, 0},
                          Case{UINT64_MAX, 2, 2}}) {
        CZorPtr<IZorBase> read;
        EXPECT_TRUE(FailedWith(ZorTestLoadStored(CZorLabMatrix::Load, {c.rows, c.cols}, c.count, read), kShapeSite,
                               ZorErrBadData, 0))
            << c.rows << " x " << c.cols << " over " << c.count;
        EXPECT_TRUE(read.IsNull());
    }
    // A 0 x 5 shape over no elements and a 2 x 3 shape over 6 both match, and both load.
    for (const Case& c : {Case{0, 5, 0}, Case{2, 3, 6}}) {
        CZorPtr<IZorBase> read;
        ASSERT_FALSE(ZorTestLoadStored(CZorLabMatrix::Load, {c.rows, c.cols}, c.count, read));
        const auto loaded = CZorPtr<IZorLabMatrix>::Query(read);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(ZorTestSize(loaded.Get()), (Size{c.rows, c.cols}));
    }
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
