/*
 * Implements the scripted model and the entry that hands it to the runtime. Tests fill a
 * CQmrtFakeModel's maps and optionals. Each code-returning operation first asks Check for a
 * scripted failure, then fails with its slot's site when its data is missing. SetCurrentSymbol and
 * SetCurrentDate select the point that Evaluate records in evaluated_, and GetValues, GetGradient
 * and GetSecondDerivative read only that record, so they fail until an Evaluate succeeds. The
 * static Create finds the newest live entry through activeEntry and serialises compiles on the
 * entry's mutex. It then hands out either a freshly scripted model, one of the in-turn models, or
 * the entry's own model, each started afresh.
 */
#include "testing/runtime/FakeModel.h"

#include "client/runtime/HistoryGenerator/HgDataView.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "model/Optimization/DiscreteVariable.h"
#include "model/Optimization/RealVariable.h"
#include "testing/runtime/WorkerSupport.h"
#include "testing/Strings.h"

#include <atomic>

namespace {

// The real variable's value in the map, 0 when it has none.
double RealValue(IZorObjectMap* values, const std::u16string& id)
{
    CZorPtr<IZorBase> found;
    if (values)
        values->Get(found, XZorString::Of(id).Get(), nullptr);
    // A missing entry, a null map and a value that is not a real all give 0, so an unset variable
    // adds nothing to GetValues' sum.
    const auto real = CZorPtr<IZorReal>::Query(found);
    return real ? real->GetValue() : 0.0;
}

// The array is never changed in place. Each call copies it into a builder, appends, and freezes a
// new array back into the same pointer.
void Append(CZorPtr<IZorArray>& array, IZorBase* element)
{
    XZorArray::Builder b;
    XZorArray::Copy(b, array.Get());
    XZorArray::Append(b, element);
    XZorArray::Freeze(b, array);
}

// values_ is a const copy taken at construction, so a later SetConfiguration on the model does not
// change an object already handed out.
class CQmrtFakeConfigurationObject final : public CZorBaseImpl<CZorObject, IQmcxConfiguration> {
public:
    explicit CQmrtFakeConfigurationObject(const QmrtFakeConfiguration& values) : values_(values) {}

    // The historical dates are never defined here: the output is nulled and false is returned.
    bool HistoricalStartDate(CZorPtr<IZorDate>* out) override
    {
        if (out)
            *out = nullptr;
        return false;
    }
    bool HistoricalEndDate(CZorPtr<IZorDate>* out) override
    {
        if (out)
            *out = nullptr;
        return false;
    }
    bool HistoricalPeriod(double* out) override { return Report(values_.historicalPeriod, out); }
    bool OptimizationGlobalIterations(uint64_t* out) override { return Report(values_.globalIterations, out); }
    bool OptimizationLocalIterations(uint64_t* out) override { return Report(values_.localIterations, out); }
    bool OptimizationAccuracy(double* out) override { return Report(values_.accuracy, out); }
    bool ReoptimizationPeriod(double* out) override { return Report(values_.reoptimizationPeriod, out); }

private:
    ~CQmrtFakeConfigurationObject() override = default;

    // The output is always written, with T{} when the field is empty. For example, an unset
    // accuracy writes 0.0 and returns false.
    template <class T>
    static bool Report(const std::optional<T>& field, T* out)
    {
        if (out)
            *out = field.value_or(T{});
        return field.has_value();
    }

    const QmrtFakeConfiguration values_;
};

// Each slot gets its own site, so an unscripted failure names the operation that was called; the
// trailing 0 is reached only by a value outside the enum.
constexpr uint64_t SiteOf(QmrtFakeSlot slot)
{
    switch (slot) {
    case QmrtFakeSlot::HistoricalPeriod: return ZOR_SITE("FakeModel.cpp:HistoricalPeriod");
    case QmrtFakeSlot::StockSymbols: return ZOR_SITE("FakeModel.cpp:StockSymbols");
    case QmrtFakeSlot::Volatility: return ZOR_SITE("FakeModel.cpp:Volatility");
    case QmrtFakeSlot::Validate: return ZOR_SITE("FakeModel.cpp:Validate");
    case QmrtFakeSlot::InterestRates: return ZOR_SITE("FakeModel.cpp:InterestRates");
    case QmrtFakeSlot::Evaluate: return ZOR_SITE("FakeModel.cpp:Evaluate");
    case QmrtFakeSlot::Values: return ZOR_SITE("FakeModel.cpp:Values");
    case QmrtFakeSlot::Gradient: return ZOR_SITE("FakeModel.cpp:Gradient");
    case QmrtFakeSlot::SecondDerivative: return ZOR_SITE("FakeModel.cpp:SecondDerivative");
    }
    return 0;
}

// Create is installed as a plain static function, so it finds its entry here. This is the newest
// live entry, and it is atomic because workers compile at once.
std::atomic<QmrtFakeModelEntry*> activeEntry{nullptr};

// A symbol's scripted price series: its log-price table or its failure.
class CQmrtFakePriceSeries final : public CZorAcFunction<IQmcxAcTimeSeries> {
public:
    static constexpr uint64_t kClassId = 0x0e23eea5057bd8bb;

    CQmrtFakePriceSeries(CZorPtr<IZorLabTableFunction> table, CZorPtr<IZorRc> failure,
                         std::shared_ptr<std::atomic<int>> reads)
        : table_(std::move(table)), failure_(std::move(failure)), reads_(std::move(reads))
    {
        SetStructure(kClassId, 1000.0);
    }

    uint64_t GetClassId() override { return kClassId; }

    // Every read is counted, failing ones included. A scripted failure wins over the mode check,
    // and only the logarithm mode yields the table.
    CZorPtr<IZorRc> GetSeries(uint32_t mode, CZorPtr<IZorLabTableFunction>& out) override
    {
        out.Reset();
        ++*reads_;
        if (failure_)
            return failure_;
        if (mode != kQmcxSeriesLogarithms)
            return ZorRcNew(ZOR_SITE("FakeModel.cpp:SeriesMode"), ZorErrInvalidCall);
        out = table_;
        return nullptr;
    }

protected:
    // Each script is its own series.
    int64_t CompareSameClass(CZorObject& other) override { return this < &other ? -1 : 1; }

private:
    ~CQmrtFakePriceSeries() override = default;

    const CZorPtr<IZorLabTableFunction> table_;
    const CZorPtr<IZorRc> failure_;
    // The counter is shared with the owning model, so all of its series add to the one total that
    // SeriesReads reports, even after a series is replaced.
    const std::shared_ptr<std::atomic<int>> reads_;
};

} // namespace

CQmrtFakeModel::CQmrtFakeModel() : session_(ZorNew<CQmcxSession>(nullptr, nullptr, nullptr, false)) {}

// The history procedure, built over session_, is dropped before the session releases what it
// holds.
CQmrtFakeModel::~CQmrtFakeModel()
{
    historyPrices_.Reset();
    session_->ReleaseAll();
}

// A new session brings empty item caches, proxies and counter. Clearing evaluated_ makes GetValues
// fail until the next Evaluate. Scripted points, series, variables and failures are kept.
void CQmrtFakeModel::StartAfresh()
{
    historyPrices_.Reset();
    session_->ReleaseAll();
    session_ = ZorNew<CQmcxSession>(nullptr, nullptr, nullptr, false);
    symbol_.reset();
    date_.reset();
    evaluated_ = nullptr;
}

void CQmrtFakeModel::SetPriceSeries(const std::u16string& symbol,
                                    const std::vector<std::pair<double, double>>& logPrices)
{
    // Scripting the same symbol again replaces its earlier series.
    series_[symbol] = ZorNew<CQmrtFakePriceSeries>(QmrtTestTable(logPrices), nullptr, seriesReads_);
}

void CQmrtFakeModel::FailPriceSeries(const std::u16string& symbol, const CZorPtr<IZorRc>& rc)
{
    series_[symbol] = ZorNew<CQmrtFakePriceSeries>(nullptr, rc, seriesReads_);
}

void CQmrtFakeModel::UseHistoryGenerator(IZorBase* environment)
{
    historyPrices_ = ZorNew<CQmcxHgStPrTsProcedure>(environment, session_.Get());
}

// A history-generator run takes precedence and reads the symbol from the session's proxy, which
// SetCurrentSymbol keeps in step.
void CQmrtFakeModel::GetStockPriceSeries(CZorPtr<IQmcxAcTimeSeries>& out)
{
    out = nullptr;
    if (historyPrices_) {
        CZorPtr<IZorAcStringProxy> symbol;
        session_->GetSymbolProxy(symbol);
        historyPrices_->GetSeries(out, symbol.Get());
        return;
    }
    // With no current symbol, or a symbol with no scripted series, the output stays null.
    if (!symbol_)
        return;
    if (const auto found = series_.find(*symbol_); found != series_.end())
        out = found->second;
}

void CQmrtFakeModel::AddGenericVariable(const std::u16string& id, uint64_t count, double mean, double deviation)
{
    const auto variable = ZorNew<CQmcxDiscreteVariable>(XZorString::Of(id).Get(), count, mean, deviation, 0);
    Append(genericVariables_, static_cast<IQmcxDiscreteVariable*>(variable.Get()));
}

void CQmrtFakeModel::AddRealVariable(const std::u16string& id, std::optional<double> min, std::optional<double> max)
{
    // Each bound carries a presence flag. For example, AddRealVariable(u"x", 1.0) gives min 1
    // marked present and max 0 marked absent.
    const auto variable = ZorNew<CQmcxRealVariable>(XZorString::Of(id).Get(), min.value_or(0.0), min.has_value(),
                                                    max.value_or(0.0), max.has_value());
    Append(realVariables_, static_cast<IQmcxRealVariable*>(variable.Get()));
}

void CQmrtFakeModel::SetPoint(const std::u16string& symbol, int64_t date, const QmrtFakePoint& point)
{
    // A second point for the same symbol and date replaces the first.
    points_[{symbol, date}] = point;
}

void CQmrtFakeModel::SetInterestRates(double negativeBalance, double positiveBalance)
{
    interestRates_ = std::pair(negativeBalance, positiveBalance);
}

// A scripted failure wins even when the operation's data is present.
CZorPtr<IZorRc> CQmrtFakeModel::Check(QmrtFakeSlot slot, bool unscripted) const
{
    if (const auto failure = failures_.find(slot); failure != failures_.end())
        return failure->second;
    if (unscripted)
        return ZorRcNew(SiteOf(slot), ZorErrInvalidCall);
    return nullptr;
}

// Without a date there is no point, even when a default exists. A missing symbol is looked up
// under the empty string. For example, with only ("A", 4) scripted, symbol "A" at date 5 gets the
// default or null.
const QmrtFakePoint* CQmrtFakeModel::Current() const
{
    if (!date_)
        return nullptr;
    const auto point = points_.find({symbol_.value_or(std::u16string()), *date_});
    if (point != points_.end())
        return &point->second;
    return defaultPoint_ ? &*defaultPoint_ : nullptr;
}

void CQmrtFakeModel::GetConfiguration(CZorPtr<IQmcxConfiguration>& out)
{
    out = nullptr;
    if (configuration_)
        out = ZorNew<CQmrtFakeConfigurationObject>(*configuration_);
}

// period_ is dereferenced only after Check has confirmed it is set.
CZorPtr<IZorRc> CQmrtFakeModel::GetHistoricalPeriod(CZorPtr<IZorDate>* start, CZorPtr<IZorDate>* end)
{
    if (CZorPtr<IZorRc> rc = Check(QmrtFakeSlot::HistoricalPeriod, !period_))
        return rc;
    if (start)
        *start = XZorDate::New(period_->first, 0);
    if (end)
        *end = XZorDate::New(period_->second, 0);
    return nullptr;
}

// The generic assignment is always a new, empty map.
void CQmrtFakeModel::GetGenericAssignment(CZorPtr<IZorObjectMap>& out)
{
    XZorObjectMap::Builder b;
    XZorObjectMap::New(b);
    XZorObjectMap::Freeze(b, out);
}

// A null date clears date_, and the proxy is still set. Date-dependent item caches are invalidated
// so that cached items are recomputed for the new date.
void CQmrtFakeModel::SetCurrentDate(IZorDate* date)
{
    date_.reset();
    if (date)
        date_ = date->GetTime();
    CZorPtr<IZorAcDateProxy> proxy;
    session_->GetDateProxy(proxy);
    proxy->SetValue(date);
    session_->Invalidate(QmcxDependsOn::kDate);
}

void CQmrtFakeModel::SetCurrentSymbol(IZorString* symbol)
{
    symbol_.reset();
    if (symbol)
        symbol_ = std::u16string(XZorString::View(symbol));
    CZorPtr<IZorAcStringProxy> proxy;
    session_->GetSymbolProxy(proxy);
    proxy->SetValue(symbol);
    session_->Invalidate(QmcxDependsOn::kSymbol);
}

// A scripted but empty list succeeds with an empty array; only an unset list fails.
CZorPtr<IZorRc> CQmrtFakeModel::GetStockSymbols(CZorPtr<IZorArray>& out)
{
    out = nullptr;
    if (CZorPtr<IZorRc> rc = Check(QmrtFakeSlot::StockSymbols, !symbols_))
        return rc;
    XZorArray::Builder b;
    XZorArray::New(b);
    for (const std::u16string& symbol : *symbols_)
        XZorArray::Append(b, XZorString::Of(symbol).Get());
    XZorArray::Freeze(b, out);
    return nullptr;
}

// Volatility reads the current point directly, so it needs no prior Evaluate.
CZorPtr<IZorRc> CQmrtFakeModel::EvaluateVolatility(double& out)
{
    const QmrtFakePoint* point = Current();
    if (CZorPtr<IZorRc> rc = Check(QmrtFakeSlot::Volatility, !point))
        return rc;
    out = point->volatility;
    return nullptr;
}

// A scripted false is a successful answer; only an unset flag fails.
CZorPtr<IZorRc> CQmrtFakeModel::EvaluateValidate(bool& out)
{
    if (CZorPtr<IZorRc> rc = Check(QmrtFakeSlot::Validate, !valid_))
        return rc;
    out = *valid_;
    return nullptr;
}

CZorPtr<IZorRc> CQmrtFakeModel::EvaluateInterestRates(double& negativeBalance, double& positiveBalance)
{
    if (CZorPtr<IZorRc> rc = Check(QmrtFakeSlot::InterestRates, !interestRates_))
        return rc;
    negativeBalance = interestRates_->first;
    positiveBalance = interestRates_->second;
    return nullptr;
}

// evaluated_ is cleared first, so a failed Evaluate leaves GetValues, GetGradient and
// GetSecondDerivative failing.
CZorPtr<IZorRc> CQmrtFakeModel::Evaluate(int64_t)
{
    evaluated_ = nullptr;
    // The loop's result is stored in workSink_, so the work_ steps have an effect that outlives
    // the call.
    double sink = workSink_;
    for (uint64_t step = 0; step < work_; ++step)
        sink = sink * 0.999999 + 1e-9;
    workSink_ = sink;
    const QmrtFakePoint* point = Current();
    if (CZorPtr<IZorRc> rc = Check(QmrtFakeSlot::Evaluate, !point))
        return rc;
    evaluated_ = point;
    return nullptr;
}

// For example, with value 2, gradient {x: 3}, values following the variables and x set to 4, the
// value is 2 + 3·4 = 14.
CZorPtr<IZorRc> CQmrtFakeModel::GetValues(double* value, double* riskFreeRate)
{
    if (CZorPtr<IZorRc> rc = Check(QmrtFakeSlot::Values, !evaluated_))
        return rc;
    if (value) {
        *value = evaluated_->value;
        // When values do not follow the variables, an empty map is iterated and the point's value
        // is returned unchanged.
        for (const auto& [id, slope] : followsVariables_ ? evaluated_->gradient : std::map<std::u16string, double>{})
            *value += slope * RealValue(realValues_.Get(), id);
    }
    if (riskFreeRate)
        *riskFreeRate = evaluated_->riskFreeRate;
    return nullptr;
}

// The default iterator is used only when evaluated_ is null. Then scripted is false, Check returns
// a code, and found is never dereferenced.
CZorPtr<IZorRc> CQmrtFakeModel::GetGradient(IZorString* id, double& out)
{
    const auto found = evaluated_ ? evaluated_->gradient.find(std::u16string(XZorString::View(id)))
                                  : std::map<std::u16string, double>::const_iterator();
    const bool scripted = evaluated_ && found != evaluated_->gradient.end();
    if (CZorPtr<IZorRc> rc = Check(QmrtFakeSlot::Gradient, !scripted))
        return rc;
    out = found->second;
    return nullptr;
}

CZorPtr<IZorRc> CQmrtFakeModel::GetSecondDerivative(IZorString* a, IZorString* b, double& out)
{
    std::optional<double> value;
    if (evaluated_) {
        const std::u16string first(XZorString::View(a));
        const std::u16string second(XZorString::View(b));
        // Both orders are tried, so a derivative scripted under ("x", "y") also answers ("y",
        // "x").
        for (const auto& key : {std::pair(first, second), std::pair(second, first)}) {
            if (const auto found = evaluated_->second.find(key); found != evaluated_->second.end()) {
                value = found->second;
                break;
            }
        }
    }
    if (CZorPtr<IZorRc> rc = Check(QmrtFakeSlot::SecondDerivative, !value))
        return rc;
    out = *value;
    return nullptr;
}

// Members initialise in declaration order: the model first, then this entry's Create is installed
// while the old entry is kept, then this entry becomes the active one.
QmrtFakeModelEntry::QmrtFakeModelEntry()
    : model_(ZorNew<CQmrtFakeModel>()),
      previous_(QmrtSetModelEntry(&QmrtFakeModelEntry::Create)),
      previousActive_(activeEntry.exchange(this))
{
    QmrtRegisterHgDataView();
}

// Both are restored to what the constructor found, so nesting holds when entries end in reverse
// order of creation, as scoped objects do.
QmrtFakeModelEntry::~QmrtFakeModelEntry()
{
    activeEntry.store(previousActive_);
    QmrtSetModelEntry(previous_);
}

// The compile is counted and its parameters are recorded before any failure is returned, so
// CompileCount and the Last accessors include failed compiles.
CZorPtr<IZorRc> QmrtFakeModelEntry::Create(const QmcxCreateParams& params, CZorPtr<IQmcxInterface>& model)
{
    model = nullptr;
    QmrtFakeModelEntry* entry = activeEntry.load();
    if (!entry)
        return ZorRcNew(ZOR_SITE("FakeModel.cpp:NoEntry"), ZorErrInvalidCall);
    const std::lock_guard lock(entry->mutex_);
    // The turn is taken before the increment: with two in-turn models, compiles 0, 1 and 2 get
    // models 0, 1 and 0.
    const size_t turn = static_cast<size_t>(entry->compiles_);
    ++entry->compiles_;
    entry->lastRunFlags_ = params.runFlags;
    entry->lastHistoryGenerator_ = params.historyGenerator;
    entry->lastSources_ = params.sources;
    // A set compile failure overrides both the scripter and the in-turn models.
    if (entry->compileFailure_)
        return entry->compileFailure_;
    // A failure from the script is the compile's result, and the output model stays null.
    if (entry->scripter_) {
        const auto fresh = ZorNew<CQmrtFakeModel>();
        if (CZorPtr<IZorRc> rc = entry->scripter_(params.sources.Get(), *fresh))
            return rc;
        if (params.historyGenerator)
            fresh->UseHistoryGenerator(params.environment.Get());
        model = fresh;
        return nullptr;
    }
    // The handed model is shared with earlier holders, so StartAfresh also resets it for any
    // holder of a previous compile.
    const CZorPtr<CQmrtFakeModel>& handed =
        entry->inTurn_.empty() ? entry->model_ : entry->inTurn_[turn % entry->inTurn_.size()];
    handed->StartAfresh();
    if (params.historyGenerator)
        handed->UseHistoryGenerator(params.environment.Get());
    model = handed;
    return nullptr;
}
