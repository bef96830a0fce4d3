/*
 * Builds the Value tab's template from an edit field, an explanatory text and a group box,
 * followed by the shared hold-period items. On creation it starts the portfolio request, with its
 * status shown in the hold-period unit text. Each timer tick that brings an answer writes the
 * value and the hold period into the panel.
 */
#include "desktop/Nodes/Trading/RealtimeUtility/PortValueTab.h"

#include "client/runtime/Port/RealtimePort/SymbolValue/SymbolPortValue.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Values/String.h"
#include "desktop/Nodes/Tabs/PanelEdits.h"
#include "desktop/Nodes/Tabs/PanelTemplate.h"
#include "desktop/Nodes/Trading/RealtimeUtility/RealtimeTabs.h"
#include "desktop/Nodes/Trading/RealtimeUtility/TimeToSence.h"
#include "desktop/Nodes/Trading/TradingText.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Styles.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"

namespace pui = zor::platform::ui;

void CQmdePortValueCallback::AddResources(pui::HINSTANCE instance)
{
    std::vector<pui::DialogItemTemplate> items{
        QmdeEditField(kValueEditId, 18, 20, 65, 14, true),
        {u"Static", u"Current estimated portfolio value in dollars.", -1, 18, 40, 128, 24, pui::WS_VISIBLE, 0},
        {u"Button", u"Value", -1, 8, 6, 149, 83, pui::BS_GROUPBOX | pui::WS_VISIBLE, 0},
    };
    // The hold-period items are appended after the value group, so they follow it in the template.
    for (auto& item : QmdeHoldPeriodItems(
             u"For shorter investment periods probability of losses for this portfolio will be about 50%."))
        items.push_back(std::move(item));
    QmdeAddPanelTemplate(instance, kTemplateId, 360, 299, std::move(items));
}

void CQmdePortValueCallback::GetControl(uint64_t id, bool& wrap, CZorPtr<IZorUiFrame>& out)
{
    wrap = true;
    if (id == kQmdeHoldPeriodUnitId)
        out = QmdePanelText(panel_.Get(), id);
}

void CQmdePortValueCallback::OnCreate()
{
    // "Calculating..." appears in the hold-period unit text while the request runs and is cleared
    // when it ends; ShowHoldPeriod then fills that text.
    StartRequest(kQmdeHoldPeriodUnitId);
}

void CQmdePortValueCallback::OnTimer()
{
    if (const auto value = PollValue())
        Show(value.Get());
}

void CQmdePortValueCallback::Show(IQmrtSymbolPortValue* value)
{
    // Without the value edit, the tab shows nothing, not even the hold period.
    if (!QmdePanelControl<IZorUiEditControl>(panel_.Get(), kValueEditId)) {
        ZOR_TRACE();
        return;
    }
    // The portfolio's value is shown with 2 decimals.
    QmdeShowEditReal(panel_.Get(), kValueEditId, value->GetValue(), 2, true);
    // The exposure is the one RunRealtimeUtility stored for this request; it is never 0 or
    // negative, and it is 1 when the project gives none.
    XQmdeControlTimeToSence::ShowHoldPeriod(panel_.Get(), kQmdeHoldPeriodEditId, kQmdeHoldPeriodUnitId,
                                            value->GetRate(), value->GetDeviation(), utility_.exposure);
}
