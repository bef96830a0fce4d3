/*
 * Ties the node to its panel. Create builds the tab over the node, and the property keeps it in
 * tab_ so that Apply can ask it for the edited instruction. Apply always returns true and fills
 * outReplacement with a new node only when the tab's instruction compares unequal to the node's.
 */
#include "desktop/Nodes/Instruction/ManualInstructionProperty.h"

#include "client/runtime/Port/PortInstruction.h"
#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "desktop/Nodes/Instruction/ManualInstructionNode.h"

CZorPtr<IZorUiExpProperty> CQmdeNodeManualInstructionProperty::Create(CQmdeNodeManualInstruction* node)
{
    auto tab = ZorNew<CQmdeNodeManualInstructionCallback>(node);
    return CZorPtr<IZorUiExpProperty>(
        ZorNew<CQmdeNodeManualInstructionProperty>(static_cast<IZorUiExpTreeNode*>(node), std::move(tab)).Get());
}

CQmdeNodeManualInstructionProperty::CQmdeNodeManualInstructionProperty(
    IZorUiExpTreeNode* node, CZorPtr<CQmdeNodeManualInstructionCallback> tab)
    : CQmdeNodeProperty(kClassId, CZorPtr<IZorBase>(node), CZorPtr<IZorUiPanelCallback>(tab.Get()), nullptr),
      tab_(std::move(tab))
{
}

bool CQmdeNodeManualInstructionProperty::Apply(CZorPtr<IZorBase>& outReplacement)
{
    // Reset first, so every early return and every unchanged instruction leaves no replacement.
    outReplacement.Reset();
    const auto node = EditedNode<IQmdeNodeManualInstruction>();
    if (!node)
        return true;
    // A tab that has let its node go shows nothing of it: no edit.
    if (!tab_->HoldsNode()) {
        ZOR_TRACE();
        return true;
    }
    CZorPtr<IQmrtPortInstruction> edited, held;
    tab_->GetInstruction(edited);
    node->GetInstruction(held);
    if (ZorComparable::Compare(edited.Get(), held.Get()) != 0)
        AdoptReplacement<CQmdeNodeManualInstruction>(outReplacement, edited.Get());
    return true;
}
