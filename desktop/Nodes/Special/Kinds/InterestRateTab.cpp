/*
 * Supplies a fixed InterestRate definition that returns the risk-free rate: no settings are read
 * or kept, the formula text is one constant string, and the panel holds only two static texts.
 */
#include "desktop/Nodes/Special/Kinds/InterestRateTab.h"

#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"
#include "core/common/Values/String.h"
#include "desktop/Nodes/Tabs/TemplateItems.h"
#include "desktop/Nodes/Tabs/PanelTemplate.h"

namespace pui = zor::platform::ui;

namespace {

// The banner and the one-argument function form a single literal, returned unchanged by
// GetSourceText whatever the panel shows.
constexpr const char16_t* kText =
    u"/**********************************************************************\r\n *\r\n *\tInterestRate\r\n *\r\n *\tThis user defined function is used by the system to calculate\r\n *\tthe cost of borrowing money when trading on margin.\r\n *\r\n *\tPositive CashBalance argument is for interest paid by the \r\n *\tbroker to accounts with cash ballance, for example in the case\r\n *\tof stock short sale.\r\n *\t\r\n *\tNegative CashBalance argument is for interest charged by the \r\n *\tbroker when lending money to the trader.\r\n *\r\n **********************************************************************/\r\n"
    u"InterestRate( CashBalance ) =\r\n{\r\n\t/*\r\n\t*\tHere we are using an idealistic situation\r\n\t*\twhere both interests are the same and equal\r\n\t*\tto the risk-free rate:\r\n\t*/\r\n\tRiskFreeRate();\r\n};\r\n\r\n";

} // namespace

// Hands the new tab back through its IQmdeNodeSpecialTab interface; the bag parameter is unnamed
// because nothing reads it.
CZorPtr<IQmdeNodeSpecialTab> CQmdeSpecialTabInterestRate::Create(IZorStnKey* key, IZorCompatibleParams*)
{
    const auto tab = ZorNew<CQmdeSpecialTabInterestRate>(key);
    return CZorPtr<IQmdeNodeSpecialTab>(static_cast<IQmdeNodeSpecialTab*>(tab.Get()));
}

void CQmdeSpecialTabInterestRate::AddResources(pui::HINSTANCE instance)
{
    // The same 237 by 252 size as the radio and symbol panels, with no controls to read back.
    QmdeAddPanelTemplate(instance, kQmdeSpecialDialogInterestRate, 237, 252,
                         {QmdeStaticText(u"This user defined function is used by the system to calculate the cost of "
                                     u"borrowing money when trading on margin.",
                                     4, 5, 232, 28),
                          QmdeStaticText(u"This special source node is using an idealistic situation where both lending "
                                     u"and borrowing interest rates are the same and equal to the risk-free rate.",
                                     4, 34, 232, 38)});
}

void CQmdeSpecialTabInterestRate::GetDefaultName(CZorPtr<IZorString>& out)
{
    out = XZorString::Of(u"InterestRate");
}

void CQmdeSpecialTabInterestRate::GetSourceText(CZorPtr<IZorString>& out)
{
    out = XZorString::Of(kText);
}

void CQmdeSpecialTabInterestRate::GetSettings(CZorPtr<IZorCompatibleParams>& out)
{
    // An empty bag, so the stored settings for this kind carry nothing.
    XZorCompatibleParams bag;
    bag.Build(out);
}
