// What the portfolio's and the stocks' value and rates tabs share: their
// creators for the properties, the registration of their templates, the
// polling of a stock's two requests and the rate chart.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/Reals.h"
#include "desktop/Nodes/Trading/NodeStock.h"
#include "desktop/Nodes/Trading/NodeTrading.h"
#include "desktop/Nodes/Trading/RealtimeUtility/RealtimeUtility.h"
#include "platform/ui/Types.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"
#include "ui/Frame/Window/WindowCallback.h"

#include <cstdint>

struct IQmrtSymbolPortValue;

// The tabs of the portfolio's property ("Value", "Return Rates") and of a
// stock's ("Value", "Rates"), each over its node.
void QmdeNewPortValueTab(IQmdeNodePort* node, CZorPtr<IZorUiPanelCallback>& out);
void QmdeNewPortRatesTab(IQmdeNodePort* node, CZorPtr<IZorUiPanelCallback>& out);
void QmdeNewStockValueTab(IQmdeNodeStock* node, CZorPtr<IZorUiPanelCallback>& out);
void QmdeNewStockRatesTab(IQmdeNodeStock* node, CZorPtr<IZorUiPanelCallback>& out);

// Hands the four creators to the portfolio's and the stocks' properties.
void QmdeInstallRealtimeTabMakers();

// Registers the templates 141, 142, 143 and 165.
void QmdeAddRealtimeTabResources(zor::platform::ui::HINSTANCE instance);

// One timer tick of a portfolio tab: the whole portfolio's answer once it
// has arrived. The panel's timer stops when the request has ended, answered
// or not.
CZorPtr<IQmrtSymbolPortValue> QmdeFetchPortValue(XQmdeRealtimeUtility& utility, IZorUiWindow* panel);

enum class QmdePositionPoll {
    // Some answer may still come.
    Waiting,
    // Both requests have ended: answered or not, nothing more will come.
    Ended,
};

// One timer tick of a stock tab: takes the total value (IZorReal) when it
// arrives, and only then the position's answer, handed out in answer. When
// the total value's request ends without a value the position's answer is
// of no use, and its request is cancelled.
QmdePositionPoll QmdeFetchPosition(XQmdeRealtimeUtility& total, CZorPtr<IZorReal>& totalValue,
                                   XQmdeRealtimeUtility& position, CZorPtr<IZorBase>& answer);

inline constexpr uint64_t kQmdeRatesCaptionId = 1001;
inline constexpr uint64_t kQmdeRatesStatusId = 1839;
inline constexpr uint64_t kQmdeRateChartId = 1039;

// Draws the "Modelling Rate" column (mean, deviation) and, when implied is
// not 0, the "Implied Rate" column, on a new chart 1039 that fills the
// panel below the caption 1001 and follows its right and bottom edges. A
// chart drawn before is destroyed first.
void QmdeDrawRates(IZorUiWindow* panel, double mean, double deviation, double implied, double impliedDeviation);
