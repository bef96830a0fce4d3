// IQmdeNodeManualInstruction: a broker instruction the user carries out by
// hand; the node holds it, its tab answers it as edited.
#pragma once

#include "core/common/Object/Interfaces.h"
#include "core/common/Object/Ptr.h"

#include <cstdint>

struct IQmrtPortInstruction;

inline constexpr uint64_t kQmdeNodeManualInstructionClassId = 0x2a97917b9ea2fa1e;
inline constexpr uint64_t kQmdeNodeManualInstructionLoaderId = 0x2a97917be529700e;

// The node's context menu, and the application's command that books an
// executed instruction (also sent by the tab's "Done ..." button).
inline constexpr uint64_t kQmdeManualInstructionMenu = 208;
inline constexpr uint64_t kQmdeCmdInstructionDone = 1010;
inline constexpr uint64_t kQmdeCmdDeleteNode = 40012;

struct IQmdeNodeManualInstruction : IZorBase {
    ZOR_INTERFACE(IQmdeNodeManualInstruction, IZorBase, 0x49a4cb29e9b430cb)

    virtual void GetInstruction(CZorPtr<IQmrtPortInstruction>& out) = 0;
};
