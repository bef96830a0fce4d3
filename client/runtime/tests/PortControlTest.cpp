#include "client/runtime/Port/PortControl/PortControl.h"

#include "client/runtime/Input/Config/PortParams.h"
#include "client/runtime/Interface/NoValue.h"
#include "client/runtime/Port/RealtimePort/SymbolValue/SymbolExpectedValue.h"
#include "client/runtime/Port/XcInvertsCache/XcInvertsCache.h"
#include "core/common/Values/Blocks/BlockReal.h"
#include "numerics/Algebra/LinearAlgebra/MatrixInvert.h"
#include "numerics/Algebra/LinearAlgebra/SymmetricMatrix.h"
#include "testing/LeakCheck.h"
#include "testing/runtime/WorkerSupport.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace {

class PortControlTest : public ZorLeakCheckTest {};

// Symmetric n × n from its rows.
CZorPtr<IZorLabMatrix> Correlation(const std::vector<std::vector<double>>& rows)
{
    CZorPtr<IZorLabMatrix> m(ZorNew<CZorLabSymmetricMatrix>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = i; j < rows.size(); ++j)
            m->Set(i, j, rows[i][j]);
    return m;
}

CZorPtr<IZorBase> Expected(double rate, double volatility)
{
    return CZorPtr<IZorBase>(ZorNew<CQmrtSymbolExpectedValue>(nullptr, rate, volatility)->AsBase());
}

// Each entry (rate, volatility), or none for a symbol without data.
CZorPtr<IZorArray> Set(const std::vector<std::optional<std::pair<double, double>>>& values)
{
    std::vector<CZorPtr<IZorBase>> elements;
    for (const auto& v : values)
        elements.push_back(v ? Expected(v->first, v->second) : CZorPtr<IZorBase>());
    return QmrtTestArray(elements);
}

CZorPtr<IZorBlockReal> RealBlock(const std::vector<double>& values)
{
    auto block = CZorBlockReal::New(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        block->Set(i, values[i]);
    return block;
}

CZorPtr<IZorBase> Params(double exposure, double maxMargin, double maxShort, double maxBorrow)
{
    return CZorPtr<IZorBase>(ZorNew<CQmrtPortParams>(maxMargin, maxShort, exposure, maxBorrow)->AsBase());
}

TEST_F(PortControlTest, LimitsCutTheScaledWeights)
{
    struct Case {
        std::vector<double> raw;
        double exposure, maxMargin, maxShort, maxBorrow;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {{2, -1}, 1, 0.5, 0.5, 0.5, {1, -0.5}},     // the gross exposure is cut to 1.5
        {{3, 0}, 1, 10, 0, 0.5, {1.5, 0}},          // the borrowing is cut to 0.5
        {{1, -1}, 1, 10, 0.2, 10, {1, -0.2}},       // the shorts are cut to 0.2
        {{0.3, -0.2}, 2, 10, 10, 10, {0.6, -0.4}},  // within the limits: E × raw
        {{1, -1}, 1, 10, -1, 10, {1, 0}},           // a negative short limit counts as 0
    };
    const auto correlation = Correlation({{1, 0}, {0, 1}});
    for (const Case& c : cases) {
        const ZorTraceCapture traces;  // a negative short limit is traced
        const auto control = ZorNew<CQmrtPortControl>(
            Params(c.exposure, c.maxMargin, c.maxShort, c.maxBorrow).Get(), correlation.Get());
        const auto weights = control->Scale(RealBlock(c.raw).Get());
        ASSERT_EQ(weights->GetCount(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_NEAR(weights->Get(i), c.expected[i], 1e-12) << c.raw[0] << " at " << i;
        EXPECT_EQ(traces.Count(), c.maxShort < 0 ? 1u : 0u);
    }
}

TEST_F(PortControlTest, WeightsAreTheInverseCovarianceAppliedToTheRatesAndTheUtilityFollows)
{
    // Uncorrelated: w_i = μ_i / σ_i²; the second symbol has no rate, the
    // third no data, and both get 0.
    const auto correlation = Correlation({{1, 0.5, 0}, {0.5, 1, 0}, {0, 0, 1}});
    const auto control = ZorNew<CQmrtPortControl>(Params(1, 100, 100, 100).Get(), correlation.Get());
    const auto set = Set({std::pair(0.1, 0.5), std::pair(QmrtNoValue, 0.2), std::nullopt});
    CZorPtr<IZorBlockReal> weights;
    double utility = -1;
    EXPECT_FALSE(control->Compute(set.Get(), &weights, nullptr));
    ASSERT_EQ(weights->GetCount(), 3u);
    EXPECT_NEAR(weights->Get(0), 0.1 / 0.25, 1e-12);
    EXPECT_EQ(weights->Get(1), 0.0);
    EXPECT_EQ(weights->Get(2), 0.0);

    // Two correlated symbols: Σ⁻¹μ against a direct solve, and the utility
    // μᵀw − ½ wᵀΣw = ½ μᵀΣ⁻¹μ at the optimum.
    const auto pair = Set({std::pair(0.1, 0.5), std::pair(0.05, 0.2)});
    const auto corr2 = Correlation({{1, 0.5}, {0.5, 1}});
    const auto control2 = ZorNew<CQmrtPortControl>(Params(1, 100, 100, 100).Get(), corr2.Get());
    EXPECT_FALSE(control2->Compute(pair.Get(), &weights, &utility));
    const double c00 = 0.25, c01 = 0.5 * 0.5 * 0.2, c11 = 0.04;
    const double det = c00 * c11 - c01 * c01;
    const double w0 = (c11 * 0.1 - c01 * 0.05) / det;
    const double w1 = (c00 * 0.05 - c01 * 0.1) / det;
    EXPECT_NEAR(weights->Get(0), w0, 1e-9);
    EXPECT_NEAR(weights->Get(1), w1, 1e-9);
    EXPECT_NEAR(utility, 0.5 * (0.1 * w0 + 0.05 * w1), 1e-9);

    // An empty set: empty weights, utility 0, success; traced.
    const ZorTraceCapture traces;
    EXPECT_FALSE(control2->Compute(QmrtTestArray({}).Get(), &weights, &utility));
    EXPECT_EQ(traces.Count(), 1u);
    ASSERT_TRUE(weights);
    EXPECT_EQ(weights->GetCount(), 0u);
    EXPECT_EQ(utility, 0.0);
}

TEST_F(PortControlTest, SingularBlockIsRegularizedUntilTheInverseIsGoodEnough)
{
    const auto cache = ZorNew<CQmrtXcInvertsCache>(Correlation({{1, 1}, {1, 1}}).Get());
    const auto inverse = cache->GetInverse({0, 1});

    // The attempts before the accepted one fall short of the quality bar.
    auto quality = [](double off, double diag) {
        ZorLabMatrixInvertParams p;
        p.matrix = Correlation({{diag, off}, {off, diag}});
        EXPECT_TRUE(XZorLabMatrixInvert::Invert(p));
        return p.pivotRatio;
    };
    EXPECT_NEAR(quality(0.991, 1.009), 0.036, 5e-4);
    EXPECT_NEAR(quality(0.982, 1.018), 0.071, 5e-4);
    EXPECT_NEAR(quality(0.964, 1.036), 0.139, 5e-4);

    // The fourth attempt's block: ((1.036, 0.964), (0.964, 1.036)).
    const double det = 1.036 * 1.036 - 0.964 * 0.964;
    EXPECT_NEAR(inverse->Get(0, 0), 1.036 / det, 1e-9);
    EXPECT_NEAR(inverse->Get(0, 1), -0.964 / det, 1e-9);
    EXPECT_NEAR(inverse->Get(1, 0), -0.964 / det, 1e-9);
}

TEST_F(PortControlTest, EachSelectionIsInvertedOnceAndZeroBlocksGiveZeroWeights)
{
    const auto cache = ZorNew<CQmrtXcInvertsCache>(Correlation({{1, 0.2}, {0.2, 1}}).Get());
    const auto first = cache->GetInverse({0, 1});
    EXPECT_EQ(cache->GetInverse({0, 1}).Get(), first.Get());
    EXPECT_EQ(cache->InversionCount(), 1u);
    // The empty selection and the selection of position 0 have keys of their own.
    cache->GetInverse({});
    cache->GetInverse({0});
    EXPECT_EQ(cache->InversionCount(), 3u);
    CZorPtr<IZorBlockReal> w;
    cache->Solve(w, Set({std::pair(0.1, 0.5), std::pair(0.1, 0.5)}).Get());
    cache->Solve(w, Set({std::pair(0.2, 0.5), std::pair(0.3, 0.4)}).Get());
    EXPECT_EQ(cache->InversionCount(), 3u);

    const auto zero = ZorNew<CQmrtXcInvertsCache>(Correlation({{0, 0}, {0, 0}}).Get());
    const ZorTraceCapture traces;  // the block of zeros is traced
    zero->Solve(w, Set({std::pair(0.1, 0.5), std::pair(0.2, 0.5)}).Get());
    EXPECT_EQ(traces.Count(), 1u);
    EXPECT_EQ(w->Get(0), 0.0);
    EXPECT_EQ(w->Get(1), 0.0);
}

} // namespace
