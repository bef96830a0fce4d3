// CZorUiExpCmdArray: a list of commands that is done in list order and undone
// in reverse, as one step of the history.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "explorer/Commands/CmdArray/CmdCompound.h"
#include "explorer/Project/ProjectInterfaces.h"
#include "project/storage/Storage/StorageInterfaces.h"

#include <cstdint>

class CZorUiExpCmdArray final : public CZorUiExpCmdCompound {
public:
    static constexpr uint64_t kClassId = 0xf71e6d15237b448f;

    // Only the array is kept; the control and storage are checked for callers
    // that forgot them.
    CZorUiExpCmdArray(IZorUiExpProjectControl* control, IZorStnStorage* storage, IZorArray* commands);

    // One over the two commands, first then second.
    static void CreatePair(IZorUiExpProjectControl* control, IZorStnStorage* storage, IZorUiExpCommand* first,
                           IZorUiExpCommand* second, CZorPtr<IZorUiExpCommand>& out);

    uint64_t GetClassId() override { return kClassId; }
    bool Do() override { return RunAll(Order::List, Step::Do); }
    bool Undo() override { return RunAll(Order::Reverse, Step::Undo); }

private:
    ~CZorUiExpCmdArray() override = default;
};
