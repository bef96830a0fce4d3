// CZorLabOnBasisLin: the Legendre polynomials of degree 0 ... 9, made
// orthonormal on [a, b]: phi_k(x) = sqrt((2k + 1) / (b - a)) P_k(t), with t
// = (x - mid) * 2 / (b - a) running over [-1, 1].
#pragma once

#include "core/common/Object/Ptr.h"
#include "numerics/Algebra/Functions/OnBasis.h"
#include "numerics/Algebra/Functions/OnBasisFrame.h"

#include <cstdint>

class CZorLabOnBasisLin final : public CZorBaseImpl<CZorObject, IZorLabOnBasis> {
public:
    static constexpr uint64_t kClassId = 0xd6ec75762327469c;
    static constexpr uint64_t kMaxCount = 10;

    // n above 10 is traced and cut to 10; a >= b is traced (see the frame).
    CZorLabOnBasisLin(uint64_t n, double a, double b) noexcept;

    uint64_t GetClassId() override { return kClassId; }
    // Bases of another class are traced and ordered by class id.
    int64_t Compare(IZorClassId* other) override;
    uint64_t Hash() override { return ZorLabOnBasisOrder::Hash(kClassId, frame_.n); }

    void GetInterval(double* a, double* b) override;
    uint64_t GetCount() override { return frame_.n; }
    // Writes min(count, 10) values, also beyond n; a count above n, and again
    // above 10, is traced.
    void Evaluate(double x, double* values, uint64_t count) override;

private:
    ~CZorLabOnBasisLin() override = default;

    ZorLabOnBasisFrame frame_;
};
