/*
 * Holds the geometry that both orthonormal bases share and the order both use in Compare. The
 * constructor computes every field from a, b and tSpan before any check, so a bad interval still
 * yields numbers, possibly infinite or NaN. CheckX and CompareShapes only trace or order; neither
 * changes the frame.
 */
#include "numerics/Algebra/Functions/OnBasisFrame.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Object/Tracer.h"
#include "numerics/Algebra/Functions/OnBasis.h"

#include <cmath>

// Example: a = 0, b = 4, tSpan = 2 gives norm = sqrt(0.5) ≈ 0.7071, mid = 2 and scale = 0.5, so x
// = 0 maps to t = -1 and x = 4 to t = 1.
ZorLabOnBasisFrame::ZorLabOnBasisFrame(uint64_t count, uint64_t limit, double start, double end, double tSpan) noexcept
    : a(start), b(end), norm(std::sqrt(2.0 / (end - start))), mid((start + end) / 2.0),
      scale(tSpan / (end - start)), n(count)
{
    if (n > limit) {
        ZOR_TRACE();
        n = limit;
    }
    if (!(a < b))
        ZOR_TRACE();
}

void ZorLabOnBasisFrame::CheckX(double x) const noexcept
{
    // The slack scales with the width: on [0, 4], x may go down to -4e-12 or up to 4 + 4e-12
    // before a trace.
    const double slack = kTolerance * (b - a);
    if (x < a - slack)
        ZOR_TRACE();
    if (x > b + slack)
        ZOR_TRACE();
}

namespace ZorLabOnBasisOrder {

int64_t CompareShapes(IZorLabOnBasis& self, IZorClassId* other) noexcept
{
    const auto basis = CZorPtr<IZorLabOnBasis>::Query(other);
    if (!basis) {
        // Only a foreign class that reused a basis's class id gets here.
        ZOR_TRACE();
        return 1;
    }
    // Counts decide first; the intervals only break ties between bases of equal count.
    if (const int64_t order = ZorComparable::CompareUnsigned(self.GetCount(), basis->GetCount()))
        return order;
    double a = 0.0;
    double b = 0.0;
    double otherA = 0.0;
    double otherB = 0.0;
    self.GetInterval(&a, &b);
    basis->GetInterval(&otherA, &otherB);
    // Example: [0, 1] against [0, 1 + 1e-13] gives h ≈ 2e-12, and since the ends differ by only
    // 1e-13 the bases compare as equal.
    const double h = (std::fabs(b - a) + std::fabs(otherB - otherA)) * ZorLabOnBasisFrame::kTolerance;
    if (a > otherA + h)
        return 1;
    if (a < otherA - h)
        return -1;
    if (b > otherB + h)
        return 1;
    if (b < otherB - h)
        return -1;
    return 0;
}

uint64_t Hash(uint64_t classId, uint64_t n) noexcept
{
    // Unsigned addition wraps. Two bases of one class that CompareShapes finds equal have equal n,
    // so they also hash equally.
    return classId + n;
}

} // namespace ZorLabOnBasisOrder
