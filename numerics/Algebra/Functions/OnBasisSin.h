// CZorLabOnBasisSin: the constant and sine/cosine pairs of period L = b - a,
// orthonormal on [a, b]: 1/sqrt(L), then sqrt(2/L) sin(k t) and sqrt(2/L)
// cos(k t) for k = 1, 2, ..., with t = 2 pi (x - mid) / L over [-pi, pi].
#pragma once

#include "core/common/Object/Ptr.h"
#include "numerics/Algebra/Functions/OnBasis.h"
#include "numerics/Algebra/Functions/OnBasisFrame.h"

#include <cstdint>

class CZorLabOnBasisSin final : public CZorBaseImpl<CZorObject, IZorLabOnBasis> {
public:
    static constexpr uint64_t kClassId = 0x1624fe10bfb1d981;
    static constexpr uint64_t kMaxCount = 100;

    // n above 100 is traced and cut to 100; a >= b is traced (see the frame).
    CZorLabOnBasisSin(uint64_t n, double a, double b) noexcept;

    uint64_t GetClassId() override { return kClassId; }
    // By class id first, then counts and intervals.
    int64_t Compare(IZorClassId* other) override;
    uint64_t Hash() override { return ZorLabOnBasisOrder::Hash(kClassId, frame_.n); }

    void GetInterval(double* a, double* b) override;
    uint64_t GetCount() override { return frame_.n; }
    // Writes all count values, continuing the pairs beyond n (traced); an
    // even count ends on a sine.
    void Evaluate(double x, double* values, uint64_t count) override;

private:
    ~CZorLabOnBasisSin() override = default;

    ZorLabOnBasisFrame frame_;
};
