#include "desktop/Nodes/Instruction/ManualInstructionProperty.h"

#include "client/runtime/Port/PortInstruction.h"
#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "desktop/Nodes/Instruction/ManualInstructionNode.h"

CZorPtr<IZorUiExpProperty> CQmdeNodeManualInstructionProperty::Create(IZorUiExpTreeNode* node)
{
    auto tab = ZorNew<CQmdeNodeManualInstructionCallback>(node);
    return CZorPtr<IZorUiExpProperty>(ZorNew<CQmdeNodeManualInstructionProperty>(node, std::move(tab)).Get());
}

CQmdeNodeManualInstructionProperty::CQmdeNodeManualInstructionProperty(
    IZorUiExpTreeNode* node, CZorPtr<CQmdeNodeManualInstructionCallback> tab)
    : CQmdeNodeProperty(kClassId, CZorPtr<IZorBase>(node), CZorPtr<IZorUiPanelCallback>(tab.Get()), nullptr),
      tab_(std::move(tab))
{
}

bool CQmdeNodeManualInstructionProperty::Apply(CZorPtr<IZorBase>& outReplacement)
{
    outReplacement.Reset();
    const auto node = CZorPtr<IQmdeNodeManualInstruction>::Query(node_);
    const auto id = CZorPtr<IQmdeNodeId>::Query(node_);
    // A tab that has let its node go shows nothing of it: no edit.
    if (!node || !id || !tab_->HoldsNode()) {
        ZOR_TRACE();
        return true;
    }
    CZorPtr<IQmrtPortInstruction> edited, held;
    tab_->GetInstruction(edited);
    node->GetInstruction(held);
    if (ZorComparable::Compare(edited.Get(), held.Get()) == 0)
        return true;
    CZorPtr<IZorBlockInteger> nodeId;
    id->GetNodeId(nodeId);
    const auto replacement = ZorNew<CQmdeNodeManualInstruction>(nodeId.Get(), edited.Get());
    node_.Assign(static_cast<IZorUiExpTreeNode*>(replacement.Get()));
    outReplacement = node_;
    return true;
}
