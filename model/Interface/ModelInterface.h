// The model facade: one compiled and resolved model as the runtime drives
// it. It owns the model's session, configuration and resolution map; the
// runtime reads the configuration, the historical period, the declared
// variables and the stock symbols, sets the current date, symbol, variable
// values and counter, and evaluates the model's entry points.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "core/common/System/Times/Date.h"
#include "core/common/Values/Reals.h"
#include "core/common/Values/String.h"
#include "math/ac/Evaluation/EvaluationPlan.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Interface/SourceFactory/AcSourceFactory.h"
#include "math/ac/Resolution/ResolutionInterfaces.h"
#include "model/Interface/Configuration.h"
#include "model/Session/Session.h"
#include "model/TimeSeries/AcTimeSeries.h"
#include "project/storage/Environment/BreakFlag.h"
#include "project/storage/Environment/ExecutionEnvironment.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

struct IQmcxInterface : IZorBase {
    ZOR_INTERFACE(IQmcxInterface, IZorBase, 0xfdc7e811a676b7c9)

    // Null when there is none.
    virtual void GetConfiguration(CZorPtr<IQmcxConfiguration>& out) = 0;
    // The period the model is optimized and tested over, with the defaults
    // filled in; a null pointer asks nothing for that end. Always succeeds.
    [[nodiscard]] virtual CZorPtr<IZorRc> GetHistoricalPeriod(CZorPtr<IZorDate>* start, CZorPtr<IZorDate>* end) = 0;
    // IQmcxDiscreteVariable objects in declaration order.
    virtual void GetGenericVariables(CZorPtr<IZorArray>& out) = 0;
    // A new map, Id to IZorInteger chosen index; empty without generic variables.
    virtual void GetGenericAssignment(CZorPtr<IZorObjectMap>& out) = 0;
    // IQmcxRealVariable objects in declaration order.
    virtual void GetRealVariables(CZorPtr<IZorArray>& out) = 0;
    // Each setter invalidates what depends on the value it sets.
    virtual void SetCurrentDate(IZorDate* date) = 0;
    virtual void SetCurrentSymbol(IZorString* symbol) = 0;
    // Id to IZorReal; entries that are no real are traced and skipped, Ids
    // without a variable ignored. May be null.
    virtual void SetRealVariableValues(IZorObjectMap* values) = 0;
    // The StockSymbols set evaluated, its null elements skipped.
    [[nodiscard]] virtual CZorPtr<IZorRc> GetStockSymbols(CZorPtr<IZorArray>& out) = 0;
    [[nodiscard]] virtual CZorPtr<IZorRc> EvaluateVolatility(double& out) = 0;
    // True when the model defines no validation.
    [[nodiscard]] virtual CZorPtr<IZorRc> EvaluateValidate(bool& out) = 0;
    // The absolute rates for a negative and a positive cash balance; both 0
    // when the model defines no interest rate.
    [[nodiscard]] virtual CZorPtr<IZorRc> EvaluateInterestRates(double& negativeBalance, double& positiveBalance) = 0;
    virtual uint64_t GetCounter() = 0;
    virtual void SetCounter(uint64_t value) = 0;
    // The session's memo of the item that keyObject identifies, for items
    // that depend on what flags say (IQmcxSession::GetItemCache).
    virtual void GetItemCache(CZorPtr<IQmcxItemCache>& out, IZorBase* keyObject, QmcxDependencyFlags flags) = 0;
    // For what the runtime changes itself: IQmcxSession::Invalidate.
    virtual void InvalidateCaches(QmcxDependencyFlags changed) = 0;
    // True when every second derivative of PriceChangeRate by the real
    // variables is zero.
    virtual bool IsLinear() = 0;
    // The objective for the current variables, date and symbol: order 0 the
    // value, 1 with the gradient, 2 with the second derivatives as well, and
    // the risk-free rate; the results stay for the getters below.
    [[nodiscard]] virtual CZorPtr<IZorRc> Evaluate(int64_t order) = 0;
    // The last value and risk-free rate; null pointers ask nothing. A value
    // that is not finite is reported here, as 0.
    [[nodiscard]] virtual CZorPtr<IZorRc> GetValues(double* value, double* riskFreeRate) = 0;
    [[nodiscard]] virtual CZorPtr<IZorRc> GetGradient(IZorString* id, double& out) = 0;
    // The pair in either order.
    [[nodiscard]] virtual CZorPtr<IZorRc> GetSecondDerivative(IZorString* a, IZorString* b, double& out) = 0;
    // IQmcxGraphLineToInstance objects in the order of the model's Graph
    // procedures; null when the graphs were not resolved.
    virtual void GetGraphLines(CZorPtr<IZorArray>& out) = 0;
    // The prices of the current symbol; null when the model names no source.
    virtual void GetStockPriceSeries(CZorPtr<IQmcxAcTimeSeries>& out) = 0;
    // The quotes of the current symbol, else its prices, else null.
    virtual void GetQuotesSeries(CZorPtr<IQmcxAcTimeSeries>& out) = 0;
};

class CQmcxInterface final : public CZorBaseImpl<CZorObject, IQmcxInterface> {
public:
    static constexpr uint64_t kClassId = 0x5d1cb58ee2115272;

    // breakFlag, environment and previousAssignment are kept by the
    // interfaces they answer (IQmxxBreakFlag, IQmxxInterface, IZorObjectMap);
    // the project configuration is held as it is and handed to the session.
    CQmcxInterface(IZorBase* breakFlag, IZorBase* environment, IZorBase* projectConfig,
                   IZorBase* previousAssignment, bool historyGenerator);

    uint64_t GetClassId() override { return kClassId; }

    void GetConfiguration(CZorPtr<IQmcxConfiguration>& out) override;
    [[nodiscard]] CZorPtr<IZorRc> GetHistoricalPeriod(CZorPtr<IZorDate>* start, CZorPtr<IZorDate>* end) override;
    void GetGenericVariables(CZorPtr<IZorArray>& out) override { session_->GetGenericVariables(out); }
    void GetGenericAssignment(CZorPtr<IZorObjectMap>& out) override;
    void GetRealVariables(CZorPtr<IZorArray>& out) override { session_->GetRealVariables(out); }
    void SetCurrentDate(IZorDate* date) override;
    void SetCurrentSymbol(IZorString* symbol) override;
    void SetRealVariableValues(IZorObjectMap* values) override;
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
    void GetGraphLines(CZorPtr<IZorArray>& out) override { out = graphLines_; }
    void GetStockPriceSeries(CZorPtr<IQmcxAcTimeSeries>& out) override { session_->GetStockPriceSeries(out); }
    void GetQuotesSeries(CZorPtr<IQmcxAcTimeSeries>& out) override;
    [[nodiscard]] CZorPtr<IZorRc> Evaluate(int64_t order) override;
    [[nodiscard]] CZorPtr<IZorRc> GetValues(double* value, double* riskFreeRate) override;
    [[nodiscard]] CZorPtr<IZorRc> GetGradient(IZorString* id, double& out) override;
    [[nodiscard]] CZorPtr<IZorRc> GetSecondDerivative(IZorString* a, IZorString* b, double& out) override;

    // The model's name space: the built-in names, the library's names and,
    // when the collection has a name, ModelName. Run once, by Compile.
    void RegisterNames(IZorAcSourceFactory* sources);
    // RegisterNames, then every item of the collection into the name space;
    // the compiler's failure is returned unchanged, and what compiled before
    // it stays defined.
    [[nodiscard]] CZorPtr<IZorRc> Compile(IZorAcSourceFactory* sources);

    // The resolution steps; each returns its failure unchanged.
    [[nodiscard]] CZorPtr<IZorRc> ResolveInputSeries();
    [[nodiscard]] CZorPtr<IZorRc> ResolveVolatility();
    [[nodiscard]] CZorPtr<IZorRc> ResolveStockSymbols();
    [[nodiscard]] CZorPtr<IZorRc> ResolveConfiguration();
    [[nodiscard]] CZorPtr<IZorRc> ResolveRiskFreeRate();
    [[nodiscard]] CZorPtr<IZorRc> ResolvePriceChangeRate();
    [[nodiscard]] CZorPtr<IZorRc> ResolveGraphs();
    // Parts of ResolvePriceChangeRate.
    [[nodiscard]] CZorPtr<IZorRc> ResolveValidate();
    [[nodiscard]] CZorPtr<IZorRc> ResolveInterestRate();

    // Id to the derivative of PriceChangeRate by that real variable; null
    // before the price change rate is resolved.
    void GetFirstDerivatives(CZorPtr<IZorObjectMap>& out) { out = firstDerivatives_; }
    // Id a to a map from each Id b not greater than a to the second
    // derivative by a and b.
    void GetSecondDerivatives(CZorPtr<IZorObjectMap>& out) { out = secondDerivatives_; }

    // The objective's value, gradient and second-derivative lists with
    // holders for their results, optimized together; once per facade.
    [[nodiscard]] CZorPtr<IZorRc> PrepareOptimization();
    // The lists before optimization; null until prepared.
    void GetOptimizationLists(CZorPtr<IZorArray>* values, CZorPtr<IZorArray>* gradient, CZorPtr<IZorArray>* second);

    // Lets the session go of what only the compile pass needs; the facade
    // keeps its own reference to the resolution map.
    void EndPass() { session_->EndPass(); }

    // The default end of the historical period: the latest 16:00 in the
    // exchange's zone strictly before now.
    CZorPtr<IZorDate> LastMarketClose();
    // Ten years of 365.25 days before the end (an IZorDate), or before the
    // last market close when end is none.
    CZorPtr<IZorDate> GetHistoricalStartDefault(IZorBase* end);

    void GetResolutionMap(CZorPtr<IZorAcResolutionMap>& out) { out = map_; }
    void GetSession(CZorPtr<IQmcxSession>& out) { out = session_; }

private:
    // The session lets go of everything that may hold it before it goes.
    ~CQmcxInterface() override;

    // The generator's price procedure and its series of the current symbol
    // become the session's price source.
    void InstallHistoryGenerator();

    [[nodiscard]] CZorPtr<IZorRc> LookupName(std::u16string_view name, CZorPtr<IZorAcOperator>& out);
    // Symbol: the session's symbol placeholder.
    CZorPtr<IZorObjectMap> SymbolArguments();

    CZorPtr<IQmxxBreakFlag> breakFlag_;
    CZorPtr<CQmcxSession> session_;
    CZorPtr<IQmxxInterface> environment_;
    CZorPtr<IZorBase> projectConfig_;
    CZorPtr<IZorAcResolutionMap> map_;
    CZorPtr<IZorAcbValue> validate_;
    CZorPtr<IZorAcrValue> volatility_;
    CZorPtr<IZorAcrValue> interestRateNegative_;
    CZorPtr<IZorAcrValue> interestRatePositive_;
    CZorPtr<IZorAcSet> stockSymbols_;
    CZorPtr<IZorAcrValue> riskFreeRate_;
    CZorPtr<IZorAcrValue> priceChangeRate_;
    CZorPtr<IZorObjectMap> firstDerivatives_;
    CZorPtr<IZorObjectMap> secondDerivatives_;
    bool linear_ = false;
    bool inputSeriesResolved_ = false;
    CZorPtr<IZorArray> graphLines_;
    CZorPtr<IZorArray> values_;
    CZorPtr<IZorArray> gradient_;
    CZorPtr<IZorArray> second_;
    CZorPtr<IZorArray> optimizedValues_;
    CZorPtr<IZorArray> optimizedGradient_;
    CZorPtr<IZorArray> optimizedSecond_;
    // The optimized lists as flat programs, made with them: what Evaluate
    // runs, computing the lists' very values.
    std::unique_ptr<CZorAcEvaluationPlan> valuesPlan_;
    std::unique_ptr<CZorAcEvaluationPlan> gradientPlan_;
    std::unique_ptr<CZorAcEvaluationPlan> secondPlan_;
    // Room for the longest list's values, so evaluating allocates nothing.
    std::vector<double> planValues_;
    CZorPtr<IZorObjectMap> gradientHolders_;
    CZorPtr<IZorObjectMap> secondHolders_;
    // The holders in the order of the lists' elements after the objective,
    // so an evaluation walks them without a lookup.
    std::vector<CZorPtr<IZorRealV>> gradientSlots_;
    std::vector<CZorPtr<IZorRealV>> secondSlots_;
    int64_t lastOrder_ = -1;
    double lastValue_ = 0;
    double lastRiskFreeRate_ = 0;
    CZorPtr<IQmcxInterfaceToConfiguration> configuration_;
};
