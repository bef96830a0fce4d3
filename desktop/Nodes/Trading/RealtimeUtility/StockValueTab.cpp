/*
 * Runs a stock's value tab. AddResources lays out three groups, OnCreate fills the symbol and
 * shares edits and starts the position and portfolio-total requests, and each OnTimer poll passes
 * an arrived symbol port value to Show. Show fills the value, the contribution to the portfolio
 * and the hold period. GetShares reads the edited shares back for the property's Apply, falling
 * back to the stored shares.
 */
#include "desktop/Nodes/Trading/RealtimeUtility/StockValueTab.h"

#include "client/runtime/Port/RealtimePort/SymbolValue/SymbolPortValue.h"
#include "client/runtime/Port/SymbolPortItem.h"
#include "core/common/Object/Tracer.h"
#include "desktop/Nodes/Tabs/PanelEdits.h"
#include "desktop/Nodes/Tabs/PanelTemplate.h"
#include "desktop/Nodes/Trading/RealtimeUtility/RealtimeTabs.h"
#include "desktop/Nodes/Trading/RealtimeUtility/TimeToSence.h"
#include "desktop/Nodes/Trading/TradingText.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Styles.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"

#include <cmath>

namespace pui = zor::platform::ui;

CQmdeStockValueCallback::CQmdeStockValueCallback(IQmdeNodeStock* node)
    : CQmdeStockTab(node, kClassId, kTemplateId)
{
}

void CQmdeStockValueCallback::AddResources(pui::HINSTANCE instance)
{
    const pui::DWORD text = pui::WS_VISIBLE;
    // In Portfolio comes first, then the shared Efficiency items, then the Value group, in this
    // order in the template.
    std::vector<pui::DialogItemTemplate> items{
        {u"Static", u"Symbol:", -1, 20, 22, 47, 8, text, 0},
        QmdeEditField(kSymbolEditId, 69, 20, 61, 13, true),
        {u"Static", u"Amount:", -1, 20, 48, 49, 8, text, 0},
        {u"Edit", u"", static_cast<int>(kSharesEditId), 69, 46, 61, 13,
         pui::ES_AUTOHSCROLL | pui::WS_VISIBLE | pui::WS_BORDER | pui::WS_TABSTOP, 0},
        {u"Static", u"Number of stock shares in portfolio.", -1, 20, 61, 110, 21, text, 0},
        {u"Button", u"In Portfolio", -1, 8, 6, 132, 83, pui::BS_GROUPBOX | text, 0},
    };
    for (auto& item :
         QmdeHoldPeriodItems(u"For shorter investment periods probability of losses from this stock will be about 50%."))
        items.push_back(std::move(item));
    const std::vector<pui::DialogItemTemplate> value{
        {u"Static", u"Value:", -1, 20, 123, 48, 8, text, 0},
        QmdeEditField(kValueEditId, 69, 121, 61, 13, true),
        {u"Static", u"Estimated absolute value in dollars.", -1, 20, 136, 110, 18, text, 0},
        {u"Static", u"Contribution:", -1, 20, 166, 48, 8, text, 0},
        QmdeEditField(kContributionEditId, 69, 164, 61, 13, true),
        {u"Static", u"Estimated relative value in portfolio. 0.1 means 10%.", -1, 20, 179, 110, 26, text, 0},
        {u"Button", u"Value", -1, 8, 106, 132, 101, pui::BS_GROUPBOX | text, 0},
        {u"Static", u"", 1023, 12, 300, 268, 11, text, 0},
    };
    items.insert(items.end(), value.begin(), value.end());
    QmdeAddPanelTemplate(instance, kTemplateId, 388, 319, std::move(items));
}

void CQmdeStockValueCallback::GetControl(uint64_t id, bool& wrap, CZorPtr<IZorUiFrame>& out)
{
    wrap = true;
    // Only the hold period unit text needs a text control; it carries the request status and later
    // the unit.
    if (id == kQmdeHoldPeriodUnitId)
        out = QmdePanelText(panel_.Get(), id);
}

void CQmdeStockValueCallback::OnCreate()
{
    if (!panel_) {
        ZOR_TRACE();
        return;
    }
    // Three decimals, the precision the node rounds shares to.
    QmdeShowEditReal(panel_.Get(), kSharesEditId, shares_, 3, false);
    if (const auto symbol = QmdePanelControl<IZorUiEditControl>(panel_.Get(), kSymbolEditId))
        symbol->SetText(symbol_ ? symbol_->GetText() : u"");
    // The request status goes into the unit text, which ShowHoldPeriod later overwrites.
    StartRequests(kQmdeHoldPeriodUnitId);
}

void CQmdeStockValueCallback::OnTimer()
{
    // Query yields null both while waiting and for another kind of answer, so only a symbol port
    // value is shown.
    if (const auto position = CZorPtr<IQmrtSymbolPortValue>::Query(PollPosition()))
        Show(position.Get());
}

void CQmdeStockValueCallback::Show(IQmrtSymbolPortValue* position)
{
    QmdeShowEditReal(panel_.Get(), kValueEditId, position->GetValue(), 2, true);
    // Contribution is |value / total|: -2500 in a 10000 portfolio shows 0.25. Without a positive
    // total the edit keeps its earlier text.
    if (totalValue_ && totalValue_->GetValue() > 0.0)
        QmdeShowEditReal(panel_.Get(), kContributionEditId, std::fabs(position->GetValue() / totalValue_->GetValue()),
                         5, false);
    XQmdeControlTimeToSence::ShowHoldPeriod(panel_.Get(), kQmdeHoldPeriodEditId, kQmdeHoldPeriodUnitId,
                                            position->GetRate(), position->GetDeviation(), position_.exposure);
}

bool CQmdeStockValueCallback::ReadShares(double& number)
{
    // Preset so a failed read still hands out the stored shares.
    number = shares_;
    double typed = 0.0;
    if (!QmdeReadEditReal(panel_.Get(), kSharesEditId, typed))
        return false;
    // Typed 12.34567 becomes 12.346, the same rounding the node's constructor applies.
    number = CZorReal::RoundToDecimals(typed, 3);
    return true;
}

double CQmdeStockValueCallback::GetShares()
{
    double number = 0.0;
    // A text that is no number leaves the stored shares.
    (void)ReadShares(number);
    return number;
}
