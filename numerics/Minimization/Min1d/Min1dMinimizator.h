// CZorLabMin1dMinimizator: a local minimum of a function of one real x,
// moving only where the function's constraints hold. One object serves one
// run.
#pragma once

#include "core/common/Object/Ptr.h"
#include "numerics/Minimization/Min1d/Min1dInterfaces.h"
#include "numerics/Minimization/Min1d/Min1dXWindow.h"

#include <atomic>
#include <cstdint>

class CZorLabMin1dMinimizator final : public CZorBaseImpl<CZorObject, IZorLabMin1dMinimizator> {
public:
    static constexpr uint64_t kClassId = 0x7cc21f04;
    // Interpolation steps in a row before the bracket is expanded or halved.
    static constexpr uint64_t kInterpolationLimit = 4;

    // Asks the function for its start once; a null function is traced and
    // every Run ends at once.
    explicit CZorLabMin1dMinimizator(const ZorLabMin1dParams& params);

    uint64_t GetClassId() override { return kClassId; }

    // A second Run is traced and changes nothing.
    [[nodiscard]] CZorPtr<IZorRc> Run() override;
    void Stop() override;
    bool GetState(ZorLabMin1dState& state) override;

private:
    ~CZorLabMin1dMinimizator() override = default;

    // The next x to evaluate; constrained tells whether a constraint cut
    // the move short.
    double Propose(double current, bool& constrained);
    [[nodiscard]] CZorPtr<IZorRc> Evaluate(double x, double& value);
    void Finish(ZorLabMin1dEnd end);

    CZorPtr<IZorLabMin1dFunction> function_;
    XZorLabMin1dXWindow window_;
    double initialStep_;
    uint64_t iterationLimit_;
    bool valueKnown_;
    bool stopAfterFirstImprovement_;
    double startX_;
    double startValue_;
    // Set from other threads, read between evaluations.
    std::atomic<bool> stop_{false};
    bool ran_ = false;
    ZorLabMin1dState state_;
};

// out receives the new minimizer.
void ZorLabCreateMin1dMinimizator(const ZorLabMin1dParams& params, CZorPtr<IZorLabMin1dMinimizator>& out);
