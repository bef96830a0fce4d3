// Builds the reply of one section evaluation from the section's (symbol,
// date) points, with the model's current symbol and date already set for
// each. Fit mode sums the weighted squared residuals of the model's value
// against the realized rate, with their derivatives by order; data mode
// keeps one run record per point, date → symbol → record. Lives for one
// evaluation on its worker's thread.
#pragma once

#include "client/runtime/Execution/Atomic/Optimization/OptOutValues.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "core/common/System/Times/Date.h"
#include "core/common/Values/String.h"
#include "model/Interface/ModelInterface.h"

#include <cstdint>
#include <vector>

struct IQmrtOptRsAccumulator : IZorBase {
    ZOR_INTERFACE(IQmrtOptRsAccumulator, IZorBase, 0x7614b217a42bb338)

    // A formula-language failure of the model skips the point (success);
    // any other failure is returned unchanged and ends the evaluation.
    [[nodiscard]] virtual CZorPtr<IZorRc> Add(IZorString* symbol, IZorDate* date, IQmrtOptOutValues* values,
                                              uint64_t index) = 0;
    // Fit mode: a new IQmrtOptRsData. Data mode: the accumulator's own
    // IZorObjectMap date → IZorObjectMap symbol → IQmrtModelRsData.
    virtual void GetResult(CZorPtr<IZorBase>& out) = 0;
};

class CQmrtOptRsAccumulator final : public CZorBaseImpl<CZorObject, IQmrtOptRsAccumulator> {
public:
    static constexpr uint64_t kClassId = 0x90f21c0523061466;
    // Weights from here on are traced: a volatility near zero.
    static constexpr double kLargeWeight = 10000000.0;

    // The variables are the value map's keys in its order (keys that are no
    // string are traced and left out); order 0, 1 or 2.
    CQmrtOptRsAccumulator(IQmcxInterface* model, IZorObjectMap* values, uint64_t order, bool fit);

    uint64_t GetClassId() override { return kClassId; }

    [[nodiscard]] CZorPtr<IZorRc> Add(IZorString* symbol, IZorDate* date, IQmrtOptOutValues* values,
                                      uint64_t index) override;
    void GetResult(CZorPtr<IZorBase>& out) override;

private:
    ~CQmrtOptRsAccumulator() override = default;

    [[nodiscard]] CZorPtr<IZorRc> AddFit(IQmrtOptOutValues* values, uint64_t index);
    [[nodiscard]] CZorPtr<IZorRc> AddData(IZorString* symbol, IZorDate* date, IQmrtOptOutValues* values,
                                          uint64_t index);

    const CZorPtr<IQmcxInterface> model_;
    std::vector<CZorPtr<IZorString>> ids_;
    const uint64_t order_;
    const bool fit_;
    // The point being added: its derivatives and the upper triangle of its
    // second derivatives, reset for every point and kept between points so
    // that adding a point allocates nothing.
    std::vector<double> pointGradient_;
    std::vector<double> pointSecond_;
    double weight_ = 0.0;
    double weightedSquares_ = 0.0;
    std::vector<double> gradient_;
    // Upper triangle of H, row by row.
    std::vector<double> second_;
    // Data mode only.
    CZorPtr<IZorObjectMapV> dates_;
    // A degenerate model would write the line for every point of every worker.
    bool largeWeightTraced_ = false;
};
