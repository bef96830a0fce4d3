/*
 * Builds the broker's property object and commits its edits. Create makes one tab callback per
 * page over the same node and hands both to the constructor, which keeps them and gives the base
 * the frozen two-tab array. Apply reads the edited values back from those tabs, compares each with
 * the node, and asks for a replacement broker only on a difference.
 */
#include "desktop/Nodes/Broker/BrokerProperty.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "desktop/Nodes/Broker/BrokerNode.h"
#include "desktop/Nodes/Broker/StdBrokerParams.h"
#include "ui/Frame/Control/Tab/TabItem.h"

namespace {

CZorPtr<IZorArray> NewTabs(IZorUiPanelCallback* interfaceTab, IZorUiPanelCallback* costsTab)
{
    XZorArray::Builder b;
    XZorArray::New(b);
    XZorArray::Append(b, static_cast<IZorUiTabItem*>(ZorNew<CZorUiTabItem>(interfaceTab, u"Interface", 0).Get()));
    XZorArray::Append(b, static_cast<IZorUiTabItem*>(ZorNew<CZorUiTabItem>(costsTab, u"Costs", 0).Get()));
    CZorPtr<IZorArray> tabs;
    XZorArray::Freeze(b, tabs);
    return tabs;
}

} // namespace

CZorPtr<IZorUiExpProperty> CQmdeNodeBrokerProperty::Create(CQmdeNodeBroker* node)
{
    auto interfaceTab = ZorNew<CQmdeBrokerInterfaceCallback>(node);
    auto costsTab = ZorNew<CQmdeStdBrokerParamsCallback>(node);
    return CZorPtr<IZorUiExpProperty>(ZorNew<CQmdeNodeBrokerProperty>(static_cast<IZorUiExpTreeNode*>(node),
                                                                      std::move(interfaceTab), std::move(costsTab))
                                          .Get());
}

CQmdeNodeBrokerProperty::CQmdeNodeBrokerProperty(IZorUiExpTreeNode* node,
                                                 CZorPtr<CQmdeBrokerInterfaceCallback> interfaceTab,
                                                 CZorPtr<CQmdeStdBrokerParamsCallback> costsTab)
    : CQmdeNodeProperty(kClassId, CZorPtr<IZorBase>(node), nullptr,
                        NewTabs(static_cast<IZorUiPanelCallback*>(interfaceTab.Get()),
                                static_cast<IZorUiPanelCallback*>(costsTab.Get()))),
      interfaceTab_(std::move(interfaceTab)), costsTab_(std::move(costsTab))
{
}

bool CQmdeNodeBrokerProperty::Apply(CZorPtr<IZorBase>& outReplacement)
{
    // The replacement starts empty, so every early return below means no change; Apply returns
    // true on every path.
    outReplacement.Reset();
    const auto broker = EditedNode<IQmdeNodeBroker>();
    if (!broker)
        return true;
    // Tabs that have let their node go show nothing of it: no edit.
    if (!interfaceTab_->HoldsNode() || !costsTab_->HoldsNode()) {
        ZOR_TRACE();
        return true;
    }
    const double maximumCost = interfaceTab_->GetMaximumCost();
    bool changed = QmdeRealDiffers(maximumCost, broker->GetMaximumCost());

    CZorPtr<IQmdeBrokerParams> params;
    broker->GetBrokerParams(params);
    // held is null when the node's parameters are not standard ones. Its costs then count as 0 and
    // its tables as null, so any nonzero edited cost counts as a change.
    const auto held = CZorPtr<IQmdeStdBrokerParams>::Query(params);
    const double baseCost = costsTab_->GetBaseCost();
    const double perShareCost = costsTab_->GetPerShareCost();
    CZorPtr<IZorArray> first, second, heldFirst, heldSecond;
    costsTab_->GetFirstTable(first);
    costsTab_->GetSecondTable(second);
    if (held) {
        held->GetFirstTable(heldFirst);
        held->GetSecondTable(heldSecond);
    }
    // For example, with node costs of 5 and 0.01 and tabs showing 5 and 0.02, the per-share
    // compare differs and a new broker is made.
    changed = changed || QmdeRealDiffers(baseCost, held ? held->GetBaseCost() : 0.0) ||
              QmdeRealDiffers(perShareCost, held ? held->GetPerShareCost() : 0.0) ||
              ZorComparable::Compare(first.Get(), heldFirst.Get()) != 0 ||
              ZorComparable::Compare(second.Get(), heldSecond.Get()) != 0;
    if (!changed)
        return true;

    // The new parameters always name the manual interface, the only kind the Interface tab
    // reports.
    const auto newParams = ZorNew<CQmdeStdBrokerParams>(baseCost, perShareCost, first.Get(), second.Get(),
                                                        kQmdeBrokerInterfaceManual);
    // The replacement goes through the broker's full constructor, so an edited maximum cost not
    // above 0 becomes 0.1 in the new node.
    AdoptReplacement<CQmdeNodeBroker>(outReplacement, maximumCost, static_cast<IQmdeBrokerParams*>(newParams.Get()));
    return true;
}
