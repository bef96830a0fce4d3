/*
 * Projects a formula function onto a numeric basis by the composite trapezoid rule. At each sample
 * point it sets the proxy variable, evaluates the function once and adds the weighted product with
 * every basis value into one running sum per coordinate. The block is written only after the last
 * sample, so any failure leaves it as zeroed at entry.
 */
#include "model/OrthoNormals/OnBasisImage.h"

#include "core/common/Object/Ptr.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Functions/Atomic/Real/AcrProxy.h"
#include "math/ac/Functions/EvaluationContext.h"
#include "numerics/Algebra/Functions/OnBasis.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

namespace {

// Where an image that cannot be computed is reported.
constexpr uint64_t kNoProxySite = 0x66756a036978d2e8;
constexpr uint64_t kShortBasisSite = 0x9a9013056f179573;

constexpr uint64_t kInlineCoordinates = 16;
constexpr const char16_t* kName = u"Orthonormals.Image";

} // namespace

void XQmcxOnBasisImage::Compute(IZorLabOnBasis* basis, uint64_t points, IZorAcrValue* function,
                                IZorAcrValue* variable, IZorBlockRealM* block, ZorAcEvaluationContext& context)
{
    if (!block)
        return;
    const uint64_t m = block->GetCount();
    for (uint64_t j = 0; j < m; ++j)
        block->Set(j, 0);
    if (m == 0)
        return;

    const auto proxy = CZorPtr<IZorAcrProxy>::Query(variable);
    if (!proxy) {
        ZOR_TRACE();
        context.Fail(kNoProxySite, ZorAccErrorCode::kInvalidParameter, kName);
        return;
    }
    if (!basis || !function || basis->GetCount() < m) {
        ZOR_TRACE();
        context.Fail(kShortBasisSite, ZorAccErrorCode::kInvalidParameter, kName);
        return;
    }

    // At least count + 1 points, so n - 1 is never zero in h. For m = 3 and points = 2, n = 4, and
    // on [0, 3] h = 1 puts the samples at 0, 1, 2 and 3.
    const uint64_t n = points < m + 1 ? m + 1 : points;
    double a = 0;
    double b = 0;
    basis->GetInterval(&a, &b);
    const double h = (b - a) / static_cast<double>(n - 1);

    // Both inline arrays start at zero, as the sums need. Above 16 coordinates, one heap block of
    // 2m doubles holds the values and then the sums, and make_unique also zero-initializes it.
    std::array<double, kInlineCoordinates> inlineValues{};
    std::array<double, kInlineCoordinates> inlineSums{};
    std::unique_ptr<double[]> heap;
    double* values = inlineValues.data();
    double* sums = inlineSums.data();
    if (m > kInlineCoordinates) {
        heap = std::make_unique<double[]>(2 * m);
        values = heap.get();
        sums = heap.get() + m;
    }

    for (uint64_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(i) * h + a;
        basis->Evaluate(x, values, m);
        proxy->SetValue(x);
        double w = function->Evaluate(context);
        // Stops at the first failure, before that sample is added to any sum, so the block keeps
        // its zeros.
        if (context.Failed())
            return;
        // Trapezoid weights: the two end points count half, so in the example above the weights
        // are 0.5, 1, 1 and 0.5.
        if (i == 0 || i == n - 1)
            w *= 0.5;
        for (uint64_t j = 0; j < m; ++j)
            sums[j] = w * values[j] * h + sums[j];
    }
    const double s = std::sqrt(2 / (b - a));
    for (uint64_t j = 0; j < m; ++j)
        block->Set(j, s * sums[j]);
}
