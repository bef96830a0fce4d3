#include "desktop/Examples/Generator/ExampleBuilders.h"

#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"
#include "desktop/Nodes/Special/Kinds/HistoricalDatesTab.h"
#include "desktop/Nodes/Special/Kinds/PriceTimeSeriesTab.h"
#include "desktop/Nodes/Special/Kinds/SymbolsTab.h"
#include "desktop/Nodes/Special/NodeSpecial.h"
#include "desktop/Nodes/Trading/TradingText.h"

namespace {

// Of the price-series kind: the self test's own tables.
constexpr uint64_t kSelfTestPrices = 3;
constexpr int64_t kHistoryYears = 2;

CZorPtr<IZorCompatibleParams> Symbols(std::initializer_list<const char16_t*> symbols)
{
    XZorArray::Builder array;
    XZorArray::New(array);
    for (const char16_t* symbol : symbols)
        XZorArray::Append(array, QmdeStringOf(symbol).Get());
    CZorPtr<IZorArray> frozen;
    XZorArray::Freeze(array, frozen);
    XZorCompatibleParams bag;
    bag.Objects()->Set(kQmdeSymbolsKey, frozen.Get());
    CZorPtr<IZorCompatibleParams> out;
    bag.Build(out);
    return out;
}

CZorPtr<IZorCompatibleParams> HistoryYears(int64_t years)
{
    XZorCompatibleParams bag;
    // Group 0 (the period), part 0 (years).
    bag.SetInteger(kQmdeHistoricalDatesKey, years);
    CZorPtr<IZorCompatibleParams> out;
    bag.Build(out);
    return out;
}

CZorPtr<IZorCompatibleParams> PricesChoice(uint64_t choice)
{
    XZorCompatibleParams bag;
    bag.SetUnsigned(kQmdeSpecialPricesChoice, choice);
    CZorPtr<IZorCompatibleParams> out;
    bag.Build(out);
    return out;
}

} // namespace

// The offline showcase: the model's Self Test tab generates the price
// history of two made-up stocks from the model itself, and the strategy is
// optimized and traded on that history. Nothing is downloaded: the prices
// come from the generated tables, and the volatility is the built-in one
// over the same tables.
void QmdeBuildExampleSelfTestGeneric(QmdeExampleProject& project)
{
    QmdeExampleLayout layout;
    layout.projectLabel = u"Self Test";
    layout.description = u"Generating and using simulated historical data: the Self Test tab of the model "
                         u"\"Trend\" writes price tables for ALPHA and BRAVO, which the optimization and the "
                         u"broker instructions then read.";
    layout.shared = {
        {{}, kQmdeSpecialKindSymbols, Symbols({u"ALPHA", u"BRAVO"})},
        {{}, kQmdeSpecialKindHistoricalDates, HistoryYears(kHistoryYears)},
        {{}, kQmdeSpecialKindPriceTimeSeries, PricesChoice(kSelfTestPrices)},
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
    layout.stocks = {{u"ALPHA", 100}};
    project.Lay(layout);
}
