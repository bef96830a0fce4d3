// A price table seen as the table of its annualized volatility at each
// point, from exponentially weighted squared changes. Synthetic histories
// read it instead of a volatility series computed in advance; the sums are
// filled lazily as far as the furthest point read, so a run walking forward
// pays one exponential per new point. Not for two threads at once: reading
// fills the sums.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "numerics/Geometry/GraphicalFunction/TableFunctionInterfaces.h"

#include <cstdint>
#include <vector>

class CQmcxVolatilityTableFunction final : public CZorBaseImpl<CZorObject, IZorLabTableFunction> {
public:
    static constexpr uint64_t kClassId = 0x6564580427c2b653;
    // The answer when fewer than two points leave no change to measure.
    static constexpr double kTooFewPoints = 0.1;
    static constexpr double kFloor = 0.001;

    // base: rising x in seconds, present; decay: the time constant of the
    // weights in seconds (one not above 0 is traced and kept).
    CQmcxVolatilityTableFunction(IZorLabTableFunction* base, double decay);

    uint64_t GetClassId() override { return kClassId; }

    uint64_t GetCount() override { return base_->GetCount(); }
    // Without a y slot, the base's x alone; with one, the volatility at
    // point i, every earlier point's sums filled first.
    void GetPoint(uint64_t i, double* x, double* y) override;

private:
    ~CQmcxVolatilityTableFunction() override = default;

    // Sizes the sums and fills them for every point at or before x; false
    // (traced) for fewer than two points.
    bool Build(double x);
    // Fills point i from point i - 1.
    void Extend(uint64_t i);

    const CZorPtr<IZorLabTableFunction> base_;
    const double decay_;
    std::vector<double> weights_;
    std::vector<double> squares_;
    // Points 0 .. filled_ - 1 hold their sums.
    uint64_t filled_ = 0;
};
