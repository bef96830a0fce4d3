#include "desktop/Examples/Generator/ExampleDownloaded.h"

#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"
#include "desktop/Nodes/Special/Kinds/HistoricalDatesTab.h"
#include "desktop/Nodes/Special/Kinds/PriceTimeSeriesTab.h"
#include "desktop/Nodes/Special/Kinds/SymbolsTab.h"
#include "desktop/Nodes/Special/NodeSpecial.h"
#include "desktop/Nodes/Trading/TradingText.h"

#include <string>

namespace {

// Of the price-series kind: the daily prices downloaded per symbol.
constexpr uint64_t kDownloadedPrices = 0;

CZorPtr<IZorCompatibleParams> SymbolsBag(const std::vector<std::u16string_view>& symbols)
{
    XZorArray::Builder array;
    XZorArray::New(array);
    for (const std::u16string_view symbol : symbols)
        XZorArray::Append(array, QmdeStringOf(std::u16string(symbol).c_str()).Get());
    CZorPtr<IZorArray> frozen;
    XZorArray::Freeze(array, frozen);
    XZorCompatibleParams bag;
    bag.Objects()->Set(kQmdeSymbolsKey, frozen.Get());
    CZorPtr<IZorCompatibleParams> out;
    bag.Build(out);
    return out;
}

CZorPtr<IZorCompatibleParams> PeriodBag(int64_t years)
{
    XZorCompatibleParams bag;
    // The period's years: the first field of the kind's settings.
    bag.SetInteger(kQmdeHistoricalDatesKey, years);
    CZorPtr<IZorCompatibleParams> out;
    bag.Build(out);
    return out;
}

CZorPtr<IZorCompatibleParams> PricesBag()
{
    XZorCompatibleParams bag;
    bag.SetUnsigned(kQmdeSpecialPricesChoice, kDownloadedPrices);
    CZorPtr<IZorCompatibleParams> out;
    bag.Build(out);
    return out;
}

} // namespace

void QmdeLayDownloadedExample(QmdeExampleProject& project, const QmdeDownloadedExample& example)
{
    QmdeExampleLayout layout;
    layout.projectLabel = example.projectLabel;
    layout.description = example.description;
    layout.shared = {
        {{}, kQmdeSpecialKindSymbols, SymbolsBag(example.symbols)},
        {{}, kQmdeSpecialKindHistoricalDates, PeriodBag(example.historyYears)},
        {{}, kQmdeSpecialKindPriceTimeSeries, PricesBag()},
    };
    layout.shared.insert(layout.shared.end(), example.shared.begin(), example.shared.end());
    layout.models.push_back(example.model);
    project.Lay(layout);
}
