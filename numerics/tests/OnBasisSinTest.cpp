/*
 * Tests the trigonometric orthonormal basis. It starts with the constant 1 / sqrt(L), then
 * alternates sqrt(2 / L) sin(k t) and sqrt(2 / L) cos(k t), where t = 2 pi (x - midpoint) / L. The
 * tests check point values, orthonormality, the cap of 100 functions, the tolerance on x outside
 * the interval, and ordering against the Legendre basis by class id.
 */
#include "numerics/Algebra/Functions/OnBasisSin.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "numerics/Algebra/Functions/OnBasisLin.h"
#include "numerics/tests/OnBasisSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using V = std::vector<double>;

class OnBasisSinTest : public ZorLeakCheckTest {};

TEST_F(OnBasisSinTest, EvaluatesTheConstantThenSineCosinePairs)
{
    const auto basis = ZorTestBasis<CZorLabOnBasisSin>(3, 0, 1);
    const double r2 = std::sqrt(2.0);
    ZorTraceCapture capture;
    // At the midpoint t = 0, so the sine is 0 and the cosine is sqrt(2).
    const V middle = ZorTestValues(basis.Get(), 0.5, 3);
    EXPECT_NEAR(middle[0], 1, 1e-15);
    EXPECT_NEAR(middle[1], 0, 1e-15);
    EXPECT_NEAR(middle[2], r2, 1e-15);
    // x = 0.75 gives t = pi / 2, so the sine and cosine swap.
    const V quarter = ZorTestValues(basis.Get(), 0.75, 3);
    EXPECT_NEAR(quarter[0], 1, 1e-15);
    EXPECT_NEAR(quarter[1], r2, 1e-15);
    EXPECT_NEAR(quarter[2], 0, 1e-15);
    EXPECT_EQ(capture.Count(), 0u);

    // On [2, 6]: 1/2, then sqrt(1/2) sin(k t), sqrt(1/2) cos(k t), t = pi (x - 4) / 2.
    const auto wide = ZorTestBasis<CZorLabOnBasisSin>(6, 2, 6);
    // t = pi * (-1.5) / 2 = -3 pi / 4.
    const double t = 3.141592653589793 * (2.5 - 4) / 2;
    const double s = std::sqrt(0.5);
    const V values = ZorTestValues(wide.Get(), 2.5, 6);
    // The sixth function is sin(3t), since the pairs start at index 1 with the sine.
    const V expected = {0.5, s * std::sin(t), s * std::cos(t), s * std::sin(2 * t), s * std::cos(2 * t), s * std::sin(3 * t)};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(values[i], expected[i], 1e-15) << i;
}

TEST_F(OnBasisSinTest, IsOrthonormalOnItsInterval)
{
    const auto basis = ZorTestBasis<CZorLabOnBasisSin>(21, -1, 2.5);
    // One constant and ten pairs on [-1, 2.5]. The midpoint rule is accurate over whole periods,
    // which is why the tolerance can be 1e-9.
    const auto gram = ZorTestGram(basis.Get(), 2000);
    for (size_t i = 0; i < 21; ++i)
        for (size_t k = 0; k < 21; ++k)
            EXPECT_NEAR(gram[i][k], i == k ? 1.0 : 0.0, 1e-9) << i << "." << k;
}

TEST_F(OnBasisSinTest, CountAboveTheLimitOrNIsTraced)
{
    ZorTraceCapture capture;
    // 150 requested functions are traced once and held at 100.
    const auto basis = ZorTestBasis<CZorLabOnBasisSin>(150, 0, 1);
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_EQ(basis->GetCount(), 100u);

    const auto small = ZorTestBasis<CZorLabOnBasisSin>(3, 0, 1);
    capture.Clear();
    // Asking for 5 from a basis of 3 is traced, but every slot is still written. Slot 4 is the
    // second-harmonic cosine.
    const V values = ZorTestValues(small.Get(), 0.125, 5);
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_NEAR(values[4], std::sqrt(2.0) * std::cos(2 * (0.125 - 0.5) * 2 * 3.141592653589793), 1e-15);

    capture.Clear();
    double untouched = -99;
    // A count of 0 writes nothing and traces nothing.
    small->Evaluate(0.5, &untouched, 0);
    EXPECT_EQ(untouched, -99);
    EXPECT_EQ(capture.Count(), 0u);
}

TEST_F(OnBasisSinTest, XMayLeaveTheIntervalByTheTolerance)
{
    struct Case {
        std::string what;
        double x;
        size_t traces;
    };
    // Width 4 on [-1, 3].
    const std::vector<Case> cases = {
        {"a", -1, 0}, {"b", 3, 0}, {"just below a", -1 - 4e-13, 0}, {"below a", -1 - 4e-11, 1},
        {"just above b", 3 + 4e-13, 0}, {"above b", 3 + 4e-11, 1},
    };
    const auto sine = ZorTestBasis<CZorLabOnBasisSin>(3, -1, 3);
    const auto polynomial = ZorTestBasis<CZorLabOnBasisLin>(3, -1, 3);
    // Both kinds share the tolerance of 1e-13 times the width 4. A constant of 0.5 is 1 / sqrt(4)
    // for the sine basis and sqrt(1/4) for degree 0 of the Legendre basis.
    for (IZorLabOnBasis* basis : {sine.Get(), polynomial.Get()}) {
        for (const Case& c : cases) {
            ZorTraceCapture capture;
            const V values = ZorTestValues(basis, c.x, 3);
            EXPECT_EQ(capture.Count(), c.traces) << c.what;
            EXPECT_NEAR(values[0], 0.5, 1e-15) << c.what << ": evaluation goes on";
        }
    }
}

TEST_F(OnBasisSinTest, BasesOfTheTwoKindsCompareByClassId)
{
    const auto sine = ZorTestBasis<CZorLabOnBasisSin>(3, 0, 1);
    const auto polynomial = ZorTestBasis<CZorLabOnBasisLin>(3, 0, 1);
    ZorTraceCapture capture;
    // 0x1624fe10bfb1d981 sorts before 0xd6ec75762327469c.
    EXPECT_EQ(ZorComparable::Compare(sine.Get(), polynomial.Get()), -1);
    EXPECT_EQ(ZorComparable::Compare(polynomial.Get(), sine.Get()), 1);
    EXPECT_EQ(capture.Count(), 0u);

    // Asked directly, the polynomial basis traces a foreign class; the sine basis does not.
    const auto sineClass = CZorPtr<IZorClassId>::Query(sine);
    const auto polynomialClass = CZorPtr<IZorClassId>::Query(polynomial);
    EXPECT_EQ(CZorPtr<IZorComparable>::Query(sine)->Compare(polynomialClass.Get()), -1);
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(CZorPtr<IZorComparable>::Query(polynomial)->Compare(sineClass.Get()), 1);
    EXPECT_EQ(capture.Count(), 1u);

    // An end within the tolerance compares equal, and a larger count sorts after.
    EXPECT_EQ(ZorComparable::Compare(sine.Get(), ZorTestBasis<CZorLabOnBasisSin>(3, 0, 1 + 1e-13).Get()), 0);
    EXPECT_EQ(ZorComparable::Compare(sine.Get(), ZorTestBasis<CZorLabOnBasisSin>(4, 0, 1).Get()), -1);
    EXPECT_EQ(ZorComparable::Hash(sine.Get()), 0x1624fe10bfb1d981u + 3);
}

} // namespace
