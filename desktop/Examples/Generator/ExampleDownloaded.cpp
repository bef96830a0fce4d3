#include "desktop/Examples/Generator/ExampleDownloaded.h"

#include "desktop/Examples/Generator/ExampleSettings.h"
#include "desktop/Nodes/Special/Kinds/PriceTimeSeriesTab.h"
#include "desktop/Nodes/Special/NodeSpecial.h"


namespace {

// Of the price-series kind: the daily prices downloaded per symbol.
constexpr uint64_t kDownloadedPrices = 0;

} // namespace

void QmdeLayDownloadedExample(QmdeExampleProject& project, const QmdeExampleEntry& entry,
                              const QmdeDownloadedExample& example)
{
    QmdeExampleLayout layout;
    layout.projectLabel = example.projectLabel;
    layout.description = example.description;
    layout.shared = {
        {{}, kQmdeSpecialKindSymbols, QmdeSymbolsSettings(example.symbols)},
        {{}, kQmdeSpecialKindHistoricalDates, QmdeHistoryYearsSettings(entry.historyYears)},
        {{}, kQmdeSpecialKindPriceTimeSeries, QmdeChoiceSettings(kQmdeSpecialPricesChoice, kDownloadedPrices)},
    };
    layout.shared.insert(layout.shared.end(), example.shared.begin(), example.shared.end());
    layout.models.push_back(example.model);
    project.Lay(layout);
}
