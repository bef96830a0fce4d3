// CZorLabMinNdConstrainedTrajectory: a trajectory of scaled displacements
// turned into real points p0 + S At(x), with points outside the constraints
// pulled back onto them along the numeric gradient of the most violated one.
// It is also the one-dimensional function that a line search minimizes.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/Blocks/BlockReal.h"
#include "numerics/Minimization/Min1d/Min1dInterfaces.h"
#include "numerics/Minimization/MinNd/MinNdInterfaces.h"
#include "numerics/Minimization/MinNd/MinNdValueCallback.h"

#include <cstdint>

class CZorLabMinNdConstrainedTrajectory final
    : public CZorBaseImpl<CZorObject, IZorLabMinNdConstrainedTrajectory, IZorLabMin1dFunction> {
public:
    static constexpr uint64_t kClassId = 0x1285c617bfa280f2;
    // The one-dimensional start: x = 0.5 with a step of 1.
    static constexpr double kStartX = 0.5;
    static constexpr double kStartStep = 1.0;
    // A projection that covers less than this share of a small move (or
    // less than its length sqrt(accuracy), when larger) blocks the step.
    static constexpr double kBlockedRatio = 0.003;

    // Null arguments are traced; the start point fixes n.
    CZorLabMinNdConstrainedTrajectory(IZorLabMinNdTrajectory* trajectory, IZorLabMinNdFunction* objective,
                                      IZorLabMinNdScale* scale, IZorBlockReal* start);

    uint64_t GetClassId() override { return kClassId; }

    // ---- IZorLabMinNdConstrainedTrajectory
    double GetRange(bool& flag) override;
    void PointAt(double x, CZorPtr<IZorBlockReal>& out, double& violation, bool* projected, double* ratio) override;
    bool IsBlocked(double accuracy) override;

    // ---- IZorLabMin1dFunction, in the scaled value
    void GetStart(double& x0, double& step0, double& f0, double& fs) override;
    // Points that could not be projected are traced and evaluated anyway.
    [[nodiscard]] CZorPtr<IZorRc> Evaluate(double x, double& value) override;
    // 0: -x (x >= 0); 1: the violation at PointAt(x); others are traced and taken as 1.
    double ConstraintValue(uint64_t i, double x) override;
    // 2 with constraints, else 1.
    uint64_t ConstraintCount(double x) override;
    // Only traced: the N-dimensional stop reaches the objective directly.
    void Stop() override;

private:
    ~CZorLabMinNdConstrainedTrajectory() override = default;

    // The feasible point q pulled back from the working point, or false.
    bool Project(double x, uint64_t constraint, CZorPtr<IZorBlockReal>& q);
    // Euclidean distance from p0, summed from the last component to the first.
    double DistanceFromStart(IZorBlockReal* point);

    CZorPtr<IZorLabMinNdTrajectory> trajectory_;
    CZorPtr<IZorLabMinNdFunction> objective_;
    CZorPtr<CZorLabMinNdValueCallback> cache_;
    CZorPtr<IZorLabMinNdScale> scale_;
    CZorPtr<IZorBlockReal> p0_;
    uint64_t n_ = 0;
    CZorPtr<CZorBlockReal> work_;
    // The constraint gradient and one side of its central difference.
    CZorPtr<CZorBlockReal> gradient_;
    CZorPtr<CZorBlockReal> side_;
};
