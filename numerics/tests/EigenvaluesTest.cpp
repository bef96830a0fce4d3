/*
 * Tests XZorLabEigenvalues: eigenvalues and unit eigenvectors of small and larger symmetric
 * matrices, that Compute leaves its input unchanged, coordinates from ToEigenbasis, and traces for
 * bad input. The fixture fills eigen_.matrix, calls Compute and reads the results back as plain
 * vectors. ExpectNear compares those vectors element by element.
 */
#include "numerics/Algebra/LinearAlgebra/Eigenvalues.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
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

class EigenvaluesTest : public ZorLeakCheckTest {
protected:
    bool Compute(uint64_t n, const V& values)
    {
        eigen_.matrix = ZorTestMatrix(n, n, values);
        return eigen_.Compute();
    }

    V Eigenvalues()
    {
        V out;
        for (uint64_t i = 0; i < eigen_.eigenvalues->GetCount(); ++i)
            out.push_back(eigen_.eigenvalues->Get(i));
        return out;
    }

    V Eigenvector(uint64_t i)
    {
        const auto vector = ZorArrayGetAs<IZorBlockReal>(eigen_.eigenvectors.Get(), i);
        V out;
        // A missing eigenvector gives an empty vector, which then fails the size check in
        // ExpectNear or the equality checks.
        for (uint64_t k = 0; vector && k < vector->GetCount(); ++k)
            out.push_back(vector->Get(k));
        return out;
    }

    XZorLabEigenvalues eigen_;
};

CZorPtr<IZorBlockReal> Block(const V& values)
{
    XZorBlockReal::Builder b;
    XZorBlockReal::New(b, values.size());
    for (uint64_t i = 0; i < values.size(); ++i)
        b->Set(i, values[i]);
    CZorPtr<IZorBlockReal> out;
    XZorBlockReal::Freeze(b, out);
    return out;
}

void ExpectNear(const V& actual, const V& expected, double tolerance, const std::string& what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " [" << i << "]";
}

TEST_F(EigenvaluesTest, TwoByTwoTurnsByFortyFiveDegrees)
{
    ZorTraceCapture capture;
    // For {{2, 1}, {1, 2}} the expected eigenvalues are 3 then 1, with vectors (1, 1) / sqrt 2 and
    // (-1, 1) / sqrt 2 in that order and with those signs.
    ASSERT_TRUE(Compute(2, {2, 1, 1, 2}));
    EXPECT_EQ(capture.Count(), 0u);
    ExpectNear(Eigenvalues(), {3, 1}, 1e-15, "eigenvalues");
    const double h = std::sqrt(0.5);
    ExpectNear(Eigenvector(0), {h, h}, 1e-15, "eigenvector 0");
    ExpectNear(Eigenvector(1), {-h, h}, 1e-15, "eigenvector 1");
}

TEST_F(EigenvaluesTest, DiagonalAndTrivialMatricesNeedNoRotation)
{
    struct Case {
        std::string what;
        uint64_t n;
        V values;
        V eigenvalues;
    };
    // Already diagonal input needs no rotation, so the eigenvalues come back in diagonal order,
    // unsorted, and the eigenvectors are the unit vectors. The empty case must still succeed.
    const std::vector<Case> cases = {
        {"diagonal", 3, {5, 0, 0, 0, -2, 0, 0, 0, 7}, {5, -2, 7}},
        {"zero", 3, V(9, 0.0), {0, 0, 0}},
        {"one by one", 1, {4.5}, {4.5}},
        {"empty", 0, {}, {}},
    };
    for (const Case& c : cases) {
        ZorTraceCapture capture;
        ASSERT_TRUE(Compute(c.n, c.values)) << c.what;
        EXPECT_EQ(capture.Count(), 0u) << c.what;
        EXPECT_EQ(Eigenvalues(), c.eigenvalues) << c.what;
        ASSERT_EQ(eigen_.eigenvectors->GetCount(), c.n) << c.what;
        for (uint64_t i = 0; i < c.n; ++i) {
            V unit(c.n, 0.0);
            unit[i] = 1;
            EXPECT_EQ(Eigenvector(i), unit) << c.what << " eigenvector " << i;
        }
    }
}

TEST_F(EigenvaluesTest, DiagonalizesLargerMatrixWithoutChangingIt)
{
    constexpr uint64_t n = 6;
    const auto matrix = ZorNew<CZorLabSymmetricMatrix>(n);
    for (uint64_t i = 0; i < n; ++i)
        for (uint64_t j = i; j < n; ++j)
            matrix->Set(i, j, std::sin(1.0 + 3.0 * i + 7.0 * j) * (i == j ? 4.0 : 1.0));
    eigen_.matrix.Assign(static_cast<IZorLabMatrix*>(matrix.Get()));
    const V before = ZorTestElements(eigen_.matrix.Get());
    ASSERT_TRUE(eigen_.Compute());
    // Exact comparison: Compute must not change its input matrix.
    EXPECT_EQ(ZorTestElements(eigen_.matrix.Get()), before);

    const V lambda = Eigenvalues();
    double trace = 0;
    double sum = 0;
    for (uint64_t i = 0; i < n; ++i) {
        trace += matrix->Get(i, i);
        sum += lambda[i];
        const V v = Eigenvector(i);
        for (uint64_t r = 0; r < n; ++r) {
            double av = 0;
            for (uint64_t k = 0; k < n; ++k)
                av += matrix->Get(r, k) * v[k];
            // A v = lambda v is checked to 1e-9 per row, looser than the 1e-12 used for
            // orthonormality and the trace.
            EXPECT_NEAR(av, lambda[i] * v[r], 1e-9) << "A v = lambda v, vector " << i << " row " << r;
        }
        for (uint64_t j = 0; j < n; ++j) {
            const V w = Eigenvector(j);
            double dot = 0;
            for (uint64_t k = 0; k < n; ++k)
                dot += v[k] * w[k];
            EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-12) << i << "." << j;
        }
    }
    // The eigenvalue sum must equal the trace.
    EXPECT_NEAR(sum, trace, 1e-12);
}

TEST_F(EigenvaluesTest, ToEigenbasisGivesCoordinates)
{
    ASSERT_TRUE(Compute(3, {4, 1, 0.5, 1, 3, -1, 0.5, -1, 2}));
    for (uint64_t i = 0; i < 3; ++i) {
        CZorPtr<IZorBlockReal> coordinates;
        // Each eigenvector, taken into the eigenbasis, must give the matching unit coordinate
        // vector.
        eigen_.ToEigenbasis(Block(Eigenvector(i)).Get(), coordinates);
        ASSERT_TRUE(coordinates);
        ASSERT_EQ(coordinates->GetCount(), 3u);
        for (uint64_t k = 0; k < 3; ++k)
            EXPECT_NEAR(coordinates->Get(k), i == k ? 1.0 : 0.0, 1e-12) << i << "." << k;
    }

    ZorTraceCapture capture;
    CZorPtr<IZorBlockReal> coordinates;
    // A two-element vector against three eigenvectors is traced, yet a three-element result still
    // comes back.
    eigen_.ToEigenbasis(Block({1, 1}).Get(), coordinates);
    EXPECT_EQ(capture.Count(), 4u);  // the length, then one read past the end per eigenvector
    ASSERT_TRUE(coordinates);
    EXPECT_EQ(coordinates->GetCount(), 3u);

    capture.Clear();
    XZorLabEigenvalues fresh;
    // Without Compute there is no basis: one trace and no result.
    fresh.ToEigenbasis(Block({1}).Get(), coordinates);
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_FALSE(coordinates);
}

TEST_F(EigenvaluesTest, NonSquareOrMissingMatrixIsTraced)
{
    ZorTraceCapture capture;
    XZorLabEigenvalues none;
    EXPECT_FALSE(none.Compute());
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_FALSE(none.eigenvalues);

    capture.Clear();
    // A 1 by 2 matrix is traced once, but Compute still succeeds with the single eigenvalue 3, the
    // first element.
    eigen_.matrix = ZorTestMatrix(1, 2, {3, 9});
    EXPECT_TRUE(eigen_.Compute());
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_EQ(Eigenvalues(), V{3});
}

} // namespace
