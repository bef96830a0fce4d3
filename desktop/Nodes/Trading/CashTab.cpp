#include "desktop/Nodes/Trading/CashTab.h"

#include "core/common/Values/Reals.h"
#include "desktop/Nodes/Tabs/PanelTemplate.h"
#include "desktop/Nodes/Trading/TradingText.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Styles.h"

namespace pui = zor::platform::ui;

namespace {

constexpr int32_t kCashDecimals = 2;

} // namespace

// Once the panel is gone, reads answer the last amount known.
CQmdeNodeCashCallback::CQmdeNodeCashCallback(IQmdeNodeCash* node)
    : CQmdeNodeTab(node, {.classId = kClassId, .templateId = kTemplateId, .detachDropsPanel = true}),
      known_(node ? node->GetAmount() : 0.0)
{
}

void CQmdeNodeCashCallback::AddResources(pui::HINSTANCE instance)
{
    QmdeAddPanelTemplate(
        instance, kTemplateId, 360, 299,
        {pui::DialogItemTemplate{u"Static", u"Cash amount:", -1, 6, 26, 51, 10, pui::WS_VISIBLE, 0},
         pui::DialogItemTemplate{u"Edit", u"", static_cast<int>(kAmountEdit), 60, 24, 89, 14,
                                 pui::WS_VISIBLE | pui::WS_TABSTOP | pui::WS_BORDER | pui::ES_AUTOHSCROLL, 0}});
}

void CQmdeNodeCashCallback::OnCreate()
{
    ShowAmount(known_);
}

bool CQmdeNodeCashCallback::ReadAmount(double& amount)
{
    amount = known_;
    double read = 0.0;
    if (!QmdeReadEditReal(panel_.Get(), kAmountEdit, read))
        return false;
    amount = CZorReal::RoundToDecimals(read, kCashDecimals);
    // What the edit held last is what a read after the panel is gone answers,
    // so a property applied again then finds nothing new.
    known_ = amount;
    return true;
}

void CQmdeNodeCashCallback::ShowAmount(double amount)
{
    QmdeShowEditReal(panel_.Get(), kAmountEdit, amount, kCashDecimals, true);
}

double CQmdeNodeCashCallback::GetAmount()
{
    double amount = 0.0;
    ReadAmount(amount);
    return amount;
}
