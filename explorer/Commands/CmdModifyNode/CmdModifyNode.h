// CZorUiExpCmdModifyNode: replaces the node object stored under a key (an
// edit committed from the properties pane, or the application's own change);
// the replacement takes over the old object's four links.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "explorer/Commands/CommandInterfaces.h"
#include "explorer/Project/ProjectInterfaces.h"
#include "explorer/TreeView/TreeNodeInterfaces.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "project/storage/Storage/StorageInterfaces.h"

#include <cstdint>

class CZorUiExpCmdModifyNode final : public CZorBaseImpl<CZorObject, IZorUiExpCommand> {
public:
    static constexpr uint64_t kClassId = 0x655c4169aa0c30a2;

    // refresh: redraw the row and the pane after Do (an undo always does,
    // and so does every redo after it).
    CZorUiExpCmdModifyNode(IZorUiExpProjectControl* control, IZorStnStorage* storage, IZorStnKey* key,
                           IZorBase* newNode, bool refresh);

    uint64_t GetClassId() override { return kClassId; }
    bool Do() override;
    bool Undo() override;
    bool CanUndo() override { return true; }

private:
    ~CZorUiExpCmdModifyNode() override = default;

    CZorPtr<IZorUiExpProjectControl> control_;
    CZorPtr<IZorStnStorage> storage_;
    CZorPtr<IZorUiExpTreeNode> oldNode_; // while done
    CZorPtr<IZorUiExpTreeNode> newNode_;
    CZorPtr<IZorStnKey> key_;
    CZorPtr<IZorStnKey> firstChild_;
    CZorPtr<IZorStnKey> parent_;
    CZorPtr<IZorStnKey> previous_;
    CZorPtr<IZorStnKey> next_;
    bool refresh_;
};
