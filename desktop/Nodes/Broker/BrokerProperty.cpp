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

// Any comparison with a NaN counts as a change.
bool Differs(double a, double b)
{
    return !(a == b);
}

} // namespace

CZorPtr<IZorUiExpProperty> CQmdeNodeBrokerProperty::Create(IZorUiExpTreeNode* node)
{
    auto interfaceTab = ZorNew<CQmdeBrokerInterfaceCallback>(node);
    auto costsTab = ZorNew<CQmdeStdBrokerParamsCallback>(node);
    return CZorPtr<IZorUiExpProperty>(
        ZorNew<CQmdeNodeBrokerProperty>(node, std::move(interfaceTab), std::move(costsTab)).Get());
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
    outReplacement.Reset();
    const auto broker = CZorPtr<IQmdeNodeBroker>::Query(node_);
    const auto id = CZorPtr<IQmdeNodeId>::Query(node_);
    // Tabs that have let their node go show nothing of it: no edit.
    if (!broker || !id || !interfaceTab_->HoldsNode() || !costsTab_->HoldsNode()) {
        ZOR_TRACE();
        return true;
    }
    const double maximumCost = interfaceTab_->GetMaximumCost();
    bool changed = Differs(maximumCost, broker->GetMaximumCost());

    CZorPtr<IQmdeBrokerParams> params;
    broker->GetBrokerParams(params);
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
    changed = changed || Differs(baseCost, held ? held->GetBaseCost() : 0.0) ||
              Differs(perShareCost, held ? held->GetPerShareCost() : 0.0) ||
              ZorComparable::Compare(first.Get(), heldFirst.Get()) != 0 ||
              ZorComparable::Compare(second.Get(), heldSecond.Get()) != 0;
    if (!changed)
        return true;

    const auto newParams = ZorNew<CQmdeStdBrokerParams>(baseCost, perShareCost, first.Get(), second.Get(),
                                                        kQmdeBrokerInterfaceManual);
    CZorPtr<IZorBlockInteger> nodeId;
    id->GetNodeId(nodeId);
    const auto replacement = ZorNew<CQmdeNodeBroker>(nodeId.Get(), maximumCost,
                                                     static_cast<IQmdeBrokerParams*>(newParams.Get()));
    node_.Assign(static_cast<IZorUiExpTreeNode*>(replacement.Get()));
    outReplacement = node_;
    return true;
}
