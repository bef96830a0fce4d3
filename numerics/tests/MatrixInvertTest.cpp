/*
 * Checks XZorLabMatrixInvert::Invert, which reads params.matrix and fills inverse, n, pivotProduct
 * and pivotRatio. Cases compare these with hand-worked values and require the input unchanged. A
 * symmetric matrix is inverted through the same interface, and refused input must leave every
 * output as it was.
 */
#include "numerics/Algebra/LinearAlgebra/MatrixInvert.h"

#include "core/common/Object/Tracer.h"
#include "numerics/Algebra/LinearAlgebra/SymmetricMatrix.h"
#include "numerics/tests/MatrixSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using V = std::vector<double>;

class MatrixInvertTest : public ZorLeakCheckTest {};

// A * B, both n x n.
V Product(IZorLabMatrix* a, IZorLabMatrix* b, uint64_t n)
{
    // The result is row-major: out[i * n + j] sums row i of a times column j of b.
    V out(n * n, 0.0);
    for (uint64_t i = 0; i < n; ++i)
        for (uint64_t j = 0; j < n; ++j)
            for (uint64_t k = 0; k < n; ++k)
                out[i * n + j] += a->Get(i, k) * b->Get(k, j);
    return out;
}

TEST_F(MatrixInvertTest, InvertsAndReportsPivots)
{
    struct Case {
        std::string what;
        uint64_t n;
        V values;
        V inverse;
        double product;
        double ratio;
    };
    // The ratio is the smallest pivot magnitude over the mean element magnitude. For the exchange
    // case, pivots 1 and 1 over a mean of 2/4 give 2. The diagonal case keeps its product's sign:
    // -4 times 0.5 gives -2.
    const std::vector<Case> cases = {
        // The exchange at column 0 does not change the product's sign.
        {"exchange", 2, {0, 1, 1, 0}, {0, 1, 1, 0}, 1, 1 / 0.5},
        {"identity", 3, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 1, 3},
        // Pivots 3 and 2/3 (row 1 first): the product is |det|, the mean 10/4.
        {"pivoted", 2, {1, 2, 3, 4}, {-2, 1, 1.5, -0.5}, 2, (2.0 / 3) / 2.5},
        {"diagonal", 2, {-4, 0, 0, 0.5}, {-0.25, 0, 0, 2}, -2, 0.5 / 1.125},
    };
    for (const Case& c : cases) {
        ZorLabMatrixInvertParams params;
        params.matrix = ZorTestMatrix(c.n, c.n, c.values);
        ZorTraceCapture capture;
        ASSERT_TRUE(XZorLabMatrixInvert::Invert(params)) << c.what;
        EXPECT_EQ(capture.Count(), 0u) << c.what;
        EXPECT_EQ(params.n, c.n) << c.what;
        ASSERT_TRUE(params.inverse) << c.what;
        EXPECT_EQ(ZorTestSize(params.inverse.Get()), (std::pair<uint64_t, uint64_t>{c.n, c.n})) << c.what;
        const V inverse = ZorTestElements(params.inverse.Get());
        for (size_t i = 0; i < inverse.size(); ++i)
            EXPECT_NEAR(inverse[i], c.inverse[i], 1e-15) << c.what << " element " << i;
        EXPECT_NEAR(params.pivotProduct, c.product, 1e-14) << c.what;
        EXPECT_NEAR(params.pivotRatio, c.ratio, 1e-14) << c.what;
        EXPECT_EQ(ZorTestElements(params.matrix.Get()), c.values) << c.what << ": the input changed";
    }
}

TEST_F(MatrixInvertTest, InvertsAnyMatrixImplementation)
{
    // Tridiagonal 4, 1: no exchanges, pivots 4, 15/4, 56/15, 209/56, det 209.
    const auto symmetric = ZorNew<CZorLabSymmetricMatrix>(4);
    // The mean magnitude 22/16 counts each 1 at both (i, i+1) and its mirror: four 4s and six 1s
    // over 16 elements.
    for (uint64_t i = 0; i < 4; ++i) {
        symmetric->Set(i, i, 4);
        if (i + 1 < 4)
            symmetric->Set(i, i + 1, 1);
    }
    ZorLabMatrixInvertParams params;
    params.matrix.Assign(static_cast<IZorLabMatrix*>(symmetric.Get()));
    ASSERT_TRUE(XZorLabMatrixInvert::Invert(params));
    const V identity = Product(params.matrix.Get(), params.inverse.Get(), 4);
    // Indices 0, 5, 10 and 15 are the diagonal of a row-major 4 x 4.
    for (uint64_t i = 0; i < 16; ++i)
        EXPECT_NEAR(identity[i], i % 5 == 0 ? 1.0 : 0.0, 1e-15) << i;
    EXPECT_NEAR(params.pivotProduct, 209, 1e-12);
    EXPECT_NEAR(params.pivotRatio, (209.0 / 56) / (22.0 / 16), 1e-14);
}

TEST_F(MatrixInvertTest, RefusesSingularAndMisshapenInput)
{
    ZorLabMatrixInvertParams singular;
    // The second column is all zero, so it has no pivot.
    singular.matrix = ZorTestMatrix(2, 2, {1, 0, 2, 0});
    EXPECT_FALSE(XZorLabMatrixInvert::Invert(singular));

    // Rejected before any output is touched.
    const auto previous = ZorTestMatrix(1, 1, {42});
    // A 2 x 3 matrix and a null pointer each trace once.
    for (const CZorPtr<IZorLabMatrix>& input : {ZorTestMatrix(2, 3), CZorPtr<IZorLabMatrix>()}) {
        ZorLabMatrixInvertParams params;
        params.matrix = input;
        params.inverse = previous;
        params.n = 7;
        params.pivotRatio = 8;
        params.pivotProduct = 9;
        ZorTraceCapture capture;
        EXPECT_FALSE(XZorLabMatrixInvert::Invert(params));
        EXPECT_EQ(capture.Count(), 1u);
        EXPECT_EQ(params.inverse.Get(), previous.Get());
        EXPECT_EQ(ZorTestElements(previous.Get()), V{42});
        EXPECT_EQ(params.n, 7u);
        EXPECT_EQ(params.pivotRatio, 8);
        EXPECT_EQ(params.pivotProduct, 9);
    }
}

TEST_F(MatrixInvertTest, EmptyMatrixIsItsOwnInverse)
{
    ZorLabMatrixInvertParams params;
    params.matrix = ZorTestMatrix(0, 0);
    params.pivotRatio = 5;
    ZorTraceCapture capture;
    ASSERT_TRUE(XZorLabMatrixInvert::Invert(params));
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(params.n, 0u);
    EXPECT_EQ(ZorTestSize(params.inverse.Get()), (std::pair<uint64_t, uint64_t>{0, 0}));
    // The preset 5 is replaced: an empty matrix gives a ratio of 0 and a product of 1.
    EXPECT_EQ(params.pivotRatio, 0.0);
    EXPECT_EQ(params.pivotProduct, 1.0);
}

} // namespace
