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
    model.discreteIterations = 12;
    model.selfTestVolatility = 0.2;
    // A drift of 30% a year, half the recent trend on top, over 20 days: the
    // generated prices climb clearly, so the instructions are never empty.
    model.selfTestDiscrete = {{u"TrendDays", 1}};
    model.selfTestReal = {{u"Drift", 0.3}};
    model.sources = {{u"Trend"}};
    layout.models.push_back(std::move(model));
    layout.stocks = {{entry.symbols.front(), 100}};
    project.Lay(layout);
}
