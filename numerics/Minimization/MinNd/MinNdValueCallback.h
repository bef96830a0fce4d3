// CZorLabMinNdValueCallback: receives one evaluation of the objective through
// IZorLabMinNdValueCallback and keeps it, scaled, as IZorLabMinNdValueCache.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/Blocks/BlockReal.h"
#include "numerics/Algebra/LinearAlgebra/SymmetricMatrix.h"
#include "numerics/Minimization/MinNd/MinNdInterfaces.h"

#include <cstdint>

class CZorLabMinNdValueCallback final
    : public CZorBaseImpl<CZorObject, IZorLabMinNdValueCallback, IZorLabMinNdValueCache> {
public:
    static constexpr uint64_t kClassId = 0x815cc06da17c0aab;

    // Starts at order 0 with value 0.
    CZorLabMinNdValueCallback(uint64_t n, IZorLabMinNdScale* scale);

    uint64_t GetClassId() override { return kClassId; }

    // The value as given; derivatives scaled. A derivative the current order
    // does not hold, or an index not below n, is traced and dropped.
    void SetValue(double f) override { value_ = f; }
    void SetGradient(double g, uint64_t i) override;
    void SetHessian(double h, uint64_t i, uint64_t j) override;

    // An order above 2 is traced and taken as 2.
    void Reset(uint64_t order) override;
    bool IsValid() override { return true; }
    double GetValue() override { return value_; }
    double GetScaledValue() override;
    void GetGradient(CZorPtr<IZorBlockReal>& out) override;
    void GetHessian(CZorPtr<IZorLabMatrix>& out) override;

private:
    ~CZorLabMinNdValueCallback() override = default;

    uint64_t n_;
    uint64_t order_ = 0;
    CZorPtr<IZorLabMinNdScale> scale_;
    double value_ = 0.0;
    CZorPtr<CZorBlockReal> gradient_;
    CZorPtr<CZorLabSymmetricMatrix> hessian_;
};
