#include "desktop/Examples/Generator/ExampleDownloaded.h"

#include "desktop/Examples/Generator/ExampleSettings.h"
#include "desktop/Nodes/Special/Kinds/PriceTimeSeriesTab.h"
#include "desktop/Nodes/Special/NodeSpecial.h"
#include "platform/Text/CodePage.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace {

struct QmdeDownloadedExample {
    std::u16string_view fileName;
    std::u16string_view projectLabel;
    std::u16string_view description;
    // The one model; its own source is the text file "PriceChangeRate.txt".
    std::u16string_view modelLabel;
    // Further shared sources after the price series, in this order.
    std::vector<QmdeExampleSource> shared;
};

// Of the price-series kind: the daily prices downloaded per symbol.
constexpr uint64_t kDownloadedPrices = 0;

// What the strategy is optimized and traded on; the catalogue's symbols add
// the indexes some models read.
constexpr std::u16string_view kTradedSymbols[] = {u"IBM", u"MSFT"};

// A short discrete budget, so that opening an example and running it is quick.
constexpr uint64_t kDiscreteIterations = 4;

constexpr std::u16string_view kModelSource = u"PriceChangeRate";

const std::vector<QmdeDownloadedExample>& DownloadedExamples()
{
    static const std::vector<QmdeDownloadedExample> examples = {
        // The simplest model: one optimized constant rate for every stock.
        {u"Simple_ConstValue",
         u"Constant Rate",
         u"Constant price change rate model: each stock is expected to grow at one yearly rate, which the "
         u"optimization fits to the price history of IBM and MSFT.",
         u"Constant Rate",
         {}},
        // The stocks follow the market: the index's past year moves their rates.
        {u"Simple_StandardModel",
         u"Market Price",
         u"Market price model: each stock's rate is a constant part plus a share of the market's change over the "
         u"last year, read from the index ^GSPC.",
         u"Market Price",
         {}},
        // Moving average convergence divergence with the classic periods.
        {u"Macd_Fixed",
         u"MACD, Fixed Periods",
         u"Simple model with fixed averaging periods: the difference of a 12-day and a 26-day moving average of the "
         u"price predicts its change rate.",
         u"MACD",
         {}},
        // The two averaging periods are generic variables the optimization chooses.
        {u"Macd_Optimized_Generic",
         u"MACD, Optimized Periods",
         u"Optimizing averaging periods, approximate: the optimization chooses both moving-average periods from "
         u"short lists of candidates, each average taken at four points.",
         u"MACD",
         {}},
        // The past rate over a look-back the optimization chooses, carried forward.
        {u"Technical_GenericExtrapolation",
         u"Generic Extrapolation",
         u"Generic extrapolation of the stock price: the recent rate of the price is carried forward; how far back "
         u"the model looks is chosen by the optimization.",
         u"Extrapolation",
         {}},
        // The volatility index ^VIX, read like any price series, forecasts the market.
        {u"Technical_UsingVix",
         u"Using VIX",
         u"Using VIX (Volatility Index) to forecast market direction: the index's change over the last month weighs "
         u"on every stock's rate.",
         u"VIX",
         {}},
        // Seasonal moves: the same month of the two years before.
        {u"Technical_PeriodicPriceChanges",
         u"Periodic Price Changes",
         u"Periodic annual price changes: what the price did in the coming month one and two years ago predicts the "
         u"month ahead.",
         u"Seasons",
         {}},
        // Economic series of the US Federal Reserve: the yield curve's slope.
        // The rate the interest-rate source builds on is shared too, so that
        // the trading sources, which see only the shared folder, know it.
        {u"Fred_InterestRate",
         u"Interest Rates",
         u"How do interest rates affect the market: the spread between the 10-year and the 3-month rates of the US "
         u"Federal Reserve's economic data predicts each stock's rate; the 3-month rate is also the risk-free rate.",
         u"Yield Curve",
         {{u"RiskFreeRate"}, {{}, kQmdeSpecialKindInterestRate, nullptr}}},
        // Quarterly reports read as events: the latest and the one before.
        {u"Fred_GdpReports",
         u"GDP Reports",
         u"GDP Reports: the growth between the last two quarterly reports of the gross domestic product weighs on "
         u"each stock's rate.",
         u"GDP Growth",
         {}},
    };
    return examples;
}

// The row of that file name, or null.
const QmdeDownloadedExample* FindDownloadedExample(std::u16string_view fileName)
{
    for (const QmdeDownloadedExample& example : DownloadedExamples())
        if (example.fileName == fileName)
            return &example;
    return nullptr;
}

} // namespace

void QmdeBuildDownloadedExample(QmdeExampleProject& project, const QmdeExampleEntry& entry)
{
    const QmdeDownloadedExample* example = FindDownloadedExample(entry.fileName);
    if (!example) {
        project.Texts().AddError(zor::platform::Utf16ToUtf8(entry.fileName) + ": no downloaded example");
        return;
    }
    QmdeExampleLayout layout;
    layout.projectLabel = example->projectLabel;
    layout.description = example->description;
    layout.shared = {
        {{}, kQmdeSpecialKindSymbols, QmdeSymbolsSettings(kTradedSymbols)},
        {{}, kQmdeSpecialKindHistoricalDates, QmdeHistoryYearsSettings(entry.historyYears)},
        {{}, kQmdeSpecialKindPriceTimeSeries, QmdeChoiceSettings(kQmdeSpecialPricesChoice, kDownloadedPrices)},
    };
    layout.shared.insert(layout.shared.end(), example->shared.begin(), example->shared.end());
    QmdeExampleModel model;
    model.label = example->modelLabel;
    model.discreteIterations = kDiscreteIterations;
    model.sources = {{kModelSource}};
    layout.models.push_back(std::move(model));
    project.Lay(layout);
}
