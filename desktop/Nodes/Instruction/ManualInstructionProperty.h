// The manual instruction's property object: one panel, whose edited amount
// or proceeds replace the node (and so its label) when they differ.
#pragma once

#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/Instruction/ManualInstructionTab.h"
#include "desktop/Nodes/TreeViewNode/NodeProperty.h"

#include <cstdint>

class CQmdeNodeManualInstruction;

class CQmdeNodeManualInstructionProperty final : public CQmdeNodeProperty {
public:
    static constexpr uint64_t kClassId = 0x77b23b6dbf91d467;

    static CZorPtr<IZorUiExpProperty> Create(CQmdeNodeManualInstruction* node);
    CQmdeNodeManualInstructionProperty(IZorUiExpTreeNode* node, CZorPtr<CQmdeNodeManualInstructionCallback> tab);

    bool Apply(CZorPtr<IZorBase>& outReplacement) override;

private:
    ~CQmdeNodeManualInstructionProperty() override = default;

    CZorPtr<CQmdeNodeManualInstructionCallback> tab_;
};
