/*
 * Evaluates the first ten Legendre polynomials, made orthonormal on [a, b]. Each Q_k is an
 * integer-coefficient multiple of P_k, written in nested form in u = t^2. The precomputed table
 * folds in both the ratio lambda_k and the factor sqrt((2k + 1) / 2). The frame's norm sqrt(2 / (b
 * - a)) completes phi_k, and a tSpan of 2 maps [a, b] onto t in [-1, 1].
 */
#include "numerics/Algebra/Functions/OnBasisLin.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// P_k = lambda_k Q_k with lambda = 1, 1, 1/2, 1/2, 1/8, 1/8, 1/16, 1/16,
// 1/128, 1/128; each coefficient below is sqrt((2k + 1) / 2) lambda_k.
std::array<double, CZorLabOnBasisLin::kMaxCount> LegendreCoefficients() noexcept
{
    // Example for k = 2: P_2 = (3t^2 - 1) / 2 = Q_2 / 2, so the entry is sqrt(2.5) / 2. At t = 1,
    // Q_2 = 2, and the product becomes sqrt(5/2) = sqrt(5/2) P_2(1), as expected.
    const double r2 = std::sqrt(2.0);
    return {
        1.0 / r2,
        std::sqrt(1.5),
        std::sqrt(2.5) / 2.0,
        std::sqrt(3.5) / 2.0,
        3.0 / (8.0 * r2),
        std::sqrt(11.0) / (8.0 * r2),
        std::sqrt(13.0) / (16.0 * r2),
        std::sqrt(15.0) / (16.0 * r2),
        std::sqrt(17.0) / (128.0 * r2),
        std::sqrt(19.0) / (128.0 * r2),
    };
}

// Filled by static initialisation, so no Evaluate pays for it or races on it.
const std::array<double, CZorLabOnBasisLin::kMaxCount> kCoefficients = LegendreCoefficients();

// Q_k(t) with u = t^2, in the nested forms that share t and u.
double Q(uint64_t k, double t, double u) noexcept
{
    switch (k) {
    case 0: return 1.0;
    case 1: return t;
    case 2: return 3.0 * u - 1.0;
    case 3: return (5.0 * u - 3.0) * t;
    case 4: return u * (35.0 * u - 30.0) + 3.0;
    case 5: return (u * (63.0 * u - 70.0) + 15.0) * t;
    case 6: return u * (u * (231.0 * u - 315.0) + 105.0) - 5.0;
    case 7: return (u * (u * (429.0 * u - 693.0) + 315.0) - 35.0) * t;
    case 8: return (((6435.0 * u - 12012.0) * u + 6930.0) * u - 1260.0) * u + 35.0;
    // The default branch serves k = 9 only, because Evaluate passes no k at or above kMaxCount.
    default: return ((((12155.0 * u - 25740.0) * u + 18018.0) * u - 4620.0) * u + 315.0) * t;
    }
}

} // namespace

CZorLabOnBasisLin::CZorLabOnBasisLin(uint64_t n, double a, double b) noexcept : frame_(n, kMaxCount, a, b, 2.0) {}

int64_t CZorLabOnBasisLin::Compare(IZorClassId* other)
{
    // A null other, or one of another class, is traced and then ordered by class id, so only a
    // same-class basis reaches CompareShapes.
    if (!other || other->GetClassId() != kClassId) {
        ZOR_TRACE();
        return ZorComparable::CompareClassIds(static_cast<IZorLabOnBasis*>(this), other);
    }
    return ZorLabOnBasisOrder::CompareShapes(*this, other);
}

void CZorLabOnBasisLin::GetInterval(double* a, double* b)
{
    if (a)
        *a = frame_.a;
    if (b)
        *b = frame_.b;
}

void CZorLabOnBasisLin::Evaluate(double x, double* values, uint64_t count)
{
    frame_.CheckX(x);
    if (count > frame_.n)
        ZOR_TRACE();
    const double t = frame_.T(x);
    const double u = t * t;
    // The clamp keeps writes within 10 entries whatever count asks for. Entries between n and 10
    // still hold the true higher polynomials; for example, n = 3 with count = 5 traces and writes
    // five values.
    const uint64_t written = std::min(count, kMaxCount);
    for (uint64_t k = 0; k < written; ++k)
        values[k] = frame_.norm * kCoefficients[k] * Q(k, t, u);
    if (count > kMaxCount)
        ZOR_TRACE();
}
