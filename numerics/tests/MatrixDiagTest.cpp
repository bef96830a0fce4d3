/*
 * Checks XZorLabMatrixDiag::Diagonalize, which solves A x = b from a ZorLabMatrixDiagParams and
 * reports pivot figures. Cases compare x, |pivotProduct| and pivotRatio with hand-worked values
 * and require A and b unchanged. The figures must also match XZorLabMatrixInvert on the same
 * matrices, and refused input must leave every output as it was.
 */
#include "numerics/Algebra/LinearAlgebra/MatrixDiag.h"

#include "core/common/Object/Tracer.h"
#include "numerics/Algebra/LinearAlgebra/MatrixInvert.h"
#include "numerics/tests/MatrixSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using V = std::vector<double>;

class MatrixDiagTest : public ZorLeakCheckTest {};

// A is n x n and b is n x 1, both filled row by row.
ZorLabMatrixDiagParams System(uint64_t n, const V& a, const V& b)
{
    ZorLabMatrixDiagParams params;
    params.A = ZorTestMatrix(n, n, a);
    params.b = ZorTestMatrix(n, 1, b);
    return params;
}

TEST_F(MatrixDiagTest, SolvesAndReportsPivots)
{
    struct Case {
        std::string what;
        uint64_t n;
        V a;
        V b;
        V x;
        double product;
        double ratio;
    };
    // In these cases pivotRatio is the smallest pivot magnitude over the mean element magnitude of
    // A. For twice identity, the pivots 2 and 2 over the mean 4/4 = 1 give a ratio of 2 and a
    // product of 4.
    const std::vector<Case> cases = {
        {"twice identity", 2, {2, 0, 0, 2}, {2, 4}, {1, 2}, 4, 2.0 / 1},
        // Row 1 serves column 0; row 0, reduced to (0, 2/3 | 3), serves column 1.
        {"pivoted", 2, {1, 2, 3, 4}, {5, 6}, {-4, 4.5}, 2, (2.0 / 3) / 2.5},
        // Pivots 4, 4 (the first of two equal candidates), 1; the mean 25/9.
        {"three", 3, {2, 1, 1, 4, -6, 0, -2, 7, 2}, {5, -2, 9}, {1, 1, 2}, 16, 1 / (25.0 / 9)},
    };
    for (const Case& c : cases) {
        ZorLabMatrixDiagParams params = System(c.n, c.a, c.b);
        ZorTraceCapture capture;
        ASSERT_TRUE(XZorLabMatrixDiag::Diagonalize(params)) << c.what;
        EXPECT_EQ(capture.Count(), 0u) << c.what;
        ASSERT_TRUE(params.x) << c.what;
        EXPECT_EQ(ZorTestSize(params.x.Get()), (std::pair<uint64_t, uint64_t>{c.n, 1})) << c.what;
        const V x = ZorTestElements(params.x.Get());
        for (size_t i = 0; i < x.size(); ++i)
            EXPECT_NEAR(x[i], c.x[i], 1e-14) << c.what << " x" << i;
        // Only the product's magnitude is pinned here.
        EXPECT_NEAR(std::fabs(params.pivotProduct), c.product, 1e-13) << c.what;
        EXPECT_NEAR(params.pivotRatio, c.ratio, 1e-14) << c.what;
        EXPECT_EQ(ZorTestElements(params.A.Get()), c.a) << c.what << ": A changed";
        EXPECT_EQ(ZorTestElements(params.b.Get()), c.b) << c.what << ": b changed";
    }
}

TEST_F(MatrixDiagTest, ReportsTheSameConditioningAsInversion)
{
    // The second matrix has a zero in its top-left corner, so column 0 needs a row exchange there.
    for (const V& a : {V{2, 1, 1, 4, -6, 0, -2, 7, 2}, V{0, 3, 1, 1e-3, 1, 1, 5, 2, 1}, V{1, 2, 3, 2, 5, 3, 1, 0, 8}}) {
        ZorLabMatrixDiagParams solve = System(3, a, {1, 1, 1});
        ZorLabMatrixInvertParams invert;
        invert.matrix = solve.A;
        ASSERT_TRUE(XZorLabMatrixDiag::Diagonalize(solve));
        ASSERT_TRUE(XZorLabMatrixInvert::Invert(invert));
        EXPECT_NEAR(solve.pivotRatio, invert.pivotRatio, 1e-12);
        EXPECT_NEAR(std::fabs(solve.pivotProduct), std::fabs(invert.pivotProduct), 1e-12);
        // Each row of A times x must give the right-hand side, 1.
        for (uint64_t i = 0; i < 3; ++i) {
            double row = 0;
            for (uint64_t j = 0; j < 3; ++j)
                row += solve.A->Get(i, j) * solve.x->Get(j, 0);
            EXPECT_NEAR(row, 1.0, 1e-12);
        }
    }
}

TEST_F(MatrixDiagTest, FillsTheCallersSolution)
{
    ZorLabMatrixDiagParams params = System(2, {2, 0, 0, 2}, {2, 4});
    const auto x = ZorTestMatrix(2, 1, {7, 7});
    params.x = x;
    ASSERT_TRUE(XZorLabMatrixDiag::Diagonalize(params));
    // A solution matrix supplied by the caller is filled in place: the pointer stays the same and
    // its 7s are overwritten with 1 and 2.
    EXPECT_EQ(params.x.Get(), x.Get());
    EXPECT_EQ(ZorTestElements(x.Get()), (V{1, 2}));
}

TEST_F(MatrixDiagTest, RefusesSingularAndMisshapenInput)
{
    struct Case {
        std::string what;
        CZorPtr<IZorLabMatrix> a;
        CZorPtr<IZorLabMatrix> b;
        size_t traces;
    };
    // Singular systems fail without a trace; a wrong shape or a missing b fails with one trace.
    const std::vector<Case> cases = {
        {"first column zero", ZorTestMatrix(2, 2, {0, 1, 0, 2}), ZorTestMatrix(2, 1, {1, 1}), 0},
        {"rank one", ZorTestMatrix(2, 2, {1, 2, 2, 4}), ZorTestMatrix(2, 1, {1, 1}), 0},
        {"b too long", ZorTestMatrix(2, 2, {1, 0, 0, 1}), ZorTestMatrix(3, 1), 1},
        {"b two columns", ZorTestMatrix(2, 2, {1, 0, 0, 1}), ZorTestMatrix(2, 2), 1},
        {"A not square", ZorTestMatrix(2, 3), ZorTestMatrix(2, 1), 1},
        {"no b", ZorTestMatrix(1, 1, {1}), CZorPtr<IZorLabMatrix>(), 1},
    };
    const auto previous = ZorTestMatrix(2, 1, {8, 9});
    for (const Case& c : cases) {
        ZorLabMatrixDiagParams params;
        params.A = c.a;
        params.b = c.b;
        params.x = previous;
        params.pivotRatio = 5;
        params.pivotProduct = 6;
        ZorTraceCapture capture;
        EXPECT_FALSE(XZorLabMatrixDiag::Diagonalize(params)) << c.what;
        EXPECT_EQ(capture.Count(), c.traces) << c.what;
        // Every failure leaves the caller's x and both pivot figures exactly as they were before
        // the call.
        EXPECT_EQ(ZorTestElements(previous.Get()), (V{8, 9})) << c.what;
        EXPECT_EQ(params.pivotRatio, 5) << c.what;
        EXPECT_EQ(params.pivotProduct, 6) << c.what;
    }
}

TEST_F(MatrixDiagTest, EmptySystemSucceeds)
{
    ZorLabMatrixDiagParams params = System(0, {}, {});
    ZorTraceCapture capture;
    ASSERT_TRUE(XZorLabMatrixDiag::Diagonalize(params));
    EXPECT_EQ(capture.Count(), 0u);
    // An empty system gives a 0 x 1 solution, a product of 1 (the empty product) and a ratio of 0.
    EXPECT_EQ(ZorTestSize(params.x.Get()), (std::pair<uint64_t, uint64_t>{0, 1}));
    EXPECT_EQ(params.pivotRatio, 0.0);
    EXPECT_EQ(params.pivotProduct, 1.0);
}

} // namespace
