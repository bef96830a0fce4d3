// The record of one model run for one symbol and day: what the model
// forecast there and what the history shows. Immutable, not storable.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"

#include <cstdint>

// Absolute yearly rates for a negative and a positive cash balance.
struct QmrtInterestRates {
    double borrowing = 0.0;
    double lending = 0.0;
};

struct IQmrtModelRsData : IZorBase {
    ZOR_INTERFACE(IQmrtModelRsData, IZorBase, 0x87d60422b776d199)

    // The logarithmic price change to the next point of the history.
    virtual double GetDayChange() = 0;
    // The one-week forward rate per year observed here.
    virtual double GetRealizedRate() = 0;
    // The model's objective here, QmrtNoValue when it gave none.
    virtual double GetForecast() = 0;
    virtual double GetVolatility() = 0;
    // The forecast is QmrtNoValue, exactly.
    virtual bool HasNoForecast() = 0;
    virtual QmrtInterestRates GetInterestRates() = 0;
    virtual double GetRiskFreeRate() = 0;
};

struct QmrtModelRsValues {
    double dayChange = 0.0;
    double realizedRate = 0.0;
    double forecast = 0.0;
    double volatility = 0.0;
    double riskFreeRate = 0.0;
    QmrtInterestRates interestRates;
};

class CQmrtModelRsData final : public CZorBaseImpl<CZorObject, IQmrtModelRsData> {
public:
    static constexpr uint64_t kClassId = 0xc091e4f554d189d6;

    explicit CQmrtModelRsData(const QmrtModelRsValues& values) noexcept : values_(values) {}

    uint64_t GetClassId() override { return kClassId; }

    double GetDayChange() override { return values_.dayChange; }
    double GetRealizedRate() override { return values_.realizedRate; }
    double GetForecast() override { return values_.forecast; }
    double GetVolatility() override { return values_.volatility; }
    bool HasNoForecast() override;
    QmrtInterestRates GetInterestRates() override { return values_.interestRates; }
    double GetRiskFreeRate() override { return values_.riskFreeRate; }

private:
    ~CQmrtModelRsData() override = default;

    const QmrtModelRsValues values_;
};
