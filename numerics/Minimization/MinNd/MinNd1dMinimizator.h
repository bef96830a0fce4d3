// CZorLabMinNd1dMinimizator: one line search of the N-dimensional minimizer,
// the one-dimensional minimizer run along a constrained trajectory from the
// current point.
#pragma once

#include "core/common/Object/Ptr.h"
#include "numerics/Minimization/MinNd/MinNdInterfaces.h"

#include <cstdint>

class CZorLabMinNd1dMinimizator final : public CZorBaseImpl<CZorObject, IZorLabMinNd1DMinimizator> {
public:
    static constexpr uint64_t kClassId = 0xaa4b374bc2dfbf68;

    // startValue in real units.
    CZorLabMinNd1dMinimizator(IZorLabMinNdFunction* objective, IZorLabMinNdScale* scale, IZorBlockReal* start,
                              double startValue, IZorLabMinNdTrajectory* trajectory, double accuracy,
                              uint64_t iterationLimit);

    uint64_t GetClassId() override { return kClassId; }

    // A step that ended on a constraint (projected on entry) runs to
    // convergence even when the trajectory asks to stop at the first improvement.
    [[nodiscard]] CZorPtr<IZorRc> Run(bool& moved, bool& projected) override;
    void Stop() override {}
    void GetResult(CZorPtr<IZorBlockReal>& point, double& value) override;
    void GetReport(ZorLabMinNdLineReport& report) override { report = report_; }

private:
    ~CZorLabMinNd1dMinimizator() override = default;

    CZorPtr<IZorLabMinNdFunction> objective_;
    CZorPtr<IZorLabMinNdScale> scale_;
    CZorPtr<IZorBlockReal> result_;
    CZorPtr<IZorBlockReal> start_;
    double value_;
    CZorPtr<IZorLabMinNdTrajectory> trajectory_;
    uint64_t iterationLimit_;
    double accuracy_;
    ZorLabMinNdLineReport report_;
};
