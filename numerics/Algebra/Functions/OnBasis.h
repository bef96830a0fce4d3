// IZorLabOnBasis: a finite orthonormal family phi_0 ... phi_(n-1) on [a, b],
// evaluated all at once at one x.
#pragma once

#include "core/common/Object/Interfaces.h"

#include <cstdint>

struct IZorLabOnBasis : IZorBase {
    ZOR_INTERFACE(IZorLabOnBasis, IZorBase, 0xa229cb7c1f84474b)

    // Either pointer may be null.
    virtual void GetInterval(double* a, double* b) = 0;
    virtual uint64_t GetCount() = 0;
    // Writes phi_0(x) ... phi_(count-1)(x) to values, which must hold count
    // doubles; see each class for what a count above n writes.
    virtual void Evaluate(double x, double* values, uint64_t count) = 0;
};
