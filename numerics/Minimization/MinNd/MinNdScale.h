// CZorLabMinNdScale: the objective's scaling, asked once and kept, between
// real coordinates and values and the scaled ones the minimizer works in.
#pragma once

#include "core/common/Object/Ptr.h"
#include "numerics/Minimization/MinNd/MinNdInterfaces.h"

#include <cstdint>
#include <vector>

class CZorLabMinNdScale final : public CZorBaseImpl<CZorObject, IZorLabMinNdScale> {
public:
    static constexpr uint64_t kClassId = 0xf27f38176f1b2f6c;

    // A scale value that is missing or 0, and an fs of 0, would make every
    // scaled quantity infinite: each is traced and taken as 1.
    explicit CZorLabMinNdScale(IZorLabMinNdFunction* objective);

    uint64_t GetClassId() override { return kClassId; }

    // Null blocks are traced; elements beyond a block read as the block says.
    void ToScaled(IZorBlockReal* x, IZorBlockRealM* u) override;
    void FromScaled(IZorBlockReal* u, IZorBlockRealM* x) override;
    double ValueFromScaled(double F) override { return F * fs_ + f0_; }
    double ValueToScaled(double f) override { return (f - f0_) / fs_; }
    double ScaleGradient(double g, uint64_t i) override { return g * S(i) / fs_; }
    double ScaleHessian(double h, uint64_t i, uint64_t j) override { return h * S(i) * S(j) / fs_; }

    uint64_t Dimension() const noexcept { return n_; }

private:
    ~CZorLabMinNdScale() override = default;

    // s_i, traced and 1 beyond n.
    double S(uint64_t i);

    uint64_t n_ = 0;
    CZorPtr<IZorBlockReal> center_;
    std::vector<double> s_;
    double f0_ = 0.0;
    double fs_ = 1.0;
};
