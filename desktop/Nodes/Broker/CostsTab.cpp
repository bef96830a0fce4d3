/*
 * Draws the Costs panel and answers its getters. Each getter calls NodeParams afresh, so it reads
 * what the node holds at that moment. The costs come from the panel's edits when a panel exists;
 * otherwise they fall back to the node's values, or to 0 without standard parameters.
 */
#include "desktop/Nodes/Broker/CostsTab.h"

#include "core/common/Object/Tracer.h"
#include "desktop/Nodes/Broker/TabEdits.h"
#include "desktop/Nodes/Tabs/PanelTemplate.h"

namespace pui = zor::platform::ui;

void CQmdeStdBrokerParamsCallback::AddResources(pui::HINSTANCE instance)
{
    QmdeAddPanelTemplate(
        instance, kQmdeBrokerCostsTemplate, 362, 317,
        {QmdeGroupBox(u"Transaction Cost", 8, 5, 235, 66), QmdeStaticText(u"Base cost:", 17, 20, 59, 8),
         QmdeEditField(kQmdeBrokerBaseCostEdit, 76, 18, 46, 14),
         QmdeStaticText(u"Value in USD that does not depend on the amount of shares to buy or sell.", 17, 33, 105,
                        32),
         QmdeStaticText(u"Per share cost:", 134, 20, 55, 8),
         QmdeEditField(kQmdeBrokerPerShareCostEdit, 189, 18, 46, 14),
         QmdeStaticText(u"Value in USD charged per each share in transaction.", 134, 33, 101, 33),
         QmdeStaticText(u"See the InterestRate user define function for specifying the costs of trading on margin.",
                        8, 76, 232, 32)});
}

CZorPtr<IQmdeStdBrokerParams> CQmdeStdBrokerParamsCallback::NodeParams() const
{
    CZorPtr<IQmdeBrokerParams> params;
    // Without a held node, params stays null and the query below gives null.
    if (held_)
        held_->GetBrokerParams(params);
    return CZorPtr<IQmdeStdBrokerParams>::Query(params);
}

void CQmdeStdBrokerParamsCallback::OnCreate()
{
    const auto params = NodeParams();
    // A tab without a panel or without standard parameters shows nothing and leaves the edits as
    // the template made them.
    if (!panel_ || !params) {
        ZOR_TRACE();
        return;
    }
    if (auto edit = QmdeTabEdit(panel_.Get(), kQmdeBrokerBaseCostEdit))
        QmdeShowReal(edit.Get(), params->GetBaseCost(), 10, false);
    if (auto edit = QmdeTabEdit(panel_.Get(), kQmdeBrokerPerShareCostEdit))
        QmdeShowReal(edit.Get(), params->GetPerShareCost(), 10, false);
}

double CQmdeStdBrokerParamsCallback::GetBaseCost()
{
    const auto params = NodeParams();
    return QmdeEditedReal(panel_.Get(), kQmdeBrokerBaseCostEdit, params ? params->GetBaseCost() : 0.0);
}

double CQmdeStdBrokerParamsCallback::GetPerShareCost()
{
    const auto params = NodeParams();
    return QmdeEditedReal(panel_.Get(), kQmdeBrokerPerShareCostEdit, params ? params->GetPerShareCost() : 0.0);
}

void CQmdeStdBrokerParamsCallback::GetFirstTable(CZorPtr<IZorArray>& out)
{
    // Reset first, so that missing standard parameters give a null table, which Apply then
    // compares against the node's own null table.
    out.Reset();
    if (const auto params = NodeParams())
        params->GetFirstTable(out);
}

void CQmdeStdBrokerParamsCallback::GetSecondTable(CZorPtr<IZorArray>& out)
{
    out.Reset();
    if (const auto params = NodeParams())
        params->GetSecondTable(out);
}
