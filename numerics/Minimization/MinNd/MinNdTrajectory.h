// The trajectories of the N-dimensional minimizer's line searches, in scaled
// coordinates: the steepest-descent line, and the gradient flow of the
// quadratic model in the Hessian's eigenbasis, which reaches the Newton point
// at x = 1.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/Blocks/BlockReal.h"
#include "numerics/Algebra/LinearAlgebra/MatrixInterfaces.h"
#include "numerics/Minimization/MinNd/MinNdInterfaces.h"

#include <cstdint>
#include <vector>

// At(x) = -x g.
class CZorLabMinNdD1Trajectory final : public CZorBaseImpl<CZorObject, IZorLabMinNdTrajectory> {
public:
    static constexpr uint64_t kClassId = 0xbd7a7f6d2031c083;
    static constexpr double kRange = 0.1;

    // A null gradient is traced and taken as empty.
    CZorLabMinNdD1Trajectory(IZorBlockReal* gradient, bool stopAfterFirst);

    uint64_t GetClassId() override { return kClassId; }

    double GetRange(bool& flag) override;
    void At(double x, CZorPtr<IZorBlockReal>& out) override;

private:
    ~CZorLabMinNdD1Trajectory() override = default;

    CZorPtr<IZorBlockReal> g_;
    CZorPtr<CZorBlockReal> w_;
    uint64_t n_;
    bool flag_;
};

// Component i in the eigenbasis follows ((1 - x)^(l_i / lref) - 1) / l_i * gt_i,
// where gt is the gradient in the eigenbasis and lref the largest |l_i|; the
// sign of 1 - x carries the curve on beyond x = 1.
class CZorLabMinNdD2Trajectory final : public CZorBaseImpl<CZorObject, IZorLabMinNdTrajectory> {
public:
    static constexpr uint64_t kClassId = 0xd81269f3a3fb7f39;
    // The first step: the Newton point, or a short step when the model has
    // a direction of negative or zero curvature.
    static constexpr double kNewtonRange = 1.0;
    static constexpr double kIndefiniteRange = 0.05;

    CZorLabMinNdD2Trajectory() = default;

    // Diagonalizes the Hessian; false when the rotations did not converge.
    // stationary: the Hessian is positive definite and every Newton-step
    // component |gt_i / l_i| is at most the accuracy.
    bool Build(IZorBlockReal* gradient, IZorLabMatrix* hessian, double accuracy, bool stopAfterFirst,
               bool& stationary);

    uint64_t GetClassId() override { return kClassId; }

    double GetRange(bool& flag) override;
    // A component with l_i = 0 takes the coefficient -x / lref, the starting
    // slope of every other component, so that its point stays finite.
    void At(double x, CZorPtr<IZorBlockReal>& out) override;

    double ReferenceEigenvalue() const noexcept { return lref_; }

private:
    ~CZorLabMinNdD2Trajectory() override = default;

    CZorPtr<CZorBlockReal> w_;
    std::vector<double> gt_;
    std::vector<double> lambda_;
    // Eigenvector i as row i, read on every At.
    std::vector<double> v_;
    double range_ = kNewtonRange;
    double lref_ = 0.0;
    uint64_t n_ = 0;
    bool flag_ = false;
};

// With a Hessian, the eigenbasis trajectory when it can be built; else the
// steepest-descent line with stationary false.
void ZorLabCreateMinNdTrajectory(IZorBlockReal* gradient, IZorLabMatrix* hessian, double accuracy,
                                 bool stopAfterFirst, bool& stationary, CZorPtr<IZorLabMinNdTrajectory>& out);
