// A scripted stand-in for a compiled model, reached through the runtime's
// replaceable model entry: tests say what the model declares and what it
// evaluates to at each symbol and date, and which operations fail. An
// operation that returns a code and was not scripted fails with
// ZorErrInvalidCall; the others answer nothing.
#pragma once

#include "client/runtime/Interface/ModelEntry.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "model/Interface/ModelInterface.h"

#include <cstdint>
#include <map>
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

    CQmrtFakeModel() = default;

    uint64_t GetClassId() override { return kClassId; }

    // The script; set before the model is handed out.
    void SetSymbols(std::vector<std::u16string> symbols) { symbols_ = std::move(symbols); }
    void SetHistoricalPeriod(int64_t start, int64_t end) { period_ = std::pair(start, end); }
    void AddGenericVariable(const std::u16string& id, uint64_t count, double mean = 0.0, double deviation = 1.0);
    void AddRealVariable(const std::u16string& id, std::optional<double> min = {}, std::optional<double> max = {});
    void SetLinear(bool linear) { linear_ = linear; }
    void SetConfiguration(const QmrtFakeConfiguration& configuration) { configuration_ = configuration; }
    void SetPoint(const std::u16string& symbol, int64_t date, const QmrtFakePoint& point);
    void SetInterestRates(double negativeBalance, double positiveBalance);
    void SetValid(bool valid) { valid_ = valid; }
    void FailOn(QmrtFakeSlot slot, const CZorPtr<IZorRc>& rc) { failures_[slot] = rc; }

    // What the runtime set last.
    const std::optional<std::u16string>& CurrentSymbol() const { return symbol_; }
    std::optional<int64_t> CurrentDate() const { return date_; }
    IZorObjectMap* RealVariableValues() const { return realValues_.Get(); }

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
    uint64_t GetCounter() override { return counter_; }
    void SetCounter(uint64_t value) override { counter_ = value; }
    void GetItemCache(CZorPtr<IQmcxItemCache>& out, IZorBase*, QmcxDependencyFlags) override { out = nullptr; }
    void InvalidateCaches(QmcxDependencyFlags) override {}
    bool IsLinear() override { return linear_; }
    [[nodiscard]] CZorPtr<IZorRc> Evaluate(int64_t order) override;
    [[nodiscard]] CZorPtr<IZorRc> GetValues(double* value, double* riskFreeRate) override;
    [[nodiscard]] CZorPtr<IZorRc> GetGradient(IZorString* id, double& out) override;
    [[nodiscard]] CZorPtr<IZorRc> GetSecondDerivative(IZorString* a, IZorString* b, double& out) override;
    void GetGraphLines(CZorPtr<IZorArray>& out) override { out = nullptr; }
    void GetStockPriceSeries(CZorPtr<IQmcxAcTimeSeries>& out) override { out = nullptr; }
    void GetQuotesSeries(CZorPtr<IQmcxAcTimeSeries>& out) override { out = nullptr; }

private:
    ~CQmrtFakeModel() override = default;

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
    std::optional<QmrtFakeConfiguration> configuration_;
    std::map<std::pair<std::u16string, int64_t>, QmrtFakePoint> points_;
    std::optional<std::pair<double, double>> interestRates_;
    std::optional<bool> valid_;
    std::map<QmrtFakeSlot, CZorPtr<IZorRc>> failures_;

    std::optional<std::u16string> symbol_;
    std::optional<int64_t> date_;
    CZorPtr<IZorObjectMap> realValues_;
    uint64_t counter_ = 0;
    // The point of the last successful Evaluate.
    std::optional<QmrtFakePoint> evaluated_;
};

// Installs itself as the runtime's model entry while it lives: every compile
// hands out its model, or its failure when one is set. Entries nest: the
// newest answers until it goes.
class QmrtFakeModelEntry {
public:
    QmrtFakeModelEntry();
    ~QmrtFakeModelEntry();
    QmrtFakeModelEntry(const QmrtFakeModelEntry&) = delete;
    QmrtFakeModelEntry& operator=(const QmrtFakeModelEntry&) = delete;

    CQmrtFakeModel& Model() { return *model_; }
    void FailCompile(const CZorPtr<IZorRc>& rc) { compileFailure_ = rc; }

    // What the last compile was asked.
    uint64_t LastRunFlags() const { return lastRunFlags_; }
    IZorAcSourceFactory* LastSources() const { return lastSources_.Get(); }
    int CompileCount() const { return compiles_; }

private:
    static CZorPtr<IZorRc> Create(const QmcxCreateParams& params, CZorPtr<IQmcxInterface>& model);

    CZorPtr<CQmrtFakeModel> model_;
    CZorPtr<IZorRc> compileFailure_;
    uint64_t lastRunFlags_ = 0;
    CZorPtr<IZorAcSourceFactory> lastSources_;
    int compiles_ = 0;
    QmrtModelEntry previous_;
    QmrtFakeModelEntry* previousActive_;
};
