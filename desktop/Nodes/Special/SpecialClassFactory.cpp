#include "desktop/Nodes/Special/SpecialClassFactory.h"

#include "core/common/Object/Tracer.h"
#include "desktop/Nodes/Special/SourceCodeTab.h"
#include "desktop/Nodes/Special/SpecialNode.h"

// The kinds of the symbols, the dates and the interest rate.
#include "desktop/Nodes/Special/Kinds/HistoricalDatesTab.h"
#include "desktop/Nodes/Special/Kinds/InterestRateTab.h"
#include "desktop/Nodes/Special/Kinds/SymbolsTab.h"

// The kinds of the prices source, the database and the volatility.
#include "desktop/Nodes/Special/Kinds/DatabaseTab.h"
#include "desktop/Nodes/Special/Kinds/PriceTimeSeriesTab.h"
#include "desktop/Nodes/Special/Kinds/VolatilityTab.h"

#include <array>

namespace {

using MakeTab = CZorPtr<IQmdeNodeSpecialTab> (*)(IZorStnKey* key, IZorCompatibleParams* settings);
using AddResources = void (*)(zor::platform::ui::HINSTANCE instance);

// Every kind but the interest rate's, which reads no settings, is made the
// same way.
template <class Kind>
CZorPtr<IQmdeNodeSpecialTab> MakeKind(IZorStnKey* key, IZorCompatibleParams* settings)
{
    return CZorPtr<IQmdeNodeSpecialTab>(static_cast<IQmdeNodeSpecialTab*>(ZorNew<Kind>(key, settings).Get()));
}

struct SpecialKind {
    uint64_t kind;
    MakeTab make;
    AddResources addResources;
};

// One row per kind; a kind whose tab is not in the program yet has none.
const std::array<SpecialKind, 6> kKinds{{
    {kQmdeSpecialKindSymbols, &MakeKind<CQmdeSpecialTabSymbols>, &CQmdeSpecialTabSymbols::AddResources},
    {kQmdeSpecialKindHistoricalDates, &MakeKind<CQmdeSpecialTabHistoricalDates>,
     &CQmdeSpecialTabHistoricalDates::AddResources},
    {kQmdeSpecialKindInterestRate, &CQmdeSpecialTabInterestRate::Create, &CQmdeSpecialTabInterestRate::AddResources},
    {kQmdeSpecialKindPriceTimeSeries, &MakeKind<CQmdeSpecialTabPriceTimeSeries>,
     &CQmdeSpecialTabPriceTimeSeries::AddResources},
    {kQmdeSpecialKindDatabase, &MakeKind<CQmdeSpecialTabDatabase>, &CQmdeSpecialTabDatabase::AddResources},
    {kQmdeSpecialKindVolatility, &MakeKind<CQmdeSpecialTabVolatility>, &CQmdeSpecialTabVolatility::AddResources},
}};

} // namespace

CZorPtr<IQmdeNodeSpecialTab> CreateSpecialTab(IZorStnKey* key, uint64_t kind, IZorCompatibleParams* settings)
{
    for (const SpecialKind& row : kKinds) {
        if (row.kind != kind)
            continue;
        if (!row.make)
            break;
        return row.make(key, settings);
    }
    ZOR_TRACE();
    return nullptr;
}

void QmdeAddSpecialResources(zor::platform::ui::HINSTANCE instance)
{
    CQmdeSpecialSourceCallback::AddResources(instance);
    QmdeAddSpecialMenu(instance);
    for (const SpecialKind& row : kKinds)
        if (row.addResources)
            row.addResources(instance);
}
