// CZorUiExpCmdMoveNode: takes a node with its subtree to another place in the
// tree; only links and rows change, the keys stay as they are.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "explorer/Commands/CommandInterfaces.h"
#include "explorer/Project/ProjectInterfaces.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "project/storage/Storage/StorageInterfaces.h"

#include <cstdint>

class CZorUiExpCmdMoveNode final : public CZorBaseImpl<CZorObject, IZorUiExpCommand> {
public:
    static constexpr uint64_t kClassId = 0x66925ae3ed0af466;

    // Saves the node's place now. A node named as its own new neighbour or
    // parent makes a move that does nothing and succeeds.
    CZorUiExpCmdMoveNode(IZorUiExpProjectControl* control, IZorStnStorage* storage, IZorStnKey* key,
                         IZorStnKey* newParent, IZorStnKey* newAfter, IZorStnKey* newBefore);

    uint64_t GetClassId() override { return kClassId; }
    bool Do() override;
    bool Undo() override;
    bool CanUndo() override { return true; }

private:
    ~CZorUiExpCmdMoveNode() override = default;

    bool MoveTo(IZorStnKey* parent, IZorStnKey* after, IZorStnKey* before);

    CZorPtr<IZorUiExpProjectControl> control_;
    CZorPtr<IZorStnStorage> storage_;
    CZorPtr<IZorStnKey> key_;
    CZorPtr<IZorStnKey> newParent_;
    CZorPtr<IZorStnKey> newAfter_;
    CZorPtr<IZorStnKey> newBefore_;
    CZorPtr<IZorStnKey> oldParent_;
    CZorPtr<IZorStnKey> oldPrevious_;
    CZorPtr<IZorStnKey> oldNext_;
    bool effective_;
};
