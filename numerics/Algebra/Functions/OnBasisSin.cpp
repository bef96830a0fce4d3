/*
 * Evaluates the trigonometric basis on [a, b]. A tSpan of 2 pi makes the frame map x onto t over
 * [-pi, pi]. Index 0 is the constant norm / sqrt(2) = 1 / sqrt(b - a), and each k = 1, 2, ... then
 * adds a sine followed by a cosine of k t.
 */
#include "numerics/Algebra/Functions/OnBasisSin.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"

#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;

// The constant function's factor, 1/sqrt(2); filled by static initialisation
// and only read afterwards.
const double kConstantFactor = 1.0 / std::sqrt(2.0);

} // namespace

CZorLabOnBasisSin::CZorLabOnBasisSin(uint64_t n, double a, double b) noexcept
    : frame_(n, kMaxCount, a, b, 2.0 * kPi)
{
}

int64_t CZorLabOnBasisSin::Compare(IZorClassId* other)
{
    // Class ids decide first, so only an object with this class's id reaches CompareShapes.
    if (const int64_t order = ZorComparable::CompareClassIds(static_cast<IZorLabOnBasis*>(this), other))
        return order;
    return ZorLabOnBasisOrder::CompareShapes(*this, other);
}

void CZorLabOnBasisSin::GetInterval(double* a, double* b)
{
    if (a)
        *a = frame_.a;
    if (b)
        *b = frame_.b;
}

void CZorLabOnBasisSin::Evaluate(double x, double* values, uint64_t count)
{
    frame_.CheckX(x);
    if (count > frame_.n)
        ZOR_TRACE();
    if (count == 0)
        return;
    // Example: count = 4 writes norm / sqrt(2), norm sin t, norm cos t and norm sin 2t, so an even
    // count ends on a sine.
    values[0] = frame_.norm * kConstantFactor;
    const double t = frame_.T(x);
    uint64_t written = 1;
    for (uint64_t k = 1; written < count; ++k) {
        const double angle = t * static_cast<double>(k);
        values[written++] = frame_.norm * std::sin(angle);
        if (written < count)
            values[written++] = frame_.norm * std::cos(angle);
    }
}
