/*
 * Registers the rates tab's template, a caption and an empty status text, and hands both texts out
 * as wrapped controls. On creation it starts the whole portfolio's request, showing its status in
 * the empty text. On each timer tick that brings an answer, it redraws the rate chart below the
 * caption.
 */
#include "desktop/Nodes/Trading/RealtimeUtility/PortRatesTab.h"

#include "client/runtime/Port/RealtimePort/SymbolValue/SymbolPortValue.h"
#include "desktop/Nodes/Tabs/PanelTemplate.h"
#include "desktop/Nodes/Trading/RealtimeUtility/RealtimeTabs.h"
#include "desktop/Nodes/Trading/RealtimeUtility/TimeToSence.h"
#include "platform/ui/Styles.h"

namespace pui = zor::platform::ui;

void CQmdePortVisualRatesCallback::AddResources(pui::HINSTANCE instance)
{
    QmdeAddPanelTemplate(instance, kTemplateId, 258, 229,
                         {
                             {u"Static", u"Realtime portfolio modelled price change rate:",
                              static_cast<int>(kQmdeRatesCaptionId), 8, 3, 250, 14, pui::WS_VISIBLE, 0},
                             {u"Static", u"", static_cast<int>(kQmdeRatesStatusId), 8, 71, 220, 14, pui::WS_VISIBLE, 0},
                         });
}

void CQmdePortVisualRatesCallback::GetControl(uint64_t id, bool& wrap, CZorPtr<IZorUiFrame>& out)
{
    wrap = true;
    if (id == kQmdeRatesCaptionId || id == kQmdeRatesStatusId)
        out = QmdePanelText(panel_.Get(), id);
}

void CQmdePortVisualRatesCallback::OnCreate()
{
    StartRequest(kQmdeRatesStatusId);
}

void CQmdePortVisualRatesCallback::OnTimer()
{
    // PollValue is null until the answer arrives. GetDeviation is passed both as the modelled
    // rate's spread and as the implied rate's spread.
    if (const auto value = PollValue())
        QmdeDrawRates(panel_.Get(), value->GetRate(), value->GetDeviation(), value->GetImpliedRate(),
                      value->GetDeviation());
}
