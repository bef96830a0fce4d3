/*
 * Tests the symmetric matrix, which stores only the upper triangle row by row in a real block. For
 * n = 3 that is (0,0), (0,1), (0,2), (1,1), (1,2), (2,2). The size is derived from the block
 * count, and serialization writes the block body alone. Loading rejects a count that is not
 * triangular, and each failing field reports its own site.
 */
#include "numerics/Algebra/LinearAlgebra/SymmetricMatrix.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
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

class SymmetricMatrixTest : public ZorLeakCheckTest {};

// Wraps an existing block, so writes through the matrix land in that block.
CZorPtr<IZorLabMatrix> Over(IZorBase* block)
{
    const auto matrix = ZorNew<CZorLabSymmetricMatrix>(block);
    return CZorPtr<IZorLabMatrix>(static_cast<IZorLabMatrix*>(matrix.Get()));
}

TEST_F(SymmetricMatrixTest, KeepsEachPairOnceInTheUpperTriangle)
{
    const auto block = ZorTestBlockM(V(6, 0.0));
    const auto matrix = Over(block.Get());
    EXPECT_EQ(ZorTestSize(matrix.Get()), (Size{3, 3}));
    // (2, 0) and (0, 2) share packed index 2.
    matrix->Set(2, 0, 7);
    EXPECT_EQ(matrix->Get(0, 2), 7);
    EXPECT_EQ(matrix->Get(2, 0), 7);
    EXPECT_EQ(ZorTestBlockValues(block.Get()), (V{0, 0, 7, 0, 0, 0}));

    const auto numbered = Over(ZorTestBlockM({0, 1, 2, 3, 4, 5}).Get());
    EXPECT_EQ(ZorTestElements(numbered.Get()), (V{0, 1, 2, 1, 3, 4, 2, 4, 5}));

    // Size constructor: n(n + 1) / 2 zeros.
    const auto fresh = ZorNew<CZorLabSymmetricMatrix>(4);
    EXPECT_EQ(ZorTestElements(fresh.Get()), V(16, 0.0));
}

TEST_F(SymmetricMatrixTest, SizeFollowsTheBlockCount)
{
    struct Case {
        uint64_t count;
        uint64_t n;
        size_t traces;
    };
    // n is the largest size with n(n + 1) / 2 within the count, so 9 gives 3. A count with
    // elements left over is traced once.
    for (const Case& c : {Case{0, 0, 0}, Case{1, 1, 0}, Case{2, 1, 1}, Case{3, 2, 0}, Case{4, 2, 1}, Case{6, 3, 0},
                          Case{9, 3, 1}, Case{5050, 100, 0}}) {
        ZorTraceCapture capture;
        const auto matrix = Over(ZorTestBlockM(V(c.count, 0.0)).Get());
        EXPECT_EQ(ZorTestSize(matrix.Get()).first, c.n) << c.count;
        EXPECT_EQ(capture.Count(), c.traces) << c.count;
    }
    // The square root must not lose an odd integer to rounding at any size.
    for (uint64_t n = 1; n < 3000000; n += 997)
        ASSERT_EQ(CZorLabSymmetricMatrix::SizeForCount(n * (n + 1) / 2), n);
}

TEST_F(SymmetricMatrixTest, UnsettableBlockOrIndexBeyondItIsTraced)
{
    ZorTraceCapture capture;
    // A frozen block cannot be set, so wrapping it is traced once and the matrix gets size 0.
    XZorBlockReal::Builder b;
    XZorBlockReal::New(b, 3);
    CZorPtr<IZorBlockReal> fixed;
    XZorBlockReal::Freeze(b, fixed);
    const auto matrix = Over(fixed.Get());
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_EQ(ZorTestSize(matrix.Get()).first, 0u);

    const auto small = ZorNew<CZorLabSymmetricMatrix>(2);
    capture.Clear();
    small->Set(0, 5, 1);  // index 5 of a block of 3: the matrix and the block trace
    // Get at the same out-of-range index reads 0. Set and Get together give four traces.
    EXPECT_EQ(small->Get(0, 5), 0.0);
    EXPECT_EQ(capture.Count(), 4u);
    EXPECT_EQ(ZorTestElements(small.Get()), V(4, 0.0));
}

TEST_F(SymmetricMatrixTest, BodyIsTheBlockBodyAlone)
{
    const auto stream = ZorNew<CZorFakeDataStream>();
    const auto matrix = Over(ZorTestBlockM({1, 2, 3}).Get());
    // One unsigned count followed by the reals, with no separate size field.
    ASSERT_FALSE(CZorPtr<IZorDataStreamable>::Query(matrix)->Serialize(*stream));
    EXPECT_EQ(ZorTestWritten(*stream), (std::vector<std::pair<Kind, uint64_t>>{{Kind::UInteger, 3},
                                                                                {Kind::Real, ZorTestBits(1)},
                                                                                {Kind::Real, ZorTestBits(2)},
                                                                                {Kind::Real, ZorTestBits(3)}}));
}

TEST_F(SymmetricMatrixTest, ReadsBackWithSizeAndElements)
{
    const auto matrix = ZorNew<CZorLabSymmetricMatrix>(3);
    matrix->Set(0, 1, 1.5);
    matrix->Set(2, 2, -4);
    const auto back = ZorTestRoundTrip(matrix.Get());
    ASSERT_TRUE(back);
    EXPECT_EQ(ZorTestSize(back.Get()), (Size{3, 3}));
    EXPECT_EQ(ZorTestElements(back.Get()), ZorTestElements(matrix.Get()));
}

// The size comes from the stored count, so a count that is not n(n+1)/2
// would leave part of the last row outside the elements.
TEST_F(SymmetricMatrixTest, RefusesACountThatIsNotTriangular)
{
    constexpr uint64_t kShapeSite = ZOR_SITE("SymmetricMatrix.cpp:Load.Shape");
    for (const uint64_t count : {2u, 4u, 5u, 7u, 9u}) {
        CZorPtr<IZorBase> read;
        // Every non-triangular count fails at the shape site with ZorErrBadData and leaves read
        // null.
        EXPECT_TRUE(FailedWith(ZorTestLoadStored(CZorLabSymmetricMatrix::Load, {}, count, read), kShapeSite,
                               ZorErrBadData, 0))
            << count;
        EXPECT_TRUE(read.IsNull());
    }
    for (const uint64_t n : {0u, 1u, 2u, 3u, 4u}) {
        CZorPtr<IZorBase> read;
        // Triangular counts 0, 1, 3, 6 and 10 load as square matrices of size n.
        ASSERT_FALSE(ZorTestLoadStored(CZorLabSymmetricMatrix::Load, {}, n * (n + 1) / 2, read));
        const auto loaded = CZorPtr<IZorLabMatrix>::Query(read);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(ZorTestSize(loaded.Get()), (Size{n, n}));
    }
}

TEST_F(SymmetricMatrixTest, EachFailingFieldNamesItsSite)
{
    const auto matrix = ZorNew<CZorLabSymmetricMatrix>(1);
    // The 1-by-1 matrix has one count and one element, so failing from field 0 or 1 hits each of
    // the two sites.
    for (const size_t failFrom : {0u, 1u})  // the count, the element
        ZorTestExpectFailureSites(matrix.Get(), CZorLabSymmetricMatrix::Load, failFrom, 0x9a2d49220fe44c22,
                                  0x4717df567f7a78a1);
}

} // namespace
