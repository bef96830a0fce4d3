/*
 * Tests the Legendre-based orthonormal basis on an interval [a, b]. Phi_k is sqrt((2k + 1) / (b -
 * a)) times P_k at x mapped onto [-1, 1]. The tests check point values, orthonormality by
 * quadrature, the cap of ten functions, comparison and hashing, and construction on a degenerate
 * interval.
 */
#include "numerics/Algebra/Functions/OnBasisLin.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "numerics/tests/OnBasisSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace {

using V = std::vector<double>;

class OnBasisLinTest : public ZorLeakCheckTest {};

// Compares element by element with an absolute tolerance of 1e-13 and stops at a size mismatch.
void ExpectNear(const V& actual, const V& expected, const std::string& what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-13) << what << " [" << i << "]";
}

TEST_F(OnBasisLinTest, EvaluatesNormalisedLegendrePolynomials)
{
    const auto basis = ZorTestBasis<CZorLabOnBasisLin>(3, 0, 2);
    ZorTraceCapture capture;
    // On [0, 2] the factors are sqrt(1/2), sqrt(3/2) and sqrt(5/2). x = 2 maps to t = 1 and x = 1
    // to t = 0, where P_1 = 0 and P_2 = -1/2.
    ExpectNear(ZorTestValues(basis.Get(), 2, 3), {1 / std::sqrt(2.0), std::sqrt(1.5), std::sqrt(2.5)}, "x = 2");
    ExpectNear(ZorTestValues(basis.Get(), 1, 3), {1 / std::sqrt(2.0), 0, -std::sqrt(2.5) / 2}, "x = 1");
    EXPECT_EQ(capture.Count(), 0u);

    // P_k(1) = 1 and P_k(-1) = (-1)^k for every degree: the ends of the
    // interval check each coefficient and each polynomial form.
    const auto full = ZorTestBasis<CZorLabOnBasisLin>(10, -1, 3);
    const V right = ZorTestValues(full.Get(), 3, 10);
    const V left = ZorTestValues(full.Get(), -1, 10);
    for (int k = 0; k < 10; ++k) {
        // Width 4, so degree k is scaled by sqrt((2k + 1) / 4).
        const double expected = std::sqrt((2 * k + 1) / 4.0);
        EXPECT_NEAR(right[k], expected, 1e-12) << "degree " << k;
        EXPECT_NEAR(left[k], k % 2 == 0 ? expected : -expected, 1e-12) << "degree " << k;
    }
    // P_4(0) = 3/8.
    EXPECT_NEAR(ZorTestValues(full.Get(), 1, 5)[4], std::sqrt(9 / 4.0) * 3 / 8, 1e-14);
}

TEST_F(OnBasisLinTest, IsOrthonormalOnItsInterval)
{
    const auto basis = ZorTestBasis<CZorLabOnBasisLin>(10, -3, 5);
    // Midpoint rule over 40000 cells of width 0.0002. Products reach degree 18, and 1e-5 allows
    // for the rule's error.
    const auto gram = ZorTestGram(basis.Get(), 40000);
    for (size_t i = 0; i < 10; ++i)
        for (size_t k = 0; k < 10; ++k)
            EXPECT_NEAR(gram[i][k], i == k ? 1.0 : 0.0, 1e-5) << i << "." << k;
}

TEST_F(OnBasisLinTest, CountIsCappedAtTen)
{
    ZorTraceCapture capture;
    // Asking for 12 functions is traced once and the count is held at 10.
    const auto basis = ZorTestBasis<CZorLabOnBasisLin>(12, 0, 1);
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_EQ(basis->GetCount(), 10u);

    capture.Clear();
    // Slots 10 and 11 keep the -99 that ZorTestValues presets.
    const V values = ZorTestValues(basis.Get(), 0.5, 12);
    EXPECT_EQ(capture.Count(), 2u);  // above n, and above the ten there are
    EXPECT_NE(values[9], -99.0);
    EXPECT_EQ(values[10], -99.0);
    EXPECT_EQ(values[11], -99.0);

    // Below the cap a count above n is traced but written.
    const auto small = ZorTestBasis<CZorLabOnBasisLin>(2, 0, 1);
    capture.Clear();
    EXPECT_NE(ZorTestValues(small.Get(), 0.5, 3)[2], -99.0);
    EXPECT_EQ(capture.Count(), 1u);
}

TEST_F(OnBasisLinTest, ComparesWithinTheWidthTolerance)
{
    struct Case {
        std::string what;
        uint64_t n;
        double a;
        double b;
        int64_t order;
    };
    // The tolerance tracks the unit width: 1e-13 counts as equal and 1e-11 does not. The count is
    // compared first, then the start, then the end. For example, 5 functions on [-1, 1] sort after
    // 4 on [0, 1].
    const std::vector<Case> cases = {
        {"same", 4, 0, 1, 0},
        {"end within tolerance", 4, 0, 1 + 1e-13, 0},
        {"start within tolerance", 4, -1e-13, 1, 0},
        {"end beyond", 4, 0, 1 + 1e-11, 1},
        {"end short", 4, 0, 1 - 1e-11, -1},
        {"start beyond", 4, 1e-11, 1, 1},
        {"start decides first", 4, 1e-11, 0.5, 1},
        {"count decides first", 5, -1, 1, 1},
    };
    const auto basis = ZorTestBasis<CZorLabOnBasisLin>(4, 0, 1);
    for (const Case& c : cases) {
        const auto other = ZorTestBasis<CZorLabOnBasisLin>(c.n, c.a, c.b);
        ZorTraceCapture capture;
        EXPECT_EQ(ZorComparable::Compare(other.Get(), basis.Get()), c.order) << c.what;
        // Swapping the arguments must negate the order.
        EXPECT_EQ(ZorComparable::Compare(basis.Get(), other.Get()), -c.order) << c.what;
        EXPECT_EQ(capture.Count(), 0u) << c.what;
    }
    // The hash is the class id plus the count, 4 here.
    EXPECT_EQ(ZorComparable::Hash(basis.Get()), 0xd6ec75762327469cu + 4);
}

TEST_F(OnBasisLinTest, ConstructionTracesAnEmptyOrReversedInterval)
{
    // Both [1, 1] and the reversed [2, 1] trace once. The interval is still kept exactly as given.
    for (const auto& [a, b, traces] : {std::tuple{0.0, 1.0, 0u}, std::tuple{1.0, 1.0, 1u}, std::tuple{2.0, 1.0, 1u}}) {
        ZorTraceCapture capture;
        const auto basis = ZorTestBasis<CZorLabOnBasisLin>(3, a, b);
        EXPECT_EQ(capture.Count(), traces) << a << " " << b;
        double start = 0;
        double end = 0;
        basis->GetInterval(&start, &end);
        EXPECT_EQ(start, a);
        EXPECT_EQ(end, b);
    }
}

} // namespace
