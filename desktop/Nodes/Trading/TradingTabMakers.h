// The value and rates tabs of the portfolio and stock nodes belong to the
// realtime-utility code; the nodes' properties get them from these makers,
// which make those tabs unless a test installs stand-ins.
// Also the building of a property's tab row and the reach from a row to
// one tab's callback, which these properties share.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "ui/Frame/Window/WindowCallback.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>

struct IQmdeNodePort;
struct IQmdeNodeStock;

using QmdePortTabMaker = std::function<CZorPtr<IZorUiPanelCallback>(IQmdeNodePort* node)>;
using QmdeStockTabMaker = std::function<CZorPtr<IZorUiPanelCallback>(IQmdeNodeStock* node)>;

struct QmdeTradingTabMakers {
    QmdePortTabMaker portValue;
    QmdePortTabMaker portRates;
    QmdeStockTabMaker stockValue;
    QmdeStockTabMaker stockRates;
};

// Installs makers for the whole process (an empty one: the realtime tab
// again); answers those it replaces.
QmdeTradingTabMakers QmdeSetTradingTabMakers(QmdeTradingTabMakers makers);
const QmdeTradingTabMakers& QmdeTradingTabs();

// One tab item (image 0) per callback with its title, in the given order;
// a null callback is traced and left out.
CZorPtr<IZorArray> QmdeTabRow(std::initializer_list<std::pair<CZorPtr<IZorUiPanelCallback>, const char16_t*>> tabs);

// The callback of the row's tab titled title, asked for I; null when there
// is none.
CZorPtr<IZorBase> QmdeTabCallbackOf(IZorArray* row, const char16_t* title);

template <class I>
CZorPtr<I> QmdeTabOf(IZorArray* row, const char16_t* title)
{
    return CZorPtr<I>::Query(QmdeTabCallbackOf(row, title));
}
