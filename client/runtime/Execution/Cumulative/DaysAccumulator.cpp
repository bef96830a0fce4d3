/*
 * Collects model records into cells addressed by a day place and a symbol place. AddReply and
 * AddRecord both resolve those places through the day and symbol indexes and then reach AddToCell,
 * so the two can be mixed before Complete. Complete sorts the days by time and offset, keeps only
 * the cells that every model filled, sorts the surviving symbols by ZorComparable and moves those
 * cells into table_. ComputePerformance then replays the table day by day: it mixes the forecasts
 * into expected values, lets a port control choose positions, and compounds the position-weighted
 * day changes plus interest on cash. Alongside, it sums inverse-variance fit statistics of the
 * mixed forecast against the realized rate.
 */
#include "client/runtime/Execution/Cumulative/DaysAccumulator.h"

#include "client/runtime/Input/RuntimeErrorText.h"
#include "client/runtime/Interface/NoValue.h"
#include "client/runtime/Port/PortControl/PortControl.h"
#include "client/runtime/Port/RealtimePort/SymbolValue/SymbolExpectedValue.h"
#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/System/Times/TimeValue.h"
#include "core/common/Values/Blocks/BlockReal.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "numerics/Algebra/LinearAlgebra/SymmetricMatrix.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <utility>

namespace {

constexpr uint64_t kNotEnoughDataSite = 0x356e322ef7ffca63;

// The places of the keys in ascending ZorComparable order.
std::vector<size_t> SortedPlaces(const std::vector<CZorPtr<IZorBase>>& keys, const std::vector<size_t>& places)
{
    std::vector<size_t> sorted = places;
    // Distinct keys: every correct sort gives this one order.
    std::sort(sorted.begin(), sorted.end(), [&keys](size_t x, size_t y) {
        return ZorComparable::Compare(keys[x].Get(), keys[y].Get()) < 0;
    });
    return sorted;
}

// The object's interface I without a reference of its own: the caller
// holds the object for as long as it uses the answer.
template <class I>
I* Borrowed(const CZorPtr<IZorBase>& held) noexcept
{
    return held ? static_cast<I*>(held->QueryInterface(I::kIid)) : nullptr;
}

// sqrt(Σx² − (Σx)² / n) / years; rounding can leave the sum of squares a
// hair below the square of the sum, which is no negative spread.
double Deviation(double sumSquares, double sum, double n, double years)
{
    // Example: day returns 0.01 and 0.03 over 2 years give 0.001 − 0.0016/2 = 0.0002, whose root
    // 0.01414 divided by 2 is 0.00707.
    return std::sqrt(std::max(sumSquares - sum * sum / n, 0.0)) / years;
}

} // namespace

CQmrtDaysAccumulator::CQmrtDaysAccumulator(uint64_t modelCount) : modelCount_(modelCount) {}

size_t CQmrtDaysAccumulator::KeyHash::operator()(IZorBase* key) const noexcept
{
    // The map needs keys that Compare calls equal to hash alike.
    return static_cast<size_t>(ZorComparable::Hash(key));
}

bool CQmrtDaysAccumulator::KeyEqual::operator()(IZorBase* a, IZorBase* b) const noexcept
{
    return ZorComparable::Compare(a, b) == 0;
}

size_t CQmrtDaysAccumulator::KeyIndex::Place(IZorBase* key)
{
    // A key already seen returns its first place. A new key is appended and its place is its
    // index, so places run 0, 1, 2 in first-seen order.
    const auto known = places.find(key);
    if (known != places.end())
        return known->second;
    // The map keeps the raw pointer, and keys holds a reference to that same object, so the
    // pointer stays valid as long as the index lives.
    keys.emplace_back(key);
    places.emplace(key, keys.size() - 1);
    return keys.size() - 1;
}

size_t CQmrtDaysAccumulator::DayKeyHash::operator()(const DayKey& key) const noexcept
{
    return std::hash<int64_t>{}(key.time) ^ (std::hash<int64_t>{}(key.offset) << 1);
}

size_t CQmrtDaysAccumulator::DayIndex::Place(IZorDate* day)
{
    const DayKey key{day->GetTime(), day->GetLocalOffset()};
    // try_emplace offers the next free place. The date object and its key are appended only when
    // the key is new, so days[p] and keys[p] always belong to place p.
    const auto [known, added] = places.try_emplace(key, keys.size());
    if (added) {
        days.emplace_back(day);
        keys.push_back(key);
    }
    return known->second;
}

void CQmrtDaysAccumulator::AddReply(uint64_t model, IZorBase* reply)
{
    const auto days = CZorPtr<IZorObjectMap>::Query(reply);
    // A reply that is not an object map is traced, and nothing from it is added.
    if (!days) {
        ZOR_TRACE();
        return;
    }
    // A reply holds one record per day and symbol, so the order in which
    // its days are taken changes no cell.
    // Every day of a reply names the same symbol objects in the same order,
    // so the object at a position is usually the one there the day before:
    // a pointer comparison instead of hashing the name. The held reference
    // keeps that object alive, so an equal pointer is that symbol.
    struct KnownSymbol {
        CZorPtr<IZorBase> name;
        size_t place = 0;
    };
    std::vector<KnownSymbol> dayBefore;
    CZorPtr<IZorObjectMapCursor> dayCursor;
    days->NewCursor(dayCursor);
    while (dayCursor->Next()) {
        CZorPtr<IZorBase> key;
        CZorPtr<IZorBase> found;
        dayCursor->GetKey(key);
        dayCursor->GetValue(found);
        const auto day = CZorPtr<IZorDate>::Query(key);
        const auto symbols = CZorPtr<IZorObjectMap>::Query(found);
        // A day whose key is not a date or whose value is not a map is traced and skipped.
        if (!day || !symbols) {
            ZOR_TRACE();
            continue;
        }
        // The day's place is taken only at the first usable record, so a day with none takes no
        // place and never reaches the table.
        std::optional<size_t> place;
        CZorPtr<IZorObjectMapCursor> cursor;
        symbols->NewCursor(cursor);
        for (size_t position = 0; cursor->Next(); ++position) {
            CZorPtr<IZorBase> name;
            CZorPtr<IZorBase> value;
            cursor->GetKey(name);
            cursor->GetValue(value);
            // A pointer match with the same position on the day before skips both the string check
            // and the index lookup.
            const bool known = position < dayBefore.size() && dayBefore[position].name.Get() == name.Get();
            const bool symbol = known || Borrowed<IZorString>(name);
            IQmrtModelRsData* const record = Borrowed<IQmrtModelRsData>(value);
            // A skipped entry still advances position, so later positions stay aligned with the
            // cache from the day before.
            if (!symbol || !record) {
                ZOR_TRACE();
                continue;
            }
            if (!place)
                place = collectedDays_.Place(day.Get());
            if (!known) {
                if (dayBefore.size() <= position)
                    dayBefore.resize(position + 1);
                // On a miss, this position's cache entry is replaced with the name and its symbol
                // place.
                dayBefore[position] = {name, collectedSymbols_.Place(name.Get())};
            }
            AddToCell(*place, dayBefore[position].place, model, record);
        }
    }
}

void CQmrtDaysAccumulator::AddRecord(IZorDate* day, IZorString* symbol, uint64_t model, IQmrtModelRsData* record)
{
    const size_t dayPlace = collectedDays_.Place(day);
    AddToCell(dayPlace, collectedSymbols_.Place(symbol), model, record);
}

void CQmrtDaysAccumulator::AddToCell(size_t day, size_t place, uint64_t model, IQmrtModelRsData* record)
{
    // Rows grow on demand; each row is sized to the number of symbols known when it is first
    // reached.
    if (collected_.size() <= day)
        collected_.resize(day + 1);
    std::vector<std::optional<QmrtCumxCell>>& row = collected_[day];
    // place comes from collectedSymbols_, so it is below keys.size() and this resize always covers
    // it. Rows made earlier can still be shorter, which Complete checks against row.size().
    if (row.size() <= place)
        row.resize(collectedSymbols_.keys.size());
    std::optional<QmrtCumxCell>& cell = row[place];
    // The first record of a cell builds it for modelCount_ models.
    if (!cell)
        cell.emplace(modelCount_);
    cell->AddRecord(model, record);
}

void CQmrtDaysAccumulator::Complete()
{
    table_.clear();
    times_.clear();
    days_.Reset();

    std::vector<size_t> everyDay(collectedDays_.keys.size());
    std::iota(everyDay.begin(), everyDay.end(), size_t{0});
    // Distinct days: every correct sort gives this one order.
    std::sort(everyDay.begin(), everyDay.end(),
              [this](size_t x, size_t y) { return collectedDays_.keys[x] < collectedDays_.keys[y]; });
    std::vector<bool> completeSomewhere(collectedSymbols_.keys.size(), false);
    std::vector<size_t> keptRows;
    for (const size_t d : everyDay) {
        std::vector<std::optional<QmrtCumxCell>>& row = collected_[d];
        bool kept = false;
        for (size_t s = 0; s < row.size(); ++s) {
            std::optional<QmrtCumxCell>& cell = row[s];
            if (!cell)
                continue;
            bool complete = true;
            // A cell is complete only if each model 0 to modelCount_ − 1 left a forecast other
            // than QmrtNoValue.
            for (uint64_t k = 0; complete && k < modelCount_; ++k)
                complete = cell->GetForecast(k) != QmrtNoValue;
            if (!complete) {
                // An incomplete cell is dropped without being normalized, so its records never
                // enter the replay.
                cell.reset();
                continue;
            }
            completeSomewhere[s] = true;
            // Normalize runs here once per kept cell, turning sums into means before any read.
            cell->Normalize();
            kept = true;
        }
        // A day is kept only if at least one of its cells survives, and keptRows follows the
        // sorted day order.
        if (kept)
            keptRows.push_back(d);
    }
    XZorArray::Builder keptDays;
    XZorArray::NewSized(keptDays, keptRows.size());
    for (size_t i = 0; i < keptRows.size(); ++i)
        keptDays->Set(i, collectedDays_.days[keptRows[i]].Get());
    XZorArray::Freeze(keptDays, days_);

    std::vector<size_t> complete;
    for (size_t s = 0; s < completeSomewhere.size(); ++s)
        if (completeSomewhere[s])
            complete.push_back(s);
    // Symbols that are complete on no day are left out. The rest are sorted, so table column j is
    // the j-th smallest symbol rather than the j-th seen.
    const std::vector<size_t> sortedSymbols = SortedPlaces(collectedSymbols_.keys, complete);
    // A modifiable array, as the stored cumulative data has always held.
    XZorArray::Builder symbols;
    XZorArrayM::NewSized(symbols, sortedSymbols.size());
    for (size_t j = 0; j < sortedSymbols.size(); ++j)
        symbols->Set(j, collectedSymbols_.keys[sortedSymbols[j]].Get());
    CZorPtr<IZorArrayM> frozen;
    XZorArray::FreezeM(symbols, frozen);
    symbols_ = frozen;

    table_.resize(keptRows.size());
    times_.resize(keptRows.size());
    for (size_t i = 0; i < keptRows.size(); ++i) {
        times_[i] = collectedDays_.keys[keptRows[i]].time;
        std::vector<std::optional<QmrtCumxCell>>& row = collected_[keptRows[i]];
        table_[i].resize(sortedSymbols.size());
        for (size_t j = 0; j < sortedSymbols.size(); ++j)
            if (sortedSymbols[j] < row.size())
                table_[i][j] = std::move(row[sortedSymbols[j]]);
    }
    // The kept cells now live in the table alone.
    collected_.clear();
}

void CQmrtDaysAccumulator::GetCell(uint64_t day, uint64_t symbol, CZorPtr<IZorString>* symbolOut,
                                   CZorPtr<IQmrtCumxCycleData>* cell, int64_t* time)
{
    // Out-of-range indices are traced and yield a null symbol, a null cell and time 0.
    const bool inside = day < table_.size() && symbol < GetSymbolCount();
    if (!inside)
        ZOR_TRACE();
    if (symbolOut)
        *symbolOut = inside ? ZorArrayGetAs<IZorString>(symbols_.Get(), symbol) : nullptr;
    // A copy: the cell is read after completion, never changed.
    if (cell) {
        // The out cell is reset first, so an empty table cell gives null instead of keeping an
        // earlier value.
        cell->Reset();
        if (inside && table_[day][symbol])
            *cell = ZorNew<CQmrtCumxCycleData>(*table_[day][symbol]);
    }
    if (time)
        *time = inside ? times_[day] : 0;
}

const QmrtCumxCell* CQmrtDaysAccumulator::FindCell(uint64_t day, uint64_t symbol)
{
    if (day >= table_.size() || symbol >= GetSymbolCount()) {
        ZOR_TRACE();
        return nullptr;
    }
    const std::optional<QmrtCumxCell>& cell = table_[day][symbol];
    // The answer points into table_ itself; no copy is made.
    return cell ? &*cell : nullptr;
}

CZorPtr<IZorBlockReal> CQmrtDaysAccumulator::SingleModelWeight()
{
    // With more than one model, only model 0's forecasts are fitted, after a trace.
    if (modelCount_ != 1)
        ZOR_TRACE();
    double sxx = 0.0;
    double sxy = 0.0;
    bool missingTraced = false;
    for (const auto& row : table_) {
        for (const std::optional<QmrtCumxCell>& cell : row) {
            if (!cell)
                continue;
            const double sigma = cell->GetDeviation();
            // Cells without a positive deviation carry no weight; skipping them also keeps the
            // division below away from zero.
            if (sigma <= 0.0)
                continue;
            const double x = cell->GetForecast(0);
            if (x == QmrtNoValue) {
                if (!missingTraced)
                    ZOR_TRACE();
                missingTraced = true;
                continue;
            }
            // Inverse-variance weight: a σ of 0.2 gives v = 25.
            const double v = 1.0 / (sigma * sigma);
            sxx += x * x * v;
            sxy += cell->GetRealizedRate() * x * v;
        }
    }
    auto weight = CZorBlockReal::New(1);
    // This is a weighted least-squares slope through the origin. Example: one cell with x 0.1, y
    // 0.05 and v 25 gives sxx 0.25, sxy 0.125 and weight 0.5.
    weight->Set(0, sxx == 0.0 ? 0.0 : sxy / sxx);
    return weight;
}

CZorPtr<IZorRc> CQmrtDaysAccumulator::ComputePerformance(IZorBase* params, IZorBase* weightsIn,
                                                         QmrtDaysPerformance* out)
{
    QmrtDaysPerformance result;
    // out holds zeroed figures from the start.
    if (out)
        *out = result;
    CZorPtr<IZorBlockReal> weights = CZorPtr<IZorBlockReal>::Query(weightsIn);
    // A weights object that is not a real block falls back to the fitted weight. When there are
    // fewer weights than models, the missing weights count as 0 in QmrtMixForecasts.
    if (!weights)
        weights = SingleModelWeight();
    if (weights->GetCount() < modelCount_)
        ZOR_TRACE();

    const uint64_t symbolCount = GetSymbolCount();
    // Only the diagonal is set to 1; the matrix is kept for GetCorrelation, and the one control
    // built below is reused for every day.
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
        // Symbols with no cell, or no positive deviation, leave their slot in the day's
        // expected-value array unset.
        XZorArray::NewSized(set, symbolCount);
        for (uint64_t j = 0; j < symbolCount; ++j) {
            const std::optional<QmrtCumxCell>& cell = row[j];
            if (!cell)
                continue;
            const double sigma = cell->GetDeviation();
            if (sigma <= 0.0)
                continue;
            const double f = QmrtMixForecasts(*cell, modelCount_, weights.Get());
            const double y = cell->GetRealizedRate();
            const double v = 1.0 / (sigma * sigma);
            set->Set(j, ZorNew<CQmrtSymbolExpectedValue>(nullptr, f, sigma)->AsBase());
            // The error, realized, cross and forecast squares are all weighted by 1/σ², so precise
            // cells count more.
            see += (f - y) * (f - y) * v;
            syy += y * y * v;
            sfy += f * y * v;
            sff += f * f * v;
            // v ≥ 100000 means σ is at most about 0.00316; it is traced once per call.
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
            const std::optional<QmrtCumxCell>& cell = row[j];
            if (!cell)
                continue;
            // Rates and the time step come from symbol 0's cell only. On a day without that cell
            // the interval stays 0, so no interest is added that day.
            if (j == 0) {
                rates = cell->GetInterestRates();
                const double seconds = static_cast<double>(t) / ZorMicrosecondsPerSecond;
                // The interval is in years since the last day that had symbol 0; the first such
                // day gets 0.
                interval = previousSeconds ? (seconds - *previousSeconds) / ZorSecondsPerYear : 0.0;
                previousSeconds = seconds;
            }
            // Day changes are log changes: exp(0.01) − 1 ≈ 0.01005 as a simple return.
            const double g = std::exp(cell->GetDayChange()) - 1.0;
            // Symbols without a position hold 0.
            const double p = positions && j < positions->GetCount() ? positions->Get(j) : 0.0;
            sumG += g;
            dayReturn += p * g;
            sumP += p;
            m += 1.0;
            tMin = tMin ? std::min(*tMin, t) : t;
            tMax = tMax ? std::max(*tMax, t) : t;
        }
        // Cash is what the positions leave. Positions summing to 1.2 give cash −0.2, which pays
        // the borrowing rate times −0.2 per year of interval.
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
        // A day return below −1 is clipped, so growth falls to 0 rather than turning negative.
        growth *= std::max(dayReturn + 1.0, 0.0);
        // The index is the equal-weighted mean of the simple day changes of the symbols present
        // that day.
        const double index = m > 0.0 ? sumG / m : sumG;
        sumI += index;
        sumI2 += index * index;
        indexGrowth *= std::max(index + 1.0, 0.0);
    }

    // The ratios are relative to Σy²/σ²; when that sum is 0 they stay 0.
    if (syy != 0.0) {
        result.fitRatio = sfy / syy;
        result.forecastRatio = sff / syy;
        result.errorRatio = see / syy;
    }
    // years runs from the first to the last kept day. A single day gives 0 years and the
    // not-enough-history error, with the fit ratios already in out.
    const double years = tMin ? static_cast<double>(*tMax - *tMin) / ZorMicrosecondsPerYear : 0.0;
    if (years <= 0.0) {
        if (years < 0.0)
            ZOR_TRACE();
        if (out)
            *out = result;
        return ZorRcNew(kNotEnoughDataSite, ZorErrAcEvaluation, kQmrtErrNotEnoughHistory);
    }
    result.years = years;
    result.growth = growth;
    result.rateDeviation = Deviation(sumR2, sumR, n, years);
    // The index growth is annualized: 1.21 over 2 years gives 1.1. growth stays the total.
    result.indexGrowth = std::pow(indexGrowth, 1.0 / years);
    result.indexDeviation = Deviation(sumI2, sumI, n, years);
    if (out)
        *out = result;
    // A null return code means success.
    return nullptr;
}
