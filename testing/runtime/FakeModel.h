// A scripted stand-in for a compiled model, reached through the runtime's
// replaceable model entry: tests say what the model declares and what it
// evaluates to at each symbol and date, which price series each symbol has,
// and which operations fail. An operation that returns a code and was not
// scripted fails with ZorErrInvalidCall; the others answer nothing. Its item
// caches are the model library's own, keyed by the current date, symbol and
// counter as a compiled model's are.
#pragma once

#include "client/runtime/Interface/ModelEntry.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "model/HistoryGenerator/HgStPrTsProcedure.h"
#include "model/Interface/ModelInterface.h"
#include "model/Session/Session.h"
#include "model/TimeSeries/AcTimeSeries.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What the model gives at one symbol and date.
struct QmrtFakePoint {
    double value = 0.0;
    double riskFreeRate = 0.0;
    double volatility = 0.0;
    // By real-variable Id.
    std::map<std::u16string, double> gradient;
    // By pair of Ids, in either order.
    std::map<std::pair<std::u16string, std::u16string>, double> second;
};

// The model's configuration constants; an empty field is not defined.
struct QmrtFakeConfiguration {
    std::optional<uint64_t> globalIterations;
    std::optional<uint64_t> localIterations;
    std::optional<double> accuracy;
    std::optional<double> reoptimizationPeriod;
    std::optional<double> historicalPeriod;
};

// The operations that can be told to fail.
enum class QmrtFakeSlot {
    HistoricalPeriod,
    StockSymbols,
    Volatility,
    Validate,
    InterestRates,
    Evaluate,
    Values,
    Gradient,
    SecondDerivative,
};

class CQmrtFakeModel final : public CZorBaseImpl<CZorObject, IQmcxInterface> {
public:
    static constexpr uint64_t kClassId = 0x2b6f0e9d41c83a75;

    CQmrtFakeModel();

    uint64_t GetClassId() override { return kClassId; }

    // The script; set before the model is handed out.
    void SetSymbols(std::vector<std::u16string> symbols) { symbols_ = std::move(symbols); }
    void SetHistoricalPeriod(int64_t start, int64_t end) { period_ = std::pair(start, end); }
    void AddGenericVariable(const std::u16string& id, uint64_t count, double mean = 0.0, double deviation = 1.0);
    void AddRealVariable(const std::u16string& id, std::optional<double> min = {}, std::optional<double> max = {});
    void SetLinear(bool linear) { linear_ = linear; }
    // The value becomes the point's value plus, for each Id of its
    // gradient, the gradient times the real variable's value as last set:
    // a model linear in its real variables, with a known optimum.
    void SetValueFollowsVariables(bool follows) { followsVariables_ = follows; }
    void SetConfiguration(const QmrtFakeConfiguration& configuration) { configuration_ = configuration; }
    void SetPoint(const std::u16string& symbol, int64_t date, const QmrtFakePoint& point);
    // What every symbol and date without a point of its own evaluates to.
    void SetDefaultPoint(const QmrtFakePoint& point) { defaultPoint_ = point; }
    // The symbol's price series: (seconds since 2000-01-01 00:00 UTC, log
    // price) points, given by GetSeries in mode 1 (other modes fail).
    void SetPriceSeries(const std::u16string& symbol, const std::vector<std::pair<double, double>>& logPrices);
    // The symbol's price series fails every read with rc.
    void FailPriceSeries(const std::u16string& symbol, const CZorPtr<IZorRc>& rc);
    // Floating-point steps every Evaluate spends, standing for a model's work.
    void SetWorkPerEvaluation(uint64_t steps) { work_ = steps; }
    void SetInterestRates(double negativeBalance, double positiveBalance);
    // The model's graph lines (IQmcxGraphLineToInstance elements, or
    // anything else); null, the default, as when the graphs were not resolved.
    void SetGraphLines(const CZorPtr<IZorArray>& lines) { graphLines_ = lines; }
    void SetValid(bool valid) { valid_ = valid; }
    void FailOn(QmrtFakeSlot slot, const CZorPtr<IZorRc>& rc) { failures_[slot] = rc; }

    // What the runtime set last.
    const std::optional<std::u16string>& CurrentSymbol() const { return symbol_; }
    std::optional<int64_t> CurrentDate() const { return date_; }
    IZorObjectMap* RealVariableValues() const { return realValues_.Get(); }
    // Forgets the item caches, the current date, symbol and counter, as a
    // model compiled anew starts without them; the entry does it at every
    // compile.
    void StartAfresh();
    // Compiled for a history-generator run, the model reads the prices of
    // its current symbol from the history views the runtime registered with
    // the model library, all over one store, as a compiled model does;
    // StartAfresh ends that.
    void UseHistoryGenerator(IZorBase* environment);
    // Reads of every price series of the model so far.
    int SeriesReads() const { return seriesReads_->load(); }

    void GetConfiguration(CZorPtr<IQmcxConfiguration>& out) override;
    [[nodiscard]] CZorPtr<IZorRc> GetHistoricalPeriod(CZorPtr<IZorDate>* start, CZorPtr<IZorDate>* end) override;
    void GetGenericVariables(CZorPtr<IZorArray>& out) override { out = genericVariables_; }
    void GetGenericAssignment(CZorPtr<IZorObjectMap>& out) override;
    void GetRealVariables(CZorPtr<IZorArray>& out) override { out = realVariables_; }
    void SetCurrentDate(IZorDate* date) override;
    void SetCurrentSymbol(IZorString* symbol) override;
    void SetRealVariableValues(IZorObjectMap* values) override { realValues_.Assign(values); }
    [[nodiscard]] CZorPtr<IZorRc> GetStockSymbols(CZorPtr<IZorArray>& out) override;
    [[nodiscard]] CZorPtr<IZorRc> EvaluateVolatility(double& out) override;
    [[nodiscard]] CZorPtr<IZorRc> EvaluateValidate(bool& out) override;
    [[nodiscard]] CZorPtr<IZorRc> EvaluateInterestRates(double& negativeBalance, double& positiveBalance) override;
    uint64_t GetCounter() override { return session_->GetCounter(); }
    void SetCounter(uint64_t value) override { session_->SetCounter(value); }
    void GetItemCache(CZorPtr<IQmcxItemCache>& out, IZorBase* keyObject, QmcxDependencyFlags flags) override
    {
        session_->GetItemCache(out, keyObject, flags);
    }
    void InvalidateCaches(QmcxDependencyFlags changed) override { session_->Invalidate(changed); }
    bool IsLinear() override { return linear_; }
    [[nodiscard]] CZorPtr<IZorRc> Evaluate(int64_t order) override;
    [[nodiscard]] CZorPtr<IZorRc> GetValues(double* value, double* riskFreeRate) override;
    [[nodiscard]] CZorPtr<IZorRc> GetGradient(IZorString* id, double& out) override;
    [[nodiscard]] CZorPtr<IZorRc> GetSecondDerivative(IZorString* a, IZorString* b, double& out) override;
    void GetGraphLines(CZorPtr<IZorArray>& out) override { out = graphLines_; }
    // In a history-generator run the history view of the current symbol;
    // else the series scripted for the current symbol, or null.
    void GetStockPriceSeries(CZorPtr<IQmcxAcTimeSeries>& out) override;
    // A model without a quotes series of its own is quoted from its price
    // series.
    void GetQuotesSeries(CZorPtr<IQmcxAcTimeSeries>& out) override { GetStockPriceSeries(out); }

private:
    // The session lets go of its memos first.
    ~CQmrtFakeModel() override;

    // The scripted failure of the slot, else the given site's
    // ZorErrInvalidCall when unscripted is true, else success.
    CZorPtr<IZorRc> Check(QmrtFakeSlot slot, bool unscripted) const;
    // The point at the current symbol and date, or null.
    const QmrtFakePoint* Current() const;

    std::optional<std::vector<std::u16string>> symbols_;
    std::optional<std::pair<int64_t, int64_t>> period_;
    CZorPtr<IZorArray> genericVariables_;
    CZorPtr<IZorArray> realVariables_;
    bool linear_ = false;
    bool followsVariables_ = false;
    std::optional<QmrtFakeConfiguration> configuration_;
    std::map<std::pair<std::u16string, int64_t>, QmrtFakePoint> points_;
    std::optional<QmrtFakePoint> defaultPoint_;
    // By symbol.
    std::map<std::u16string, CZorPtr<IQmcxAcTimeSeries>> series_;
    std::shared_ptr<std::atomic<int>> seriesReads_ = std::make_shared<std::atomic<int>>(0);
    CZorPtr<IZorArray> graphLines_;
    // The model library's own price procedure of a history-generator run.
    CZorPtr<CQmcxHgStPrTsProcedure> historyPrices_;
    uint64_t work_ = 0;
    double workSink_ = 0.0;
    // Keeps the item caches, the date and symbol placeholders and the counter.
    CZorPtr<CQmcxSession> session_;
    std::optional<std::pair<double, double>> interestRates_;
    std::optional<bool> valid_;
    std::map<QmrtFakeSlot, CZorPtr<IZorRc>> failures_;

    std::optional<std::u16string> symbol_;
    std::optional<int64_t> date_;
    CZorPtr<IZorObjectMap> realValues_;
    // The point of the last successful Evaluate, in points_ or the default:
    // a script set while the runtime evaluates is a fault of the test.
    const QmrtFakePoint* evaluated_ = nullptr;
};

// Installs itself as the runtime's model entry while it lives: every compile
// hands out its model started afresh, or its failure when one is set. Entries nest: the
// newest answers until it goes. It also registers the runtime's history views
// with the model library, as the runtime's entry does.
class QmrtFakeModelEntry {
public:
    QmrtFakeModelEntry();
    ~QmrtFakeModelEntry();
    QmrtFakeModelEntry(const QmrtFakeModelEntry&) = delete;
    QmrtFakeModelEntry& operator=(const QmrtFakeModelEntry&) = delete;

    CQmrtFakeModel& Model() { return *model_; }
    void FailCompile(const CZorPtr<IZorRc>& rc) { compileFailure_ = rc; }
    // Compiles hand out these models in turn, from the first, instead of
    // Model(): workers that compile at once each get a model of their own,
    // and the models of a project each their own script.
    void HandOutInTurn(std::vector<CZorPtr<CQmrtFakeModel>> models) { inTurn_ = std::move(models); }
    // Every compile gets a new model, scripted by script for the compile's
    // sources, so no two holders ever share one however many compile at
    // once; a failure it returns is the compile's. Takes precedence over the
    // models handed out in turn.
    using Scripter = std::function<CZorPtr<IZorRc>(IZorAcSourceFactory* sources, CQmrtFakeModel& model)>;
    void HandOutNew(Scripter script) { scripter_ = std::move(script); }

    // What the last compile was asked.
    uint64_t LastRunFlags() const { return lastRunFlags_; }
    IZorAcSourceFactory* LastSources() const { return lastSources_.Get(); }
    int CompileCount() const { return compiles_; }
    // Whether the last compile asked for a history-generator run.
    bool LastHistoryGenerator() const { return lastHistoryGenerator_; }

private:
    static CZorPtr<IZorRc> Create(const QmcxCreateParams& params, CZorPtr<IQmcxInterface>& model);

    CZorPtr<CQmrtFakeModel> model_;
    CZorPtr<IZorRc> compileFailure_;
    uint64_t lastRunFlags_ = 0;
    bool lastHistoryGenerator_ = false;
    CZorPtr<IZorAcSourceFactory> lastSources_;
    int compiles_ = 0;
    std::vector<CZorPtr<CQmrtFakeModel>> inTurn_;
    Scripter scripter_;
    // Workers compile at once.
    std::mutex mutex_;
    QmrtModelEntry previous_;
    QmrtFakeModelEntry* previousActive_;
};
