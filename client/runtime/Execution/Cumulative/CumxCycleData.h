// One cell of the days accumulator: what the evaluated models reported for
// one symbol on one day. The symbol's own day change and realized rate, one
// forecast per model, and sums of the models' volatility squares and rates
// that become means over the models when the cell is normalized.
#pragma once

#include "client/runtime/Execution/Atomic/ModelRsData.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"

#include <cstdint>
#include <vector>

struct IQmrtCumxCycleData : IZorBase {
    static constexpr uint64_t kIid = 0xa0ffb21b05bd595b;
    using Extends = IZorBase;

    virtual double GetRealizedRate() = 0;
    virtual double GetDayChange() = 0;
    // QmrtNoValue where model i gave no forecast.
    virtual double GetForecast(uint64_t model) = 0;
    // The root of the volatility squares (their mean once normalized).
    virtual double GetDeviation() = 0;
    virtual void AddRecord(uint64_t model, IQmrtModelRsData* record) = 0;
    virtual QmrtInterestRates GetInterestRates() = 0;
    virtual double GetRiskFreeRate() = 0;
    // Sums become means over the records; once, by the accumulator.
    virtual void Normalize() = 0;

protected:
    ~IQmrtCumxCycleData() = default;
};

struct IZorBlockReal;

// The models' forecasts of one cell mixed by their weights: r + Σ w_k (x_k − r)
// over the models with a forecast (a missing one is traced), r the cell's
// risk-free rate; 0 when no model has one. Weights beyond the block count 0.
double QmrtMixForecasts(IQmrtCumxCycleData* cell, uint64_t modelCount, IZorBlockReal* weights);

class CQmrtCumxCycleData final : public CZorBaseImpl<CZorObject, IQmrtCumxCycleData> {
public:
    static constexpr uint64_t kClassId = 0xb7631f67251521a1;

    explicit CQmrtCumxCycleData(uint64_t modelCount);

    uint64_t GetClassId() override { return kClassId; }

    double GetRealizedRate() override { return realizedRate_; }
    double GetDayChange() override { return dayChange_; }
    double GetForecast(uint64_t model) override;
    double GetDeviation() override;
    void AddRecord(uint64_t model, IQmrtModelRsData* record) override;
    QmrtInterestRates GetInterestRates() override;
    double GetRiskFreeRate() override { return riskFree_; }
    void Normalize() override;

private:
    ~CQmrtCumxCycleData() override = default;

    double riskFree_ = 0.0;
    double dayChange_ = 0.0;
    double realizedRate_ = 0.0;
    double volatilitySquares_ = 0.0;
    double count_ = 0.0;
    // The one model's forecast in place, as every cell of a point's
    // replay has one model; more models keep theirs in the vector.
    double& Forecast(uint64_t model) { return forecasts_.empty() ? singleForecast_ : forecasts_[model]; }

    const uint64_t modelCount_;
    double singleForecast_;
    std::vector<double> forecasts_;
    double borrowing_ = 0.0;
    double lending_ = 0.0;
};
