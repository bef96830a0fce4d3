// CZorLabMinNdMinimizator: a local minimum of a real function of n variables
// under inequality constraints. Each step evaluates value and derivatives at
// the current point, builds a trajectory from them and minimizes along it;
// the run ends when a step no longer moves, at the iteration limit, or on
// request.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/System/Synchronization/Mutex.h"
#include "numerics/Minimization/MinNd/MinNdInterfaces.h"
#include "numerics/Minimization/MinNd/MinNdValueCallback.h"

#include <atomic>
#include <cstdint>

class CZorLabMinNdMinimizator final : public CZorBaseImpl<CZorObject, IZorLabMinNdMinimizator> {
public:
    static constexpr uint64_t kClassId = 0x89aaceb3d3236735;
    // Proposals of each line search after the first.
    static constexpr uint64_t kLineSearchLimit = 100;

    // Asks the objective for its dimension once and copies the start point;
    // a start point of another length is traced, missing values start at 0.
    explicit CZorLabMinNdMinimizator(const ZorLabMinNdParams& params);

    uint64_t GetClassId() override { return kClassId; }

    [[nodiscard]] CZorPtr<IZorRc> Run() override;
    void Stop() override;
    void GetState(ZorLabMinNdState& state) override;

private:
    ~CZorLabMinNdMinimizator() override = default;

    // One evaluation with derivatives and one line search; moved false with
    // the reason in end_ when the point stays.
    [[nodiscard]] CZorPtr<IZorRc> Step(bool& moved);

    CZorPtr<IZorLabMinNdFunction> objective_;
    CZorPtr<IZorLabMinNdScale> scale_;
    CZorPtr<CZorLabMinNdValueCallback> cache_;
    CZorPtr<IZorBlockReal> start_;
    CZorPtr<IZorBlockReal> current_;
    // Guards only lineSearch_, so that Stop never meets it half made or half gone.
    CZorPtr<IZorMutex> lock_;
    CZorPtr<IZorLabMinNd1DMinimizator> lineSearch_;
    double value_;
    uint64_t n_ = 0;
    uint64_t iterationLimit_;
    uint64_t iterations_ = 0;
    double accuracy_;
    bool secondOrder_;
    bool finished_ = false;
    bool stopAfterFirst_;
    // The last step ended on a constraint: the next line search runs to convergence.
    bool projected_ = false;
    // Set from any thread, read by the run between evaluations.
    std::atomic<bool> stop_{false};
    ZorLabMinNdEnd end_ = ZorLabMinNdEnd::NotRun;
    uint64_t evaluations_ = 0;
};

// out receives the new minimizer.
void ZorLabCreateMinNdMinimizator(const ZorLabMinNdParams& params, CZorPtr<IZorLabMinNdMinimizator>& out);
