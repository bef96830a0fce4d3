// CZorUiExpCmdInsertNode: links a stored subtree into the tree. Undone, the
// subtree's keys leave the storage detached and stay with the command, so a
// redo brings back the same keys and objects.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "explorer/Commands/CommandInterfaces.h"
#include "explorer/Project/ProjectInterfaces.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "project/storage/Storage/StorageInterfaces.h"

#include <cstdint>

class CZorUiExpCmdInsertNode final : public CZorBaseImpl<CZorObject, IZorUiExpCommand> {
public:
    static constexpr uint64_t kClassId = 0x66e74f313d116349;

    // The subtree is stored under live keys and its root is not linked; any
    // neighbour may be null (the link-level insert completes them).
    CZorUiExpCmdInsertNode(IZorUiExpProjectControl* control, IZorStnStorage* storage, IZorStnKey* key,
                           IZorStnKey* parent, IZorStnKey* after, IZorStnKey* before) noexcept
        : control_(control), storage_(storage), key_(key), parent_(parent), after_(after), before_(before)
    {
    }

    uint64_t GetClassId() override { return kClassId; }
    bool Do() override;
    bool Undo() override;
    bool CanUndo() override { return true; }

private:
    // An undone insert that dies releases the subtree's objects.
    ~CZorUiExpCmdInsertNode() override;

    CZorPtr<IZorUiExpProjectControl> control_;
    CZorPtr<IZorStnStorage> storage_;
    CZorPtr<IZorStnKey> key_;
    CZorPtr<IZorStnKey> parent_;
    CZorPtr<IZorStnKey> after_;
    CZorPtr<IZorStnKey> before_;
    CZorPtr<IZorArray> heldKeys_; // only while undone
};
