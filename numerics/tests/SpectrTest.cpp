/*
 * Tests XZorLabSpectr::Compute, which integrates a piecewise-linear table exactly against a
 * trigonometric basis on [a, b]. It writes a negated constant term and m coefficients ordered cos
 * 1, sin 1, cos 2, sin 2 and so on. Table packs points as interleaved x, y in a block and freezes
 * it. Compute presets constantTerm to 99 so that a call which leaves it alone shows.
 */
#include "numerics/Algebra/Functions/Spectr.h"

#include "core/common/Object/Tracer.h"
#include "numerics/Geometry/GraphicalFunction/TableFunction.h"
#include "numerics/tests/MinimizationSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using Points = std::vector<std::pair<double, double>>;

class SpectrTest : public ZorLeakCheckTest {
protected:
    static CZorPtr<IZorLabTableFunction> Table(const Points& points)
    {
        // Even slots hold x and odd slots hold y.
        XZorBlockRealV::Builder block = ZorNew<CZorBlockRealV>(2 * points.size());
        for (size_t k = 0; k < points.size(); ++k) {
            block->Set(2 * k, points[k].first);
            block->Set(2 * k + 1, points[k].second);
        }
        CZorPtr<IZorLabTableFunction> table;
        CZorLabTableFunctionV::Freeze(block, table);
        return table;
    }

    static ZorLabSpectrParams Compute(const Points& points, double a, double b, uint64_t m)
    {
        ZorLabSpectrParams params;
        params.table = Table(points);
        params.a = a;
        params.b = b;
        params.m = m;
        params.constantTerm = 99;
        XZorLabSpectr::Compute(params);
        return params;
    }
};

TEST_F(SpectrTest, AConstantHasOnlyAConstantTerm)
{
    const ZorLabSpectrParams params = Compute({{0, 1}, {1, 1}}, 0, 1, 2);
    // The integral of 1 over [0, 1] is 1. Scaled by -1 / sqrt(L / 2) = -1 / sqrt(0.5), that gives
    // -1.414.
    EXPECT_NEAR(params.constantTerm, -1.4142135623730951, 1e-15);
    const auto c = ZorTestRealValues(params.coefficients.Get());
    ASSERT_EQ(c.size(), 2u);
    EXPECT_NEAR(c[0], 0, 1e-15);
    EXPECT_NEAR(c[1], 0, 1e-15);
}

TEST_F(SpectrTest, ATrigonometricSeriesGivesItsOwnCoefficients)
{
    // y = 2 cos(2 pi x / L) + 3 sin(4 pi x / L) sampled finely on [1, 5] with
    // the phase origin at a = 1; the exact integral of the polygon comes close
    // to the smooth curve's, which is -(coefficient) L / 2 / sqrt(L / 2).
    const double a = 1;
    const double l = 4;
    const double w = 2 * M_PI / l;
    Points points;
    for (int k = 0; k <= 4000; ++k) {
        const double x = a + l * k / 4000.0;
        points.emplace_back(x, 0.5 + 2 * std::cos(w * (x - a)) + 3 * std::sin(2 * w * (x - a)));
    }
    const ZorLabSpectrParams params = Compute(points, a, a + l, 5);
    const double d = std::sqrt(l / 2);
    EXPECT_NEAR(params.constantTerm, -0.5 * l / d, 1e-6);
    const auto c = ZorTestRealValues(params.coefficients.Get());
    // Amplitude 2 on the first cosine lands in slot 0, and amplitude 3 on the second sine lands in
    // slot 3.
    const std::vector<double> expected{-2 * (l / 2) / d, 0, 0, -3 * (l / 2) / d, 0};
    ASSERT_EQ(c.size(), expected.size()) << "an odd count ends on a cosine";
    for (size_t i = 0; i < c.size(); ++i)
        EXPECT_NEAR(c[i], expected[i], 1e-5) << i;
}

TEST_F(SpectrTest, ALinearSegmentIsIntegratedExactly)
{
    // y = x on [0, 1]: the integral of x cos(2 pi x) is 0, of x sin(2 pi x) is -1/(2 pi).
    const ZorLabSpectrParams params = Compute({{0, 0}, {1, 1}}, 0, 1, 2);
    const double d = std::sqrt(0.5);
    // The integral of x is 0.5, which scales to -0.5 / d.
    EXPECT_NEAR(params.constantTerm, -0.5 / d, 1e-15);
    const auto c = ZorTestRealValues(params.coefficients.Get());
    ASSERT_EQ(c.size(), 2u);
    EXPECT_NEAR(c[0], 0, 1e-15);
    // A sine integral of -1 / (2 pi) becomes positive after the negating scale.
    EXPECT_NEAR(c[1], 1 / (2 * M_PI) / d, 1e-15);
}

TEST_F(SpectrTest, ASegmentOfZeroWidthAddsNothing)
{
    // The pair at x = 0.5 forms a segment of zero width. The finite results show it is skipped, so
    // the whole equals the two halves computed separately.
    const ZorLabSpectrParams jump = Compute({{0, 0}, {0.5, 0.5}, {0.5, 3}, {1, 3}}, 0, 1, 4);
    const ZorLabSpectrParams split = Compute({{0, 0}, {0.5, 0.5}}, 0, 1, 4);
    const ZorLabSpectrParams rest = Compute({{0.5, 3}, {1, 3}}, 0, 1, 4);
    const auto c = ZorTestRealValues(jump.coefficients.Get());
    const auto c1 = ZorTestRealValues(split.coefficients.Get());
    const auto c2 = ZorTestRealValues(rest.coefficients.Get());
    ASSERT_EQ(c.size(), 4u);
    for (size_t i = 0; i < c.size(); ++i) {
        EXPECT_TRUE(std::isfinite(c[i])) << i;
        EXPECT_NEAR(c[i], c1[i] + c2[i], 1e-14) << i;
    }
    EXPECT_NEAR(jump.constantTerm, split.constantTerm + rest.constantTerm, 1e-14);
}

TEST_F(SpectrTest, NoCoefficientsLeaveTheConstantTermAndGiveAnEmptyBlock)
{
    ZorTraceCapture capture;
    // m = 0 is traced once, the constant stays at 99, and the block is empty but present.
    const ZorLabSpectrParams params = Compute({{0, 1}, {1, 1}}, 0, 1, 0);
    EXPECT_EQ(params.constantTerm, 99);
    ASSERT_TRUE(params.coefficients);
    EXPECT_EQ(params.coefficients->GetCount(), 0u);
    EXPECT_EQ(capture.Count(), 1u);
}

TEST_F(SpectrTest, EachCallReplacesTheCoefficients)
{
    ZorLabSpectrParams params;
    params.table = Table({{0, 1}, {2, 3}});
    params.b = 2;
    params.m = 3;
    XZorLabSpectr::Compute(params);
    const CZorPtr<IZorBlockReal> first = params.coefficients;
    // A second call with the same inputs gives a new block with equal values.
    XZorLabSpectr::Compute(params);
    ASSERT_TRUE(params.coefficients);
    EXPECT_NE(params.coefficients.Get(), first.Get());
    EXPECT_EQ(ZorTestRealValues(params.coefficients.Get()), ZorTestRealValues(first.Get()));
}

} // namespace
