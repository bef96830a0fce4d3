// CZorUiExpCmdDeleteChildren: deletes the children of one node (of one class,
// or all) as one step: the last child first, so that undo, first child
// first, puts each back between the neighbours it had.
#pragma once

#include "core/common/Object/Ptr.h"
#include "explorer/Commands/CmdArray/CmdCompound.h"
#include "explorer/Project/ProjectInterfaces.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "project/storage/Storage/StorageInterfaces.h"

#include <cstdint>

class CZorUiExpCmdDeleteChildren final : public CZorUiExpCmdCompound {
public:
    static constexpr uint64_t kClassId = 0x0b32e9653d6a313b;

    // One delete per child present now, in sibling order; class id 0 takes
    // every child.
    CZorUiExpCmdDeleteChildren(IZorUiExpProjectControl* control, IZorStnStorage* storage, IZorStnKey* parent,
                               uint64_t classId);

    uint64_t GetClassId() override { return kClassId; }
    bool Do() override { return RunAll(Order::Reverse, Step::Do); }
    bool Undo() override { return RunAll(Order::List, Step::Undo); }

private:
    ~CZorUiExpCmdDeleteChildren() override = default;
};
