/*
 * Creates the four value and rates tab callbacks, both directly and as makers installed through
 * QmdeSetTradingTabMakers, and registers their templates. It also holds the polling helpers.
 * QmdeFetchPortValue serves a portfolio tab's one request. QmdeFetchPosition serves a stock tab's
 * two requests and looks at the position's answer only once the total value has arrived.
 * QmdeDrawRates rebuilds the rate chart through the replaceable chart entry.
 */
#include "desktop/Nodes/Trading/RealtimeUtility/RealtimeTabs.h"

#include "client/runtime/Input/PerformanceInfo.h"
#include "client/runtime/Port/RealtimePort/SymbolValue/SymbolPortValue.h"
#include "core/common/Object/Tracer.h"
#include "desktop/Nodes/Trading/RealtimeEntries.h"
#include "desktop/Nodes/Trading/TradingTabMakers.h"
#include "desktop/Nodes/Trading/RealtimeUtility/PortRatesTab.h"
#include "desktop/Nodes/Trading/RealtimeUtility/PortValueTab.h"
#include "desktop/Nodes/Trading/RealtimeUtility/StockRatesTab.h"
#include "desktop/Nodes/Trading/RealtimeUtility/StockValueTab.h"
#include "ui/Geometry/Point.h"
#include "ui/Geometry/Rectangle.h"

#include <cmath>
#include <utility>

namespace {

// The chart data's kind of the rates tabs.
constexpr uint64_t kRatesChartKind = 1;

} // namespace

void QmdeNewPortValueTab(IQmdeNodePort* node, CZorPtr<IZorUiPanelCallback>& out)
{
    out = ZorNew<CQmdePortValueCallback>(node);
}

void QmdeNewPortRatesTab(IQmdeNodePort* node, CZorPtr<IZorUiPanelCallback>& out)
{
    out = ZorNew<CQmdePortVisualRatesCallback>(node);
}

void QmdeNewStockValueTab(IQmdeNodeStock* node, CZorPtr<IZorUiPanelCallback>& out)
{
    out = ZorNew<CQmdeStockValueCallback>(node);
}

void QmdeNewStockRatesTab(IQmdeNodeStock* node, CZorPtr<IZorUiPanelCallback>& out)
{
    out = ZorNew<CQmdeStockVisualRatesCallback>(node);
}

void QmdeInstallRealtimeTabMakers()
{
    QmdeTradingTabMakers makers;
    // Each maker builds the same callback as the matching QmdeNew function, returned as the panel
    // callback interface.
    makers.portValue = [](IQmdeNodePort* node) { return CZorPtr<IZorUiPanelCallback>(ZorNew<CQmdePortValueCallback>(node)); };
    makers.portRates = [](IQmdeNodePort* node) {
        return CZorPtr<IZorUiPanelCallback>(ZorNew<CQmdePortVisualRatesCallback>(node));
    };
    makers.stockValue = [](IQmdeNodeStock* node) {
        return CZorPtr<IZorUiPanelCallback>(ZorNew<CQmdeStockValueCallback>(node));
    };
    makers.stockRates = [](IQmdeNodeStock* node) {
        return CZorPtr<IZorUiPanelCallback>(ZorNew<CQmdeStockVisualRatesCallback>(node));
    };
    // Installed once for the program; the makers replaced are not wanted back.
    (void)QmdeSetTradingTabMakers(std::move(makers));
}

void QmdeAddRealtimeTabResources(zor::platform::ui::HINSTANCE instance)
{
    CQmdePortValueCallback::AddResources(instance);
    CQmdePortVisualRatesCallback::AddResources(instance);
    CQmdeStockValueCallback::AddResources(instance);
    CQmdeStockVisualRatesCallback::AddResources(instance);
}

CZorPtr<IQmrtSymbolPortValue> QmdeFetchPortValue(XQmdeRealtimeUtility& utility, IZorUiWindow* panel)
{
    // No process means the request never started or has already ended, so there is nothing to
    // fetch.
    if (!utility.process)
        return nullptr;
    CZorPtr<IZorBase> answer;
    // Any message ends the request: FetchRealtimeUtility drops the process and clears the status
    // text.
    utility.FetchRealtimeUtility(answer);
    if (!answer)
        return nullptr;
    // The request is over, so no more ticks are needed; a null panel skips this.
    if (panel)
        panel->StopTimer();
    // Any other answer ended the request with its status already cleared.
    return CZorPtr<IQmrtSymbolPortValue>::Query(answer);
}

QmdePositionPoll QmdeFetchPosition(XQmdeRealtimeUtility& total, CZorPtr<IZorReal>& totalValue,
                                   XQmdeRealtimeUtility& position, CZorPtr<IZorBase>& answer)
{
    // Cleared first, so every Waiting result, and every Ended one without a position answer,
    // leaves answer empty.
    answer.Reset();
    // The total is polled only until its value is held; later ticks keep totalValue and go
    // straight on to the position. A message that is not an IZorReal gives null here, and since
    // that fetch has already ended the total's request, the next branch returns Ended.
    if (!totalValue && total.process) {
        CZorPtr<IZorBase> message;
        total.FetchRealtimeUtility(message);
        totalValue = CZorPtr<IZorReal>::Query(message);
    }
    if (!totalValue) {
        // The total's request is still running, so the position is not looked at yet.
        if (total.process)
            return QmdePositionPoll::Waiting;
        position.CancelRealtimeUtility();
        return QmdePositionPoll::Ended;
    }
    // The position's request has already ended, so nothing more can come.
    if (!position.process)
        return QmdePositionPoll::Ended;
    position.FetchRealtimeUtility(answer);
    // Example: tick 1 has no total yet, so Waiting; tick 2 brings the IZorReal, but the position
    // has nothing, so Waiting; tick 3 brings the position's answer, so Ended with answer set.
    return answer ? QmdePositionPoll::Ended : QmdePositionPoll::Waiting;
}

void QmdeDrawRates(IZorUiWindow* panel, double mean, double deviation, double implied, double impliedDeviation)
{
    if (!panel) {
        ZOR_TRACE();
        return;
    }
    // The modelled column is always drawn.
    const auto first = ZorNew<CQmrtPerformanceInfo>(u"Modelling Rate", mean, deviation, false, false);
    CZorPtr<IQmrtPerformanceInfo> second;
    // A rate that is not a number is drawn too: the chart shows what came.
    if (implied != 0.0 || std::isnan(implied))
        second = ZorNew<CQmrtPerformanceInfo>(u"Implied Rate", implied, impliedDeviation, false, false);
    CZorPtr<IZorUiFrame> caption;
    panel->GetControl(kQmdeRatesCaptionId, caption);
    if (!caption) {
        ZOR_TRACE();
        return;
    }
    CZorPtr<IZorUiRectangle> captionRect;
    caption->GetRectangle(captionRect);
    CZorPtr<IZorUiPoint> size;
    panel->GetClientSize(size);
    // Both are needed for the chart's rectangle; without either, the old chart stays.
    if (!captionRect || !size) {
        ZOR_TRACE();
        return;
    }
    // Exactly the new data must show: the old chart goes before the new one
    // takes its id.
    CZorPtr<IZorUiFrame> previous;
    panel->GetControl(kQmdeRateChartId, previous);
    if (previous)
        previous->Destroy();
    // The chart starts at the caption's bottom with a 2-unit margin on the other sides. With a
    // client size of 400 by 300 and the caption's bottom at 17, the arguments are 2, 17, 398, 298.
    const auto rectangle =
        CZorUiRectangle::New(2, captionRect->GetBottom(), size->GetX() - 2, size->GetY() - 2);
    // A failure code means no chart was made, so no anchor is set; the default entry never answers
    // one.
    if (CZorPtr<IZorRc> rc = QmdeCreateRateChart(panel, rectangle.Get(), kQmdeRateChartId, true, kRatesChartKind,
                                                 first.Get(), second.Get())) {
        ZOR_TRACE();
        return;
    }
    // This runs only after creation, since the anchor finds the chart by its id.
    panel->SetAnchor(kQmdeRateChartId, false, false, true, true);
}
