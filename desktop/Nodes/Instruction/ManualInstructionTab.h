// The manual instruction's tab: what to trade, the editable amount and
// proceeds, and "Done ..." for when the trade was executed.
#pragma once

#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/Instruction/NodeManualInstruction.h"
#include "desktop/Nodes/Tabs/NodeTab.h"
#include "platform/ui/Types.h"

#include <cstdint>

inline constexpr uint64_t kQmdeManualInstructionTemplate = 161;
inline constexpr uint64_t kQmdeInstructionActionEdit = 1017;
inline constexpr uint64_t kQmdeInstructionAmountEdit = 1018;
inline constexpr uint64_t kQmdeInstructionSymbolEdit = 1019;
inline constexpr uint64_t kQmdeInstructionProceedsEdit = 1020;

class CQmdeNodeManualInstructionCallback final
    : public CQmdeNodeTab<IQmdeNodeManualInstruction, IQmdeNodeManualInstruction> {
public:
    static constexpr uint64_t kClassId = 0x655917a62fa4a59a;

    explicit CQmdeNodeManualInstructionCallback(IQmdeNodeManualInstruction* node)
        : CQmdeNodeTab(node, {.classId = kClassId,
                              .templateId = kQmdeManualInstructionTemplate,
                              .focusStaysInTree = true})
    {
    }

    // Template 161, added to the module's resources once.
    static void AddResources(zor::platform::ui::HINSTANCE instance);

    void OnCreate() override;
    // "Done ..." goes to the window the panel stands in, as the context
    // menu's "&Done" of the selected node would.
    bool OnCommand(uint64_t command) override;

    // The node's instruction with the amount and proceeds as edited: an
    // amount that is no number or negative is 0; proceeds are rounded to
    // cents, and the node's are kept for a text that is no number.
    void GetInstruction(CZorPtr<IQmrtPortInstruction>& out) override;

private:
    ~CQmdeNodeManualInstructionCallback() override = default;
};
