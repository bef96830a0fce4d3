#include "desktop/Examples/Generator/ExampleBuilders.h"

#include "desktop/Examples/Generator/ExampleSettings.h"
#include "desktop/Nodes/Special/Kinds/PriceTimeSeriesTab.h"
#include "desktop/Nodes/Special/NodeSpecial.h"

namespace {

// Of the price-series kind: the self test's own tables.
constexpr uint64_t kSelfTestPrices = 3;

} // namespace

// The offline showcase: the model's Self Test tab generates the price
// history of two made-up stocks from the model itself, and the strategy is
// optimized and traded on that history. Nothing is downloaded: the prices
// come from the generated tables, and the volatility is the built-in one
// over the same tables.
void QmdeBuildExampleSelfTestGeneric(QmdeExampleProject& project, const QmdeExampleEntry& entry)
{
    QmdeExampleLayout layout;
    layout.projectLabel = u"Self Test";
    layout.description = u"Generating and using simulated historical data: the Self Test tab of the model "
                         u"\"Trend\" writes price tables for ALPHA and BRAVO, which the optimization and the "
                         u"broker instructions then read.";
    layout.shared = {
        {{}, kQmdeSpecialKindSymbols, QmdeSymbolsSettings(entry.symbols)},
        {{}, kQmdeSpecialKindHistoricalDates, QmdeHistoryYearsSettings(entry.historyYears)},
        {{}, kQmdeSpecialKindPriceTimeSeries, QmdeChoiceSettings(kQmdeSpecialPricesChoice, kSelfTestPrices)},
    };
    QmdeExampleModel model;
    model.label = u"Trend";
    // Three of the nine trend windows per solution: the solutions end at
    // different choices, which is what earns the model its weight.
    model.discreteIterations = 3;
    model.selfTestVolatility = 0.2;
    // A drift of 30% a year, half the recent trend on top, over 80 days: the
    // generated prices climb clearly. The long window keeps the forecast
    // steady, so the strategy's results stay valid for months, long enough
    // for a purchase to earn more than the broker's fee.
    model.selfTestDiscrete = {{u"TrendDays", 4}};
    model.selfTestReal = {{u"Drift", 0.3}};
    model.sources = {{u"Trend"}};
    layout.models.push_back(std::move(model));
    // The fee is the same for every order, so a portfolio of this size is
    // what makes buying worth it even while the strategy trusts the model
    // little and a stock earns not much more than the risk-free rate.
    layout.cash = 1000000;
    layout.stocks = {{entry.symbols.front(), 100}};
    project.Lay(layout);
}
