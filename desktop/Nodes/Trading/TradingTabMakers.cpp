/*
 * Holds one process-wide set of tab makers and builds and searches tab rows. Makers() creates that
 * set on its first use from the realtime-utility makers. QmdeSetTradingTabMakers swaps a new set
 * in, and QmdeTradingTabs reads the current one.
 */
#include "desktop/Nodes/Trading/TradingTabMakers.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/String.h"
#include "desktop/Nodes/Tabs/TabArray.h"
#include "desktop/Nodes/Trading/RealtimeUtility/RealtimeTabs.h"

#include <vector>

namespace {

template <class Node>
std::function<CZorPtr<IZorUiPanelCallback>(Node*)> Maker(void (*create)(Node*, CZorPtr<IZorUiPanelCallback>&))
{
    // Wraps a create function that writes to an out-parameter as a maker that returns the tab; the
    // tab stays null if create leaves it unset.
    return [create](Node* node) {
        CZorPtr<IZorUiPanelCallback> tab;
        create(node, tab);
        return tab;
    };
}

// The realtime-utility tabs themselves.
QmdeTradingTabMakers RealtimeMakers()
{
    return {Maker(&QmdeNewPortValueTab), Maker(&QmdeNewPortRatesTab), Maker(&QmdeNewStockValueTab),
            Maker(&QmdeNewStockRatesTab)};
}

QmdeTradingTabMakers& Makers()
{
    // Built at the first call, so a set installed before any tab is made replaces the realtime set
    // without touching it.
    static QmdeTradingTabMakers makers = RealtimeMakers();
    return makers;
}

template <class M>
void OrDefault(M& maker, M fallback)
{
    // Only an empty maker is replaced, so a caller can override some slots and keep the realtime
    // default for the rest.
    if (!maker)
        maker = std::move(fallback);
}

} // namespace

QmdeTradingTabMakers QmdeSetTradingTabMakers(QmdeTradingTabMakers makers)
{
    // A fresh default set fills the slots the caller left empty, so the installed set never has an
    // empty maker.
    QmdeTradingTabMakers fallback = RealtimeMakers();
    OrDefault(makers.portValue, std::move(fallback.portValue));
    OrDefault(makers.portRates, std::move(fallback.portRates));
    OrDefault(makers.stockValue, std::move(fallback.stockValue));
    OrDefault(makers.stockRates, std::move(fallback.stockRates));
    // The old set is handed back whole, so a test can put it back later.
    return std::exchange(Makers(), std::move(makers));
}

const QmdeTradingTabMakers& QmdeTradingTabs()
{
    return Makers();
}

CZorPtr<IZorArray> QmdeTabRow(std::initializer_list<std::pair<CZorPtr<IZorUiPanelCallback>, const char16_t*>> tabs)
{
    std::vector<QmdeTabEntry> entries;
    for (const auto& [callback, title] : tabs) {
        // A null callback drops its tab, and the tabs after it move up one place.
        if (!callback) {
            ZOR_TRACE();
            continue;
        }
        entries.push_back({callback.Get(), title, 0});
    }
    return QmdeNewTabs(entries);
}

CZorPtr<IZorBase> QmdeTabCallbackOf(IZorArray* row, const char16_t* title)
{
    // Scans in row order and answers the first tab whose title matches unit for unit; a null row
    // gives null.
    for (uint64_t i = 0; row && i < row->GetCount(); ++i) {
        const auto item = QmdeTabAt(row, i);
        if (!item)
            continue;
        CZorPtr<IZorString> itemTitle;
        item->GetTitle(itemTitle);
        if (XZorString::View(itemTitle) != std::u16string_view(title))
            continue;
        CZorPtr<IZorUiPanelCallback> callback;
        item->GetPanelCallback(callback);
        return CZorPtr<IZorBase>(callback);
    }
    return nullptr;
}
