// CZorUiExpCmdInsertArray: inserts stored subtrees under one parent as one
// step, in array order, in front of the parent's existing children.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "explorer/Commands/CmdArray/CmdCompound.h"
#include "explorer/Project/ProjectInterfaces.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "project/storage/Storage/StorageInterfaces.h"

#include <cstdint>

class CZorUiExpCmdInsertArray final : public CZorUiExpCmdCompound {
public:
    static constexpr uint64_t kClassId = 0x8e46ca7a830da12b;

    // Each key goes after the one built before it; an empty element is
    // traced and skipped.
    CZorUiExpCmdInsertArray(IZorUiExpProjectControl* control, IZorStnStorage* storage, IZorArray* keys,
                            IZorStnKey* parent);

    uint64_t GetClassId() override { return kClassId; }
    // Both directions in list order.
    bool Do() override { return RunAll(Order::List, Step::Do); }
    bool Undo() override { return RunAll(Order::List, Step::Undo); }

private:
    ~CZorUiExpCmdInsertArray() override = default;
};
