/*
 * Stores what the models reported for one symbol on one day. AddRecord is called once per model
 * record. It takes the day values, stores that model's forecast, and adds the volatility square,
 * the borrowing and lending rates and the risk-free rate into sums, counting each record.
 * Normalize later divides every sum by that count, so GetDeviation and GetInterestRates give means
 * only after it has run. QmrtMixForecasts reads a finished cell's forecasts and risk-free rate to
 * give the weighted mix.
 */
#include "client/runtime/Execution/Cumulative/CumxCycleData.h"

#include "client/runtime/Interface/NoValue.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"

#include <cmath>

namespace {

// Every model sees the same history, so their day values should agree;
// a disagreement is traced and the later non-zero value kept.
void TakeDayValue(double& held, double given, unsigned line)
{
    // A zero reading never replaces the held value, so a model that reports 0 leaves another
    // model's value in place.
    if (given == 0.0)
        return;
    // Example: held 0.05 and given 0.05 + 5e-8 differ by less than 1e-7, so nothing is traced; in
    // both cases the given value becomes the held one.
    if (held != 0.0 && std::fabs(held - given) >= 1e-7)
        ZorTracer::TraceLine(line, u"" __FILE__);
    held = given;
}

} // namespace

// With one model the vector stays empty and the forecast lives in singleForecast_; with two or
// more models, each model gets a slot that starts at QmrtNoValue.
QmrtCumxCell::QmrtCumxCell(uint64_t modelCount)
    : modelCount_(modelCount), forecasts_(modelCount > 1 ? modelCount : 0, QmrtNoValue)
{
}

double QmrtCumxCell::GetForecast(uint64_t model) const
{
    if (model >= modelCount_) {
        ZOR_TRACE();
        return QmrtNoValue;
    }
    return forecasts_.empty() ? singleForecast_ : forecasts_[model];
}

double QmrtCumxCell::GetDeviation() const
{
    // With no record the sum is still 0, so the answer after the trace is 0.
    if (count_ == 0.0)
        ZOR_TRACE();
    return std::sqrt(volatilitySquares_);
}

void QmrtCumxCell::AddRecord(uint64_t model, IQmrtModelRsData* record)
{
    if (!record) {
        ZOR_TRACE();
        return;
    }
    TakeDayValue(realizedRate_, record->GetRealizedRate(), __LINE__);
    TakeDayValue(dayChange_, record->GetDayChange(), __LINE__);
    // A model index at or past the count is traced and its forecast is dropped, but its volatility
    // and rates are still summed and counted below.
    if (model < modelCount_)
        Forecast(model) = record->GetForecast();
    else
        ZOR_TRACE();
    const double volatility = record->GetVolatility();
    volatilitySquares_ += volatility * volatility;
    count_ += 1.0;
    const QmrtInterestRates rates = record->GetInterestRates();
    borrowing_ += rates.borrowing;
    lending_ += rates.lending;
    riskFree_ += record->GetRiskFreeRate();
}

QmrtInterestRates QmrtCumxCell::GetInterestRates() const
{
    if (count_ == 0.0)
        ZOR_TRACE();
    return {borrowing_, lending_};
}

void QmrtCumxCell::Normalize()
{
    if (count_ == 0.0) {
        ZOR_TRACE();
        return;
    }
    // Each call divides by the count again, so this must run exactly once per cell.
    borrowing_ /= count_;
    lending_ /= count_;
    volatilitySquares_ /= count_;
    riskFree_ /= count_;
}

double QmrtMixForecasts(const QmrtCumxCell& cell, uint64_t modelCount, IZorBlockReal* weights)
{
    const double r = cell.GetRiskFreeRate();
    const uint64_t weightCount = weights ? weights->GetCount() : 0;
    double mix = 0.0;
    bool any = false;
    for (uint64_t k = 0; k < modelCount; ++k) {
        const double x = cell.GetForecast(k);
        if (x == QmrtNoValue) {
            ZOR_TRACE();
            continue;
        }
        any = true;
        // Example: r 0.01, forecasts 0.05 and 0.03 with weights 0.5 and 0.5 give 0.01 + 0.5·0.04 +
        // 0.5·0.02 = 0.04.
        mix += (k < weightCount ? weights->Get(k) : 0.0) * (x - r);
    }
    // With no forecast at all the answer is 0, not r.
    return any ? r + mix : 0.0;
}
