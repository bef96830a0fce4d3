// One cell of the days accumulator: what the evaluated models reported for
// one symbol on one day. The symbol's own day change and realized rate, one
// forecast per model, and sums of the models' volatility squares and rates
// that become means over the models when the cell is normalized.
#pragma once

#include "client/runtime/Execution/Atomic/ModelRsData.h"
#include "client/runtime/Interface/NoValue.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"

#include <cstdint>
#include <vector>

struct IQmrtCumxCycleData : IZorBase {
    ZOR_INTERFACE(IQmrtCumxCycleData, IZorBase, 0xa0ffb21b05bd595b)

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
};

// What a cell holds, as a plain value: the days accumulator keeps a table
// of them without an object per cell, and the cycle data object wraps one.
class QmrtCumxCell {
public:
    explicit QmrtCumxCell(uint64_t modelCount);

    double GetRealizedRate() const { return realizedRate_; }
    double GetDayChange() const { return dayChange_; }
    double GetForecast(uint64_t model) const;
    double GetDeviation() const;
    void AddRecord(uint64_t model, IQmrtModelRsData* record);
    QmrtInterestRates GetInterestRates() const;
    double GetRiskFreeRate() const { return riskFree_; }
    void Normalize();

private:
    double riskFree_ = 0.0;
    double dayChange_ = 0.0;
    double realizedRate_ = 0.0;
    double volatilitySquares_ = 0.0;
    double count_ = 0.0;
    // The one model's forecast in place, as every cell of a point's
    // replay has one model; more models keep theirs in the vector.
    double& Forecast(uint64_t model) { return forecasts_.empty() ? singleForecast_ : forecasts_[model]; }

    uint64_t modelCount_;
    double singleForecast_ = QmrtNoValue;
    std::vector<double> forecasts_;
    double borrowing_ = 0.0;
    double lending_ = 0.0;
};

struct IZorBlockReal;

// The models' forecasts of one cell mixed by their weights: r + Σ w_k (x_k − r)
// over the models with a forecast (a missing one is traced), r the cell's
// risk-free rate; 0 when no model has one. Weights beyond the block count 0.
double QmrtMixForecasts(const QmrtCumxCell& cell, uint64_t modelCount, IZorBlockReal* weights);

class CQmrtCumxCycleData final : public CZorBaseImpl<CZorObject, IQmrtCumxCycleData> {
public:
    static constexpr uint64_t kClassId = 0xb7631f67251521a1;

    explicit CQmrtCumxCycleData(uint64_t modelCount) : cell_(modelCount) {}
    explicit CQmrtCumxCycleData(const QmrtCumxCell& cell) : cell_(cell) {}

    uint64_t GetClassId() override { return kClassId; }

    double GetRealizedRate() override { return cell_.GetRealizedRate(); }
    double GetDayChange() override { return cell_.GetDayChange(); }
    double GetForecast(uint64_t model) override { return cell_.GetForecast(model); }
    double GetDeviation() override { return cell_.GetDeviation(); }
    void AddRecord(uint64_t model, IQmrtModelRsData* record) override { cell_.AddRecord(model, record); }
    QmrtInterestRates GetInterestRates() override { return cell_.GetInterestRates(); }
    double GetRiskFreeRate() override { return cell_.GetRiskFreeRate(); }
    void Normalize() override { cell_.Normalize(); }

private:
    ~CQmrtCumxCycleData() override = default;

    QmrtCumxCell cell_;
};
