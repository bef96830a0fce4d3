// Turns a set of symbols with expected rates and volatilities into target
// weights: the mean-variance optimum scaled by the strategy's exposure and
// cut back to its margin, short-sale and borrowing limits. Used by one
// thread at a time.
#pragma once

#include "client/runtime/Input/Config/PortParams.h"
#include "client/runtime/Port/XcInvertsCache/XcInvertsCache.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "numerics/Algebra/LinearAlgebra/MatrixInterfaces.h"

#include <cstdint>

struct IQmrtPortControl : IZorBase {
    ZOR_INTERFACE(IQmrtPortControl, IZorBase, 0xff442f6a5ab9793)

    // set: IQmrtSymbolExpectedValue or null per symbol, in the order of the
    // correlation matrix. weights and utility may be null. Never fails.
    [[nodiscard]] virtual CZorPtr<IZorRc> Compute(IZorArray* set, CZorPtr<IZorBlockReal>* weights,
                                                  double* utility) = 0;
};

class CQmrtPortControl final : public CZorBaseImpl<CZorObject, IQmrtPortControl> {
public:
    static constexpr uint64_t kClassId = 0x4c9a7811714e8319;

    // params as IQmrtPortParams, correlation as IZorLabMatrix.
    CQmrtPortControl(IZorBase* params, IZorBase* correlation);

    uint64_t GetClassId() override { return kClassId; }

    [[nodiscard]] CZorPtr<IZorRc> Compute(IZorArray* set, CZorPtr<IZorBlockReal>* weights, double* utility) override;

    // Exposure, then the gross (margin), short and borrowing limits.
    CZorPtr<IZorBlockReal> Scale(IZorBlockReal* raw);
    // Σ μ w − ½ wᵀ C w; every element of the set must be present.
    double GetUtility(IZorArray* set, IZorBlockReal* weights);
    double GetCovariance(IZorArray* set, uint64_t i, uint64_t j);

    CQmrtXcInvertsCache& Cache() { return *cache_; }

private:
    ~CQmrtPortControl() override = default;

    const CZorPtr<IQmrtPortParams> params_;
    const CZorPtr<IZorLabMatrix> correlation_;
    const CZorPtr<CQmrtXcInvertsCache> cache_;
};
