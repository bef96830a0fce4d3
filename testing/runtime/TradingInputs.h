// A realtime-trading branch for tests: one fake model serves as the trading
// branch's model (symbols, quotes series) and as the strategy's one
// optimized model (expected values), with stored results that carry cycle 0
// of the strategy's cumulative data. The clock must stand at `now`.
#pragma once

#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "client/runtime/Input/AtomicModel/AtomicSolution/AtomicPoint/AtomicPoint.h"
#include "client/runtime/Input/AtomicModel/AtomicSolution/AtomicSolution.h"
#include "client/runtime/Input/Config/PortParams.h"
#include "client/runtime/Input/Config/ProjectConfig.h"
#include "client/runtime/Input/Config/TradingConfig.h"
#include "client/runtime/Input/Config/TransactionCost.h"
#include "client/runtime/Input/CumulativeData.h"
#include "client/runtime/Input/Project.h"
#include "client/runtime/Port/SymbolPortItem.h"
#include "core/common/Values/Blocks/BlockReal.h"
#include "numerics/Algebra/LinearAlgebra/SymmetricMatrix.h"
#include "testing/Strings.h"
#include "testing/TraceCapture.h"
#include "testing/runtime/FakeModel.h"
#include "testing/runtime/InputRecords.h"
#include "testing/runtime/WorkerSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A symbol of the model: its price now and its expected yearly rate and
// volatility.
struct QmrtTestStock {
    std::u16string symbol;
    double price = 0.0;
    double rate = 0.0;
    double volatility = 0.0;
};

// A scenario's switches drop whole parts of the input: without tradingConfig the trading branch
// has no cost settings, without projectResults the project has no stored results and hasResults is
// false, and without cycleZero the stored results hold no cycle.
struct QmrtTradingScenario {
    std::vector<QmrtTestStock> stocks = {};
    // The symbols of cycle 0 (identity correlation); empty: those of stocks.
    std::vector<std::u16string> knownSymbols = {};
    // Symbol and quantity; "$" is the cash.
    std::vector<std::pair<std::u16string, double>> items = {};
    // The costs below reach the input only when tradingConfig is set: maxCost goes to the trading
    // config, and fixedCost with costPerShare go to its transaction cost.
    double maxCost = 0.1;
    double fixedCost = 4.0;
    double costPerShare = 0.001;
    // Multiplied by kQmrtTestDay when cycle 0 is built: the default 30 gives 30 * 86400000000 =
    // 2592000000000.
    int64_t validityDays = 30;
    bool tradingConfig = true;
    bool projectResults = true;
    bool cycleZero = true;
};

// Each pair becomes one symbol port item, in the order given; no pairs give an empty array.
inline CZorPtr<IZorArray> QmrtTestPortItems(const std::vector<std::pair<std::u16string, double>>& items)
{
    std::vector<CZorPtr<IZorBase>> elements;
    for (const auto& [symbol, quantity] : items)
        elements.emplace_back(ZorNew<CQmrtSymbolPortItem>(XZorString::Of(symbol).Get(), quantity)->AsBase());
    return QmrtTestArray(elements);
}

inline CZorPtr<IQmrtTradingInput> QmrtTestTradingInput(CQmrtFakeModel& model, const QmrtTradingScenario& scenario,
                                                       int64_t now)
{
    std::vector<std::u16string> symbols;
    for (const QmrtTestStock& stock : scenario.stocks) {
        symbols.push_back(stock.symbol);
        // The series holds one sample at position 0 whose value is the log of the price, so a
        // price of 100 is stored as about 4.605.
        model.SetPriceSeries(stock.symbol, {{0.0, std::log(stock.price)}});
        QmrtFakePoint point;
        point.value = stock.rate;
        point.volatility = stock.volatility;
        // The point is set at `now`, so reading expected values at another clock time finds other
        // data.
        model.SetPoint(stock.symbol, now, point);
    }
    // The symbols are set in the order of the stocks, as given, with no sorting or merging.
    model.SetSymbols(symbols);

    // This one source factory serves both the atomic input and the trading branch.
    const auto sources = ZorNew<CZorAcStdSourceFactory>(u"M");
    // The same config object goes to the owner input and to the project input.
    const auto config = ZorNew<CQmrtProjectConfig>(1, ZorNew<CQmrtPortParams>()->AsBase(), 7);

    // The optimized model: solution 0 complete with one point.
    QmrtTestProjectFields owner;
    owner.config = config;
    const auto ownerInput = ZorNew<CQmrtTestProjectInput>(owner);
    // One solution, over an input that lists no model, keeps the results
    // small; the data traces both at its construction.
    std::optional<ZorTraceCapture> smallResults(std::in_place);
    const auto data = ZorNew<CQmrtAtomicData>(ownerInput.Get(), 0);
    smallResults.reset();
    CZorPtr<IQmrtAtomicSolution> solution;
    data->GetSolution(0, solution);
    // The point is due 1000 days after `now`.
    const auto point = ZorNew<CQmrtAtomicPoint>(nullptr, 0, nullptr, nullptr, 1, now + 1000 * kQmrtTestDay,
                                                QmrtPointStatistics{});
    solution->AddPoint(point.Get(), nullptr);
    // The solution is completed only after its single point is added.
    solution->Complete();
    QmrtTestAtomicFields atomic;
    atomic.sources = sources;
    // The data that owns the completed solution becomes the atomic input's previous results.
    atomic.previousResults = data;

    QmrtTestProjectFields project;
    // The project lists exactly one atomic input.
    project.atomicInputs = QmrtTestArray({CZorPtr<IZorBase>(ZorNew<CQmrtTestAtomicInput>(atomic)->AsBase())});
    project.config = config;
    if (scenario.projectResults) {
        const auto results = ZorNew<CQmrtProjectData>(1, false, nullptr, nullptr);
        if (scenario.cycleZero) {
            // A non-empty knownSymbols replaces the stock symbols here, so cycle 0 can know other
            // symbols than the model has.
            const std::vector<std::u16string>& known = scenario.knownSymbols.empty() ? symbols : scenario.knownSymbols;
            std::vector<CZorPtr<IZorBase>> names;
            // Only the diagonal is set to 1, so three known symbols give a 3 by 3 matrix with ones
            // on its diagonal.
            CZorPtr<IZorLabMatrix> correlation(ZorNew<CZorLabSymmetricMatrix>(known.size()));
            for (size_t i = 0; i < known.size(); ++i) {
                names.emplace_back(XZorString::Of(known[i]).Get());
                correlation->Set(i, i, 1.0);
            }
            // One weight of 1.0.
            auto weights = CZorBlockReal::New(1);
            weights->Set(0, 1.0);
            const auto cycle = ZorNew<CQmrtCumulativeData>(QmrtTestArray(names).Get(), weights->AsBase(),
                                                           correlation.Get(), QmrtCumulativeStatistics{},
                                                           scenario.validityDays * kQmrtTestDay, 0, true);
            // Storing the cycle is expected to give back nothing, so a refusal shows as a failure
            // of the calling test.
            EXPECT_FALSE(results->SetCycle(nullptr, cycle.Get()));
        }
        project.previousResults = results;
    }

    QmrtTestTradingFields trading;
    // The trading branch wraps the project input built above.
    trading.projectInput = ZorNew<CQmrtTestProjectInput>(project);
    trading.sources = sources;
    trading.portItems = QmrtTestPortItems(scenario.items);
    // hasResults follows projectResults, so the flag agrees with whether stored results exist.
    trading.hasResults = scenario.projectResults;
    if (scenario.tradingConfig) {
        const auto cost = ZorNew<CQmrtTransactionCost>(scenario.fixedCost, scenario.costPerShare);
        trading.tradingConfig = ZorNew<CQmrtTradingConfig>(scenario.maxCost, cost->AsBase());
    }
    return ZorNew<CQmrtTestTradingInput>(trading);
}
