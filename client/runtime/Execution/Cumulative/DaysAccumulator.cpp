#include "client/runtime/Execution/Cumulative/DaysAccumulator.h"

#include "client/runtime/Interface/NoValue.h"
#include "client/runtime/Port/PortControl/PortControl.h"
#include "client/runtime/Port/RealtimePort/SymbolValue/SymbolExpectedValue.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/Sets/Sorting.h"
#include "core/common/Values/Blocks/BlockReal.h"
#include "numerics/Algebra/LinearAlgebra/SymmetricMatrix.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr double kYearSeconds = 31557600.0;
constexpr double kYearMicroseconds = 31557600000000.0;
constexpr uint64_t kNotEnoughDataSite = 0x356e322ef7ffca63;
constexpr uint64_t kMissingValueError = 0x1cb16bc467d7f456;
constexpr uint64_t kNotEnoughDataText = 0x29ae56f2c3c8a6f0;

CZorPtr<IZorObjectMapV> NewMap()
{
    XZorObjectMapV::Builder b;
    XZorObjectMapV::New(b);
    CZorPtr<IZorObjectMapV> map;
    XZorObjectMapV::Freeze(b, map);
    return map;
}

// The map's keys, sorted ascending by ZorComparable::Compare.
CZorPtr<IZorArray> SortedKeys(IZorObjectMap* map)
{
    const uint64_t count = map->GetCount();
    XZorArray::Builder b;
    XZorArrayM::NewSized(b, count);
    CZorPtr<IZorObjectMapCursor> cursor;
    map->NewCursor(cursor);
    uint64_t i = 0;
    while (cursor->Next() && i < count) {
        CZorPtr<IZorBase> key;
        cursor->GetKey(key);
        b->Set(i++, key.Get());
    }
    if (i != count)
        ZOR_TRACE();
    CZorPtr<IZorArrayM> keys;
    XZorArray::FreezeM(b, keys);
    XZorSorting_Quick::SortArray({}, keys.Get());
    if (keys->GetCount() != map->GetCount())
        ZOR_TRACE();
    return keys;
}

// sqrt(Σx² − (Σx)² / n) / years; rounding can leave the sum of squares a
// hair below the square of the sum, which is no negative spread.
double Deviation(double sumSquares, double sum, double n, double years)
{
    return std::sqrt(std::max(sumSquares - sum * sum / n, 0.0)) / years;
}

} // namespace

CQmrtDaysAccumulator::CQmrtDaysAccumulator(uint64_t modelCount)
    : daysMap_(NewMap()), modelCount_(modelCount), completeSymbols_(NewMap())
{
}

void CQmrtDaysAccumulator::AddReply(uint64_t model, IZorBase* reply)
{
    const auto days = CZorPtr<IZorObjectMap>::Query(reply);
    if (!days) {
        ZOR_TRACE();
        return;
    }
    const CZorPtr<IZorArray> sorted = SortedKeys(days.Get());
    for (uint64_t i = 0; i < sorted->GetCount(); ++i) {
        CZorPtr<IZorBase> key;
        sorted->Get(key, i);
        const auto day = CZorPtr<IZorDate>::Query(key);
        CZorPtr<IZorBase> found;
        days->Get(found, key.Get(), nullptr);
        const auto symbols = CZorPtr<IZorObjectMap>::Query(found);
        if (!day || !symbols) {
            ZOR_TRACE();
            continue;
        }
        CZorPtr<IZorObjectMapCursor> cursor;
        symbols->NewCursor(cursor);
        while (cursor->Next()) {
            CZorPtr<IZorBase> name;
            CZorPtr<IZorBase> value;
            cursor->GetKey(name);
            cursor->GetValue(value);
            const auto symbol = CZorPtr<IZorString>::Query(name);
            const auto record = CZorPtr<IQmrtModelRsData>::Query(value);
            if (!symbol || !record) {
                ZOR_TRACE();
                continue;
            }
            AddRecord(day.Get(), symbol.Get(), model, record.Get());
        }
    }
}

void CQmrtDaysAccumulator::AddRecord(IZorDate* day, IZorString* symbol, uint64_t model, IQmrtModelRsData* record)
{
    CZorPtr<IZorBase> found;
    daysMap_->Get(found, day, nullptr);
    auto symbols = CZorPtr<IZorObjectMapV>::Query(found);
    if (!symbols) {
        symbols = NewMap();
        daysMap_->Set(day, symbols.Get());
    }
    symbols->Get(found, symbol, nullptr);
    auto cell = CZorPtr<IQmrtCumxCycleData>::Query(found);
    if (!cell) {
        cell = ZorNew<CQmrtCumxCycleData>(modelCount_);
        symbols->Set(symbol, cell.Get());
    }
    cell->AddRecord(model, record);
}

void CQmrtDaysAccumulator::Complete()
{
    completeSymbols_->Clear();
    table_.clear();
    times_.clear();
    days_.Reset();

    const CZorPtr<IZorArray> sortedDays = SortedKeys(daysMap_.Get());
    XZorArray::Builder keptDays;
    XZorArray::New(keptDays);
    std::vector<CZorPtr<IZorObjectMapV>> keptMaps;
    for (uint64_t i = 0; i < sortedDays->GetCount(); ++i) {
        CZorPtr<IZorBase> key;
        sortedDays->Get(key, i);
        CZorPtr<IZorBase> found;
        daysMap_->Get(found, key.Get(), nullptr);
        const auto symbols = CZorPtr<IZorObjectMapV>::Query(found);
        if (!symbols)
            continue;
        std::vector<CZorPtr<IZorBase>> incomplete;
        CZorPtr<IZorObjectMapCursor> cursor;
        symbols->NewCursor(cursor);
        while (cursor->Next()) {
            CZorPtr<IZorBase> symbol;
            CZorPtr<IZorBase> value;
            cursor->GetKey(symbol);
            cursor->GetValue(value);
            const auto cell = CZorPtr<IQmrtCumxCycleData>::Query(value);
            bool complete = static_cast<bool>(cell);
            for (uint64_t k = 0; complete && k < modelCount_; ++k)
                complete = cell->GetForecast(k) != QmrtNoValue;
            if (!complete) {
                incomplete.push_back(symbol);
                continue;
            }
            completeSymbols_->Set(symbol.Get(), nullptr);
            cell->Normalize();
        }
        for (const CZorPtr<IZorBase>& symbol : incomplete)
            symbols->Remove(symbol.Get());
        if (symbols->GetCount() != 0) {
            XZorArray::Append(keptDays, key.Get());
            keptMaps.push_back(symbols);
        }
    }
    XZorArray::Freeze(keptDays, days_);

    symbols_ = SortedKeys(completeSymbols_.Get());
    const uint64_t symbolCount = symbols_->GetCount();
    table_.resize(keptMaps.size());
    times_.resize(keptMaps.size());
    for (size_t i = 0; i < keptMaps.size(); ++i) {
        const auto day = ZorArrayGetAs<IZorTimestamp>(days_.Get(), i);
        times_[i] = day ? day->GetTime() : 0;
        table_[i].resize(symbolCount);
        for (uint64_t j = 0; j < symbolCount; ++j) {
            CZorPtr<IZorBase> symbol;
            symbols_->Get(symbol, j);
            CZorPtr<IZorBase> found;
            keptMaps[i]->Get(found, symbol.Get(), nullptr);
            table_[i][j] = CZorPtr<IQmrtCumxCycleData>::Query(found);
        }
    }
}

void CQmrtDaysAccumulator::GetCell(uint64_t day, uint64_t symbol, CZorPtr<IZorString>* symbolOut,
                                   CZorPtr<IQmrtCumxCycleData>* cell, int64_t* time)
{
    const bool inside = day < table_.size() && symbol < GetSymbolCount();
    if (!inside)
        ZOR_TRACE();
    if (symbolOut)
        *symbolOut = inside ? ZorArrayGetAs<IZorString>(symbols_.Get(), symbol) : nullptr;
    if (cell)
        *cell = inside ? table_[day][symbol] : nullptr;
    if (time)
        *time = inside ? times_[day] : 0;
}

CZorPtr<IZorBlockReal> CQmrtDaysAccumulator::SingleModelWeight()
{
    if (modelCount_ != 1)
        ZOR_TRACE();
    double sxx = 0.0;
    double sxy = 0.0;
    bool missingTraced = false;
    for (const auto& row : table_) {
        for (const CZorPtr<IQmrtCumxCycleData>& cell : row) {
            if (!cell)
                continue;
            const double sigma = cell->GetDeviation();
            if (sigma <= 0.0)
                continue;
            const double x = cell->GetForecast(0);
            if (x == QmrtNoValue) {
                if (!missingTraced)
                    ZOR_TRACE();
                missingTraced = true;
                continue;
            }
            const double v = 1.0 / (sigma * sigma);
            sxx += x * x * v;
            sxy += cell->GetRealizedRate() * x * v;
        }
    }
    auto weight = CZorBlockReal::New(1);
    weight->Set(0, sxx == 0.0 ? 0.0 : sxy / sxx);
    return weight;
}

CZorPtr<IZorRc> CQmrtDaysAccumulator::ComputePerformance(IZorBase* params, IZorBase* weightsIn,
                                                         QmrtDaysPerformance* out)
{
    QmrtDaysPerformance result;
    if (out)
        *out = result;
    CZorPtr<IZorBlockReal> weights = CZorPtr<IZorBlockReal>::Query(weightsIn);
    if (!weights)
        weights = SingleModelWeight();
    if (weights->GetCount() < modelCount_)
        ZOR_TRACE();

    const uint64_t symbolCount = GetSymbolCount();
    const CZorPtr<IZorLabMatrix> correlation(ZorNew<CZorLabSymmetricMatrix>(symbolCount));
    for (uint64_t j = 0; j < symbolCount; ++j)
        correlation->Set(j, j, 1.0);
    correlation_ = correlation;
    const auto control = ZorNew<CQmrtPortControl>(params, correlation.Get());

    double sff = 0.0, sfy = 0.0, syy = 0.0, see = 0.0;
    double n = 0.0, sumR = 0.0, sumR2 = 0.0, sumI = 0.0, sumI2 = 0.0;
    double growth = 1.0, indexGrowth = 1.0;
    std::optional<int64_t> tMin, tMax;
    std::optional<double> previousSeconds;
    bool heavyTraced = false, rateTraced = false;

    std::vector<double> realized(symbolCount);
    for (size_t i = 0; i < table_.size(); ++i) {
        const auto& row = table_[i];
        XZorArray::Builder set;
        XZorArray::NewSized(set, symbolCount);
        for (uint64_t j = 0; j < symbolCount; ++j) {
            IQmrtCumxCycleData* cell = row[j].Get();
            if (!cell)
                continue;
            const double sigma = cell->GetDeviation();
            if (sigma <= 0.0)
                continue;
            const double f = QmrtMixForecasts(cell, modelCount_, weights.Get());
            const double y = cell->GetRealizedRate();
            const double v = 1.0 / (sigma * sigma);
            set->Set(j, ZorNew<CQmrtSymbolExpectedValue>(nullptr, f, sigma)->AsBase());
            see += (f - y) * (f - y) * v;
            syy += y * y * v;
            sfy += f * y * v;
            sff += f * f * v;
            if (v >= 100000.0 && !heavyTraced) {
                ZOR_TRACE();
                heavyTraced = true;
            }
            if (std::fabs(y) >= 1000.0 && !rateTraced) {
                ZOR_TRACE();
                rateTraced = true;
            }
        }
        if (symbolCount == 0)
            ZOR_TRACE();
        CZorPtr<IZorArray> expected;
        XZorArray::Freeze(set, expected);
        CZorPtr<IZorBlockReal> positions;
        // Compute always succeeds: it traces what it does not expect and answers safe weights.
        (void)control->Compute(expected.Get(), &positions, nullptr);

        double dayReturn = 0.0, sumG = 0.0, sumP = 0.0, m = 0.0, interval = 0.0;
        QmrtInterestRates rates;
        const int64_t t = times_[i];
        for (uint64_t j = 0; j < symbolCount; ++j) {
            IQmrtCumxCycleData* cell = row[j].Get();
            if (!cell)
                continue;
            if (j == 0) {
                rates = cell->GetInterestRates();
                const double seconds = static_cast<double>(t) / 1000000.0;
                interval = previousSeconds ? (seconds - *previousSeconds) / kYearSeconds : 0.0;
                previousSeconds = seconds;
            }
            const double g = std::exp(cell->GetDayChange()) - 1.0;
            const double p = positions && j < positions->GetCount() ? positions->Get(j) : 0.0;
            sumG += g;
            dayReturn += p * g;
            sumP += p;
            m += 1.0;
            tMin = tMin ? std::min(*tMin, t) : t;
            tMax = tMax ? std::max(*tMax, t) : t;
        }
        const double cash = 1.0 - sumP;
        double interest = 0.0;
        if (cash > 0.0) {
            interest = rates.lending * cash;
            if (interest < 0.0)
                ZOR_TRACE();
        } else {
            interest = rates.borrowing * cash;
            if (interest > 0.0)
                ZOR_TRACE();
        }
        dayReturn += interest * interval;

        n += 1.0;
        sumR += dayReturn;
        sumR2 += dayReturn * dayReturn;
        growth *= std::max(dayReturn + 1.0, 0.0);
        const double index = m > 0.0 ? sumG / m : sumG;
        sumI += index;
        sumI2 += index * index;
        indexGrowth *= std::max(index + 1.0, 0.0);
    }

    if (syy != 0.0) {
        result.fitRatio = sfy / syy;
        result.forecastRatio = sff / syy;
        result.errorRatio = see / syy;
    }
    const double years = tMin ? static_cast<double>(*tMax - *tMin) / kYearMicroseconds : 0.0;
    if (years <= 0.0) {
        if (years < 0.0)
            ZOR_TRACE();
        if (out)
            *out = result;
        return ZorRcNew(kNotEnoughDataSite, kMissingValueError, kNotEnoughDataText);
    }
    result.years = years;
    result.growth = growth;
    result.rateDeviation = Deviation(sumR2, sumR, n, years);
    result.indexGrowth = std::pow(indexGrowth, 1.0 / years);
    result.indexDeviation = Deviation(sumI2, sumI, n, years);
    if (out)
        *out = result;
    return nullptr;
}
