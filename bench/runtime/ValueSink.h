// Takes what an objective evaluation hands to the minimizer and keeps the
// value, for the benchmarks that evaluate an objective themselves.
#pragma once

#include "core/common/Object/Object.h"
#include "numerics/Minimization/MinNd/MinNdInterfaces.h"

#include <cstdint>

class CRuntimeBenchValueSink final : public CZorBaseImpl<CZorObject, IZorLabMinNdValueCallback> {
public:
    void SetValue(double f) override { value = f; }
    void SetGradient(double, uint64_t) override {}
    void SetHessian(double, uint64_t, uint64_t) override {}
    double value = 0.0;

private:
    ~CRuntimeBenchValueSink() override = default;
};
