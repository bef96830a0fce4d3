// CQmdeNodeManualInstruction: one computed broker instruction (buy or sell
// so many shares of a symbol, with its cash effect) waiting to be executed
// by hand, labelled like "IBM + 100".
#pragma once

#include "client/runtime/Port/PortInstruction.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"
#include "desktop/Nodes/Instruction/NodeManualInstruction.h"
#include "desktop/Nodes/TreeViewNode/TreeViewNode.h"
#include "platform/ui/Types.h"

#include <cstdint>

class CQmdeNodeManualInstruction final
    : public CZorBaseImpl<CQmdeTreeViewNodeEx, IQmdeNodeManualInstruction, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = kQmdeNodeManualInstructionClassId;
    // What the loader hands a read record out as.
    using LoadedAs = IQmdeNodeManualInstruction;
    static constexpr uint64_t kImage = 0xb90073b6e31b4510;

    // Labelled from the instruction: symbol, "+" (buy), "-" (sell) or "?",
    // and the share count's low 32 bits as a signed number.
    CQmdeNodeManualInstruction(IZorBase* nodeId, IZorBase* instruction);
    explicit CQmdeNodeManualInstruction(QmdeNodeForLoading tag) noexcept : CZorBaseImpl(tag, kImage) {}

    // Context menu 208: "&Done", a separator, "Delete".
    static void AddResources(zor::platform::ui::HINSTANCE instance);

    uint64_t GetClassId() override { return kClassId; }
    void CreateProperty(CZorPtr<IZorUiExpProperty>& out) override;

    void GetInstruction(CZorPtr<IQmrtPortInstruction>& out) override { out = instruction_; }

    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    // Keeps the stored label; an object that is no instruction fails with
    // ZorErrBadData.
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

private:
    ~CQmdeNodeManualInstruction() override = default;

    // What Serialize writes and Load reads, in the stored order.
    auto StoredFields() noexcept;

    CZorPtr<IQmrtPortInstruction> instruction_;
};
