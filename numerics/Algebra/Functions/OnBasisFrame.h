// What both orthonormal bases share: the interval, the map of x onto the
// basis's own variable t = (x - mid) * scale, the function count with its
// limit, and the order of two bases of one class.
#pragma once

#include "core/common/Object/Interfaces.h"

#include <cstdint>

struct IZorLabOnBasis;

struct ZorLabOnBasisFrame {
    // Bases closer than this fraction of their widths count as equal, and x
    // may stray this fraction of the width outside [a, b] without a trace.
    static constexpr double kTolerance = 1e-12;

    // n above limit is traced and cut to it; a >= b (or NaN) is traced and
    // the fields are computed all the same: such a basis is of no use.
    // tSpan is the length of t's range over [a, b].
    ZorLabOnBasisFrame(uint64_t n, uint64_t limit, double a, double b, double tSpan) noexcept;

    // Traces an x outside [a, b] by more than the tolerance; nothing more.
    void CheckX(double x) const noexcept;
    double T(double x) const noexcept { return (x - mid) * scale; }

    double a;
    double b;
    // sqrt(2 / (b - a)), a factor of every function of either basis.
    double norm;
    double mid;
    double scale;
    uint64_t n;
};

namespace ZorLabOnBasisOrder {

// Counts, then a, then b, each within the summed widths times the tolerance.
int64_t CompareShapes(IZorLabOnBasis& self, IZorClassId* other) noexcept;
// The class id plus n, wrapping.
uint64_t Hash(uint64_t classId, uint64_t n) noexcept;

} // namespace ZorLabOnBasisOrder
