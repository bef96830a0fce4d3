// The reply of one section evaluation in fit mode: the sums over the
// section's points of the weights, the weighted squared residuals and, by
// order, their first and second derivatives by the real variables, keyed by
// variable Id. Immutable once built, so it crosses from the worker to the
// objective's thread with the call's answer alone.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "core/common/Values/String.h"

#include <cstdint>
#include <vector>

// Where the pair (i, j), i <= j, of an n x n symmetric matrix lies in its
// upper triangle stored row by row.
constexpr uint64_t QmrtUpperIndex(uint64_t i, uint64_t j, uint64_t n) noexcept
{
    return i * (2 * n - i + 1) / 2 + (j - i);
}

struct IQmrtOptRsData : IZorBase {
    ZOR_INTERFACE(IQmrtOptRsData, IZorBase, 0x32ee276a52f58f0d)

    // W: the sum of the points' weights 1 / volatility².
    virtual double GetWeight() = 0;
    // S: the sum of weight × residual².
    virtual double GetWeightedSquares() = 0;
    // G for the Id: 0 when absent, 0 with a trace when the reply carries no
    // derivatives (order 0).
    virtual double GetGradient(IZorString* id) = 0;
    // H for the pair, in either order: 0 when absent, 0 with a trace when the
    // reply carries no second derivatives (order below 2).
    virtual double GetSecondDerivative(IZorString* a, IZorString* b) = 0;
};

class CQmrtOptRsData final : public CZorBaseImpl<CZorObject, IQmrtOptRsData> {
public:
    static constexpr uint64_t kClassId = 0x9e12eb17d0f045b7;

    // gradient: one sum per Id, or null for no derivatives. second: the
    // upper triangle of H row by row (n(n + 1) / 2 sums), used only with a
    // gradient, or null.
    CQmrtOptRsData(const std::vector<CZorPtr<IZorString>>& ids, double weight, double weightedSquares,
                   const std::vector<double>* gradient, const std::vector<double>* second);

    uint64_t GetClassId() override { return kClassId; }

    double GetWeight() override { return weight_; }
    double GetWeightedSquares() override { return weightedSquares_; }
    double GetGradient(IZorString* id) override;
    double GetSecondDerivative(IZorString* a, IZorString* b) override;

private:
    ~CQmrtOptRsData() override = default;

    const double weight_;
    const double weightedSquares_;
    // Id → IZorReal.
    CZorPtr<IZorObjectMap> gradient_;
    // Id_i → IZorObjectMap (Id_j → IZorReal), full rows.
    CZorPtr<IZorObjectMap> second_;
};
